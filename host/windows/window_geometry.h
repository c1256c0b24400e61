// Where the main window goes: the origin and size are given in logical pixels (96 DPI) and the
// window is created in physical pixels of the monitor it starts on, inside its work area.
#pragma once

#include <cstdint>

namespace ktl {

struct WindowPoint {
    int x = 0;
    int y = 0;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowRect &, const WindowRect &) = default;
};

inline constexpr std::uint32_t kLogicalDpi = 96;

// Each coordinate times DPI / 96, cut to a whole number towards zero: 125 % turns (10, 10)
// 1100 x 900 into (12, 12) 1375 x 1125.
WindowRect scaledWindowRect(WindowPoint origin, WindowSize size, std::uint32_t dpi);

// The window moved and, where it is larger, shrunk into the monitor's work area (the monitor
// without the taskbar), in the same pixels: a window that fits keeps its place and size.
WindowRect fittedWindowRect(WindowRect window, WindowRect workArea);

} // namespace ktl
