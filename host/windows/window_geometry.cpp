#include "window_geometry.h"

namespace ktl {
namespace {

// In whole numbers: a floating-point scale comes out one pixel short at some DPIs (900 at 104
// DPI is 974.999…). Integer division cuts towards zero, negative origins included.
int scaled(int logical, std::uint32_t dpi)
{
    return static_cast<int>(static_cast<std::int64_t>(logical) * dpi / kLogicalDpi);
}

} // namespace

WindowRect scaledWindowRect(WindowPoint origin, WindowSize size, std::uint32_t dpi)
{
    return {scaled(origin.x, dpi), scaled(origin.y, dpi), scaled(size.width, dpi),
            scaled(size.height, dpi)};
}

} // namespace ktl
