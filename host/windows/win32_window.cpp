/*
 * Ties a Win32 window to a C++ object and manages both lifetimes. createWindow() passes the object
 * to CreateWindowExW, windowProcedure() stores it in the window's user data at WM_NCCREATE, and
 * later messages go through it to the virtual handleWindowMessage(). Teardown may begin with
 * destroy() or with the system's WM_DESTROY; both meet in destroy(), where a null m_windowHandle
 * means the window is already going. A count of live objects decides when the shared window class
 * is unregistered.
 */
#include "win32_window.h"

#include "title_bar_theme.h"
#include "uihost.h"
#include "window_class_registry.h"

#include <dwmapi.h>

#include <optional>

namespace ktl {
namespace {

// Counts Win32Window objects, not system windows: an object without a window still keeps the class
// registered.
int liveWindowCount = 0;

// Lets the system scale the title bar and borders with the monitor's DPI. The function exists
// from Windows 10 1607 on, so it is looked up by name rather than imported.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    // Through void (*)() because the compiler accepts that as the generic function type.
    const auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    FreeLibrary(user32);
}

// The monitor without the taskbar and docked bars; the window's frame goes inside it.
WindowRect workAreaOf(HMONITOR monitor)
{
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the structure's size is filled in first.
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const RECT &work = info.rcWork;
    // Edges become origin and size: left 1920 and right 3840 give x 1920 and width 1920.
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

} // namespace

Win32Window::Win32Window() { ++liveWindowCount; }

Win32Window::~Win32Window()
{
    // Counted down first, so that the last object's destroy() sees zero and unregisters the class.
    // Virtual calls from here no longer reach a derived class, which must release its own
    // resources in its own destructor.
    --liveWindowCount;
    destroy();
}

bool Win32Window::createWindow(const std::wstring &title, WindowPoint origin, WindowSize size)
{
    destroy();
    const wchar_t *windowClass = WindowClassRegistry::instance().windowClass(windowProcedure);

    const POINT target{origin.x, origin.y};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    // Scaling comes first because the work area is in physical pixels. At 144 DPI, (10, 10) 1100 x
    // 900 becomes (15, 15) 1650 x 1350; a 1920 x 1040 area at (0, 0) then makes it (15, 0) 1650 x
    // 1040.
    const WindowRect frame = fittedWindowRect(
        scaledWindowRect(origin, size, uihost_get_dpi_for_monitor(monitor)), workAreaOf(monitor));

    // The window object reaches the window procedure with the very first message.
    HWND window = CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, frame.x,
                                  frame.y, frame.width, frame.height, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    applyTitleBarTheme(window);
    // m_windowHandle was already set during CreateWindowExW. If afterCreate() fails, the window
    // remains until destroy() runs.
    return afterCreate();
}

bool Win32Window::show() { return ShowWindow(m_windowHandle, SW_SHOWNORMAL) != 0; }

void Win32Window::destroy()
{
    // Runs while the window still exists, and again in the nested call that WM_DESTROY makes, so
    // overrides must tolerate repetition.
    beforeDestroy();
    if (m_windowHandle) {
        // Sends WM_DESTROY before returning; its handler clears m_windowHandle, which keeps the
        // nested destroy() from destroying the window twice.
        DestroyWindow(m_windowHandle);
        m_windowHandle = nullptr;
    }
    if (liveWindowCount == 0)
        WindowClassRegistry::instance().unregisterWindowClass();
}

void Win32Window::embedChild(HWND content)
{
    m_childContent = content;
    SetParent(content, m_windowHandle);
    const RECT frame = clientArea();
    // Placed after SetParent because a child's coordinates are relative to its parent's client
    // area.
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               TRUE);
    SetFocus(m_childContent);
}

RECT Win32Window::clientArea() const
{
    RECT frame{};
    GetClientRect(m_windowHandle, &frame);
    return frame;
}

void Win32Window::applyTitleBarTheme(HWND window)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kThemeSettingsKey, kLightThemeValueName,
                                        RRF_RT_REG_DWORD, nullptr, &value, &size);
    const std::optional<bool> dark = darkTitleBarFor(
        status == ERROR_SUCCESS ? std::optional<std::uint32_t>(value) : std::nullopt);
    if (!dark)
        return;
    const BOOL enable = *dark ? TRUE : FALSE;
    // The attribute takes a four-byte BOOL, hence the conversion from bool above.
    DwmSetWindowAttribute(window, kDarkModeAttribute, &enable, sizeof enable);
}

LRESULT Win32Window::handleWindowMessage(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY: {
        // Kept in a local because the member is cleared before the user data is reset.
        const HWND window = m_windowHandle;
        m_windowHandle = nullptr;
        // The messages that still follow (non-client destroy) go to the default procedure with
        // the window's own handle, not to an object that no longer has one.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        destroy();
        if (m_quitOnClose)
            PostQuitMessage(0);
        return 0;
    }
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        // Resizing to the suggested rectangle brings a WM_SIZE, which in turn refits the child.
        SetWindowPos(m_windowHandle, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        // Sizes can arrive before embedChild() has set a child.
        if (m_childContent) {
            const RECT frame = clientArea();
            MoveWindow(m_childContent, frame.left, frame.top, frame.right - frame.left,
                       frame.bottom - frame.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        // Passes keyboard focus on to the child; the default handling would give it to this
        // window.
        if (m_childContent)
            SetFocus(m_childContent);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(m_windowHandle);
        return 0;
    default:
        return DefWindowProcW(m_windowHandle, message, wparam, lparam);
    }
}

bool Win32Window::afterCreate() { return true; }

void Win32Window::beforeDestroy() {}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam)
{
    // Messages that arrive before this one find no object in the user data and get the default
    // handling.
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->m_windowHandle = window;
    } else if (auto *self =
                   reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return self->handleWindowMessage(message, wparam, lparam);
    }
    // WM_NCCREATE falls through to here as well: it needs a nonzero answer, or CreateWindowExW
    // gives up.
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace ktl
