#include "native_child_window.h"

#include <QWidget>
#include <QWindow>

#include <windows.h>

namespace ktl {

namespace {

// A hidden top-level window that holds views until their host takes them: a view is a child
// window from the start, so the host's SetParent moves it as any child window.
HWND holderWindow()
{
    static const HWND holder = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                               nullptr, GetModuleHandleW(nullptr), nullptr);
    return holder;
}

HWND handleOf(QWidget &view) { return reinterpret_cast<HWND>(view.winId()); }

// The window system's parent of a child window.
HWND nativeParent(HWND window) { return GetAncestor(window, GA_PARENT); }

} // namespace

void *nativeChildWindow(QWidget &view)
{
    if (!view.windowHandle() || !view.windowHandle()->parent()) {
        // No frame of its own: the host's window has one, and the view fills its client area.
        view.setWindowFlags(view.windowFlags() | Qt::FramelessWindowHint);
        view.setAttribute(Qt::WA_NativeWindow);
        view.winId();
        if (HWND holder = holderWindow())
            view.windowHandle()->setParent(QWindow::fromWinId(reinterpret_cast<WId>(holder)));
        view.show();
    }
    return handleOf(view);
}

void followNativeParent(QWidget &view)
{
    QWindow *window = view.windowHandle();
    if (!window || !window->parent())
        return; // not made a child window
    const HWND parent = nativeParent(handleOf(view));
    if (!parent || parent == reinterpret_cast<HWND>(window->parent()->winId()))
        return;
    // The wrapper of the foreign window stays alive as long as the view: Qt does not destroy a
    // window it did not make.
    window->setParent(QWindow::fromWinId(reinterpret_cast<WId>(parent)));
}

} // namespace ktl
