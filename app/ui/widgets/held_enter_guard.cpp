#include "held_enter_guard.h"

#include "enter_clicks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ktl {

HeldEnterGuard::HeldEnterGuard(QWidget *dialog) : QObject(dialog), m_dialog(dialog)
{
    // On the application, so that it sees a key before any widget of the dialog acts on it;
    // it goes with the dialog.
    qApp->installEventFilter(this);
}

bool HeldEnterGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!key->isAutoRepeat() || !isEnterKey(key))
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    return widget == m_dialog || m_dialog->isAncestorOf(widget);
}

} // namespace ktl
