/*
 * Asks Windows for a monitor's effective DPI through shcore.dll and falls back to the screen's
 * device context, then to 96, so the result is above zero on every path.
 */
#include "monitor_dpi.h"

#include <windows.h>

namespace ktl {

namespace {

constexpr std::uint32_t kDefaultDpi = 96;
constexpr int kEffectiveDpi = 0; // MDT_EFFECTIVE_DPI

using GetDpiForMonitorFn = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);

// Loaded by name: shcore.dll exists from Windows 8.1 on, and only from the system folder.
GetDpiForMonitorFn getDpiForMonitor()
{
    // Looked up once, on the first call; a null result is kept too, so later calls go straight to
    // the fallback.
    static const GetDpiForMonitorFn function = [] {
        HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!shcore)
            return GetDpiForMonitorFn{};
        return reinterpret_cast<GetDpiForMonitorFn>(
            reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
    }();
    return function;
}

std::uint32_t systemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<std::uint32_t>(dpi) : kDefaultDpi;
}

} // namespace

std::uint32_t monitorDpi(void *monitor)
{
    const HMONITOR handle = monitor ? static_cast<HMONITOR>(monitor)
                                    : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    UINT x = 0;
    UINT y = 0;
    // A failed call or a zero x falls through to systemDpi(); y is only there because the function
    // takes both outputs.
    if (const GetDpiForMonitorFn function = getDpiForMonitor();
        function && handle && SUCCEEDED(function(handle, kEffectiveDpi, &x, &y)) && x > 0)
        return x;
    return systemDpi();
}

} // namespace ktl
