// The confirmation dialog every flow uses before it goes on: a title, a message in plain text,
// "Cancel" and the emphasised default "Continue".
#pragma once

#include <QDialog>

namespace ktl {

// Which button has the keyboard focus when the dialog opens. Where continuing destroys work,
// "Cancel" has it, so that a reflexive Enter keeps the work; "Continue" keeps its look.
enum class ConfirmFocus { Continue, Cancel };

class ConfirmDialog : public QDialog {
    Q_OBJECT

public:
    ConfirmDialog(QWidget *parent, const QString &title, const QString &message,
                  ConfirmFocus focus = ConfirmFocus::Continue);
};

// Opens the dialog modally over context's window. True only for "Continue"; "Cancel", Escape
// and closing the window any other way give false.
bool showConfirmDialog(QWidget *context, const QString &title, const QString &message,
                       ConfirmFocus focus = ConfirmFocus::Continue);

} // namespace ktl
