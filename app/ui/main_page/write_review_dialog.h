// "Write KTL": the review of what a write changes on each target unit and what would be wrong
// after it, as a table (unit, setting, now, after) drawn inside the window, whose rows can be
// copied as text, with "Cancel" (focused) and "Write". Warnings are amber; values a unit refuses
// are red, named again below the table, and leave "Write" unavailable.
#pragma once

#include "overlay_dialog.h"
#include "write_review.h"

#include <vector>

class QHBoxLayout;
class QLabel;
class QTableWidget;

namespace ktl {

class WriteReviewDialog : public OverlayDialog {
    Q_OBJECT

public:
    // host: the window to draw it in, or null for a window of its own.
    WriteReviewDialog(QWidget *host, const std::vector<ReviewRow> &rows);

    QTableWidget *table() const { return m_table; }
    // Why "Write" is unavailable; hidden when nothing is refused.
    QLabel *refusal() const { return m_refusal; }
    // The selected rows as text (every row when none is selected), and on the clipboard.
    void copyRows();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The size that shows every column whole and the rows up to a number; sets the row height.
    QSize measureTable();
    void fitToWindow();

    QTableWidget *m_table;
    QLabel *m_heading;
    QLabel *m_refusal;
    QHBoxLayout *m_buttons;
    std::vector<ReviewRow> m_rows;
};

// Opens the dialog modally over context's window. True only for "Write"; "Cancel", Escape and
// closing it any other way give false, and so does a review with a refused row.
bool showWriteReviewDialog(QWidget *context, const std::vector<ReviewRow> &rows);

} // namespace ktl
