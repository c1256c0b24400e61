// Writes pictures as a Windows icon file: one 32-bit image per size, each stored as a bitmap
// with its transparency mask, as the resource compiler and LoadImage read them.
#pragma once

#include "icon_painter.h"

#include <cstdint>
#include <vector>

namespace ktl::icon {

std::vector<std::uint8_t> icoFile(const std::vector<IconImage> &images);

} // namespace ktl::icon
