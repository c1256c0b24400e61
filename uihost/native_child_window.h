// On Windows the host puts the view's window into its own window as a child (SetParent). Qt must
// know about that parent too, or it places pop-ups (drop-down lists, menus, tool tips) as if the
// view were a window of its own at the screen's origin, and the view would never be shown.
#pragma once

class QWidget;

namespace ktl {

// The view's window, made a native child window (first of a hidden holder window), shown: what
// the host may move into its own window.
void *nativeChildWindow(QWidget &view);

// Once the host has moved the view into its window, tells Qt that window is the view's parent.
void followNativeParent(QWidget &view);

} // namespace ktl
