#include "window_geometry.h"

namespace ktl {
namespace {

int scaled(int logical, double scale) { return static_cast<int>(logical * scale); }

} // namespace

WindowRect scaledWindowRect(WindowPoint origin, WindowSize size, std::uint32_t dpi)
{
    const double scale = static_cast<double>(dpi) / kLogicalDpi;
    return {scaled(origin.x, scale), scaled(origin.y, scale), scaled(size.width, scale),
            scaled(size.height, scale)};
}

} // namespace ktl
