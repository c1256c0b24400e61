// A top-level window of the host's window class that hands its messages to a C++ object, scaled
// to the DPI of the monitor it starts on and themed after the user's light or dark choice. The
// engine's view lives in it as its only child, always filling the client area.
#pragma once

#include "window_geometry.h"

#include <windows.h>

#include <string>

namespace ktl {

class Win32Window {
public:
    Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;
    virtual ~Win32Window();

    // Creates the window, not yet visible, at origin and size given in logical pixels (96 DPI)
    // on the monitor nearest to the origin, moved and shrunk into its work area where it would
    // reach out of it, then gives afterCreate()'s result. Destroys any window this object had
    // before.
    bool createWindow(const std::wstring &title, WindowPoint origin, WindowSize size);
    // Shows the window in its normal state and size; gives whether it was visible before.
    bool show();
    void destroy();
    // Makes content the child that fills the client area and gives it the keyboard focus.
    void embedChild(HWND content);

    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }
    HWND windowHandle() const { return m_windowHandle; }
    RECT clientArea() const;

    // Sets the title bar to dark or light as "AppsUseLightTheme" asks; leaves it as the system
    // draws it when the value cannot be read.
    static void applyTitleBarTheme(HWND window);

protected:
    virtual LRESULT handleWindowMessage(UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool afterCreate();
    virtual void beforeDestroy();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam);

    bool m_quitOnClose = false;
    HWND m_windowHandle = nullptr;
    HWND m_childContent = nullptr;
};

} // namespace ktl
