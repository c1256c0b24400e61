// Return and Enter press a focused custom button like Space does, as users expect of the
// clickable names, cells and switches of the editor. A key held down clicks once: the presses
// the keyboard repeats are taken and dropped, so that they neither click again nor reach a
// dialog's default button.
#pragma once

#include <QAbstractButton>
#include <QKeyEvent>

namespace ktl {

inline bool isEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Gives true when the key was Return or Enter; only a first press clicks the button.
inline bool clickOnEnter(QAbstractButton *button, QKeyEvent *event)
{
    if (!isEnterKey(event))
        return false;
    event->accept();
    if (!event->isAutoRepeat())
        button->click();
    return true;
}

} // namespace ktl
