#include "window_class_registry.h"

#include "resource_ids.h"

namespace ktl {

WindowClassRegistry &WindowClassRegistry::instance()
{
    static WindowClassRegistry registry;
    return registry;
}

const wchar_t *WindowClassRegistry::windowClass(WNDPROC windowProcedure)
{
    if (!m_registered) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.cbClsExtra = 0;
        windowClass.cbWndExtra = 0;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = nullptr;
        windowClass.lpszMenuName = nullptr;
        windowClass.lpszClassName = kClassName;
        // A failed registration shows as a failed window creation right after.
        m_registered = RegisterClassW(&windowClass) != 0;
    }
    return kClassName;
}

void WindowClassRegistry::unregisterWindowClass()
{
    // While a window of the class still exists (destroy() runs again from inside the window's
    // own destruction) the system refuses; the class then stays known as registered.
    if (m_registered && UnregisterClassW(kClassName, GetModuleHandleW(nullptr)))
        m_registered = false;
}

} // namespace ktl
