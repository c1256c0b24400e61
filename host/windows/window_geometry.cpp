#include "window_geometry.h"

#include <algorithm>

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

WindowRect fittedWindowRect(WindowRect window, WindowRect workArea)
{
    const int width = std::min(window.width, workArea.width);
    const int height = std::min(window.height, workArea.height);
    // Into the area from whichever side it reaches out of, its left and top edges first.
    const auto place = [](int start, int length, int areaStart, int areaLength) {
        return std::max(std::min(start, areaStart + areaLength - length), areaStart);
    };
    return {place(window.x, width, workArea.x, workArea.width),
            place(window.y, height, workArea.y, workArea.height), width, height};
}

} // namespace ktl
