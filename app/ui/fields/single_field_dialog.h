// The frame of the dialogs that ask for one typed value: a heading, a labelled field with a line
// under it for a hint or an error, "Cancel" and the primary "Enter". The dialog can only be
// confirmed, by the button or the Enter key, while the subclass says the text is acceptable. It
// is drawn inside the window it belongs to.
#pragma once

#include "overlay_dialog.h"

class QKeyEvent;
class QLabel;
class QPushButton;

namespace ktl {

class FilteredLineEdit;
class InputFilter;

class SingleFieldDialog : public OverlayDialog {
    Q_OBJECT
public:
    void accept() override;

protected:
    // host: the window to draw it in; without one it is a window of its own.
    SingleFieldDialog(QWidget *host, const QString &title, const QString &fieldLabel,
                      InputFilter *filter);

    FilteredLineEdit *field() const { return m_field; }

    // The line under the field: a grey hint, or an error in red. Screen readers get it as the
    // field's description.
    void setHint(const QString &text);
    void setError(const QString &text);

    void setConfirmable(bool on);

    // Keeps the dialog as wide as the longest of these lines would need, so that it does not
    // change size while the user types.
    void reserveLineWidth(const QStringList &texts);

    // Keys pressed in the field, other than Enter and Escape; true when handled.
    virtual bool fieldKeyPressed(QKeyEvent *event);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setLine(const QString &text, QRgb colour);

    FilteredLineEdit *m_field;
    QLabel *m_line;
    QPushButton *m_enter;
};

} // namespace ktl
