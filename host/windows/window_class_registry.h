// Registers the host's window class the first time a window needs it, and forgets it once the
// last window object is gone.
#pragma once

#include <windows.h>

namespace ktl {

class WindowClassRegistry {
public:
    static constexpr const wchar_t *kClassName = L"UIHOST_RUNNER_WIN32_WINDOW";

    static WindowClassRegistry &instance();

    // The class name, registering the class with windowProcedure first if needed.
    const wchar_t *windowClass(WNDPROC windowProcedure);
    void unregisterWindowClass();

private:
    WindowClassRegistry() = default;

    bool m_registered = false;
};

} // namespace ktl
