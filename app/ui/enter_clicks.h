// Return and Enter press a focused custom button like Space does, as users expect of the
// clickable names, cells and switches of the editor.
#pragma once

#include <QAbstractButton>
#include <QKeyEvent>

namespace ktl {

// Clicks the button and gives true when the key was Return or Enter.
inline bool clickOnEnter(QAbstractButton *button, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    event->accept();
    button->click();
    return true;
}

} // namespace ktl
