// "Write KTL": the review of what a write changes on each target unit, one line per unit in a
// read-only plain-text list that scrolls and can be copied, with "Cancel" (focused) and "Write".
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

namespace ktl {

class WriteReviewDialog : public QDialog {
    Q_OBJECT

public:
    WriteReviewDialog(QWidget *parent, const QStringList &lines);

    QPlainTextEdit *list() const { return m_list; }

private:
    QPlainTextEdit *m_list;
};

// Opens the dialog modally over context's window. True only for "Write"; "Cancel", Escape and
// closing it any other way give false.
bool showWriteReviewDialog(QWidget *context, const QStringList &lines);

} // namespace ktl
