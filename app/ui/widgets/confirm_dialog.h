// The confirmation dialog every flow uses before it goes on: a title, a message in plain text,
// "Cancel" and the emphasised default "Continue", drawn inside the window it asks about.
#pragma once

#include "overlay_dialog.h"

namespace ktl {

// Which button has the keyboard focus when the dialog opens. Where continuing destroys work,
// "Cancel" has it, so that a reflexive Enter keeps the work; "Continue" keeps its look.
enum class ConfirmFocus { Continue, Cancel };

class ConfirmDialog : public OverlayDialog {
    Q_OBJECT

public:
    // host: the window to draw it in; without one it is a window of its own.
    ConfirmDialog(QWidget *host, const QString &title, const QString &message,
                  ConfirmFocus focus = ConfirmFocus::Continue);
};

// Opens the dialog modally over context's window. True only for "Continue"; "Cancel", Escape
// and closing the window any other way give false.
bool showConfirmDialog(QWidget *context, const QString &title, const QString &message,
                       ConfirmFocus focus = ConfirmFocus::Continue);

} // namespace ktl
