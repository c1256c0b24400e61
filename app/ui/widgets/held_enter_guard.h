// Keeps a held Enter key from answering a dialog. A key pressed on the control that opened the
// dialog goes on repeating into it: without this guard the repeats would confirm or cancel it
// before the user has even seen it, and reopen it from the control again and again.
#pragma once

#include <QObject>

class QWidget;

namespace ktl {

class HeldEnterGuard : public QObject {
    Q_OBJECT

public:
    // Guards dialog and everything in it, also what is added later, for the dialog's life.
    explicit HeldEnterGuard(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_dialog;
};

} // namespace ktl
