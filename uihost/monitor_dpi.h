// The DPI Windows asks programs to draw at on a monitor (an HMONITOR), answered by the system
// itself, so it is right before the engine and its screens exist.
#pragma once

#include <cstdint>

namespace ktl {

// The monitor's effective DPI; the primary monitor's for nullptr; the system DPI where the
// system cannot say per monitor (before Windows 8.1).
std::uint32_t monitorDpi(void *monitor);

} // namespace ktl
