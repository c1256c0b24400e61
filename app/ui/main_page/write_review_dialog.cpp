#include "write_review_dialog.h"

#include "flow_texts.h"
#include "labels.h"
#include "theme.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace ktl {

namespace {

// Beyond this many rows the table scrolls.
constexpr int kMaximumShownRows = 14;
constexpr int kMinimumShownRows = 3;

QTableWidgetItem *cell(const std::string &text, const ReviewRow &row)
{
    // Items show their text as it is, never as markup.
    auto *item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (row.refused)
        item->setForeground(QColor::fromRgba(kInvalidColour));
    else if (row.warning)
        item->setForeground(QColor::fromRgba(kWarningColour));
    return item;
}

} // namespace

WriteReviewDialog::WriteReviewDialog(QWidget *host, const std::vector<ReviewRow> &rows)
    : OverlayDialog(host, QString::fromUtf8(kWriteReviewTitle)), m_rows(rows)
{
    m_table = new QTableWidget(static_cast<int>(rows.size()), 4);
    m_table->setObjectName("writeReviewTable");
    m_table->setAccessibleName(tr("Changes and warnings per unit"));
    m_table->setHorizontalHeaderLabels({tr("Unit"), tr("Setting"), tr("Now"), tr("After")});
    m_table->verticalHeader()->hide();
    // A value stays on one line; a long one widens its column and the table scrolls sideways.
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideNone);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setTabKeyNavigation(false);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ReviewRow &row = rows[static_cast<std::size_t>(r)];
        const std::string texts[] = {row.unit, row.setting, row.now, row.after};
        for (int c = 0; c < 4; ++c)
            m_table->setItem(r, c, cell(texts[c], row));
    }
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Ctrl+C copies whole rows, not only the current cell as a table does by itself.
    m_table->installEventFilter(this);

    auto *copy = new QPushButton(tr("Copy"));
    copy->setAccessibleName(tr("Copy the review as text"));
    auto *cancel = new QPushButton(tr("Cancel"));
    cancel->setAccessibleName(cancel->text());
    auto *write = new QPushButton(tr("Write"));
    write->setAccessibleName(write->text());
    applyPrimaryStyle(write);
    // What a unit refuses would end the write in "Not written": the value is mended first.
    const QString refused = QString::fromStdString(refusedRowsText(rows));
    m_refusal = plainLabel(refused, card());
    m_refusal->setObjectName("writeReviewRefusal");
    m_refusal->setWordWrap(true);
    // Read by a screen reader as it stands: its text is its name.
    setTextColour(m_refusal, QColor::fromRgba(kInvalidColour));
    if (refused.isEmpty())
        m_refusal->hide();
    write->setEnabled(refused.isEmpty());
    connect(copy, &QPushButton::clicked, this, &WriteReviewDialog::copyRows);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(write, &QPushButton::clicked, this, &QDialog::accept);
    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(copy);
    m_buttons->addStretch(1);
    m_buttons->addWidget(cancel);
    m_buttons->addWidget(write);

    auto *layout = new QVBoxLayout(card());
    m_heading = headingLabel(windowTitle());
    layout->addWidget(m_heading);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_refusal);
    layout->addLayout(m_buttons);
    fitToWindow();
    // A reflexive Enter keeps the working copy unwritten.
    copy->setAutoDefault(false);
    write->setAutoDefault(false);
    cancel->setDefault(true);
    cancel->setFocus();
}

QSize WriteReviewDialog::measureTable()
{
    // As wide as the columns need and as tall as the rows need, up to a number of rows; measured
    // once the table has its style and font.
    m_table->ensurePolished();
    const QAbstractItemView *view = m_table;
    const int frame = 2 * m_table->frameWidth();
    int width = frame + m_table->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_table->columnCount(); ++c)
        width +=
            std::max(view->sizeHintForColumn(c), m_table->horizontalHeader()->sectionSizeHint(c));
    int height = frame + m_table->horizontalHeader()->sizeHint().height();
    // Values never wrap, so every row is one line high.
    QHeaderView *rows = m_table->verticalHeader();
    const int rowHeight =
        std::max(m_table->rowCount() > 0 ? view->sizeHintForRow(0) : 0, rows->minimumSectionSize());
    rows->setDefaultSectionSize(rowHeight);
    const int shownRows = std::clamp(m_table->rowCount(), kMinimumShownRows, kMaximumShownRows);
    height += rowHeight * shownRows;
    return {width, height};
}

void WriteReviewDialog::fitToWindow()
{
    // Never larger than the window leaves free: beyond that the table scrolls, so the card and
    // its buttons always fit.
    QSize size = measureTable();
    if (host()) {
        const QMargins outer = layout()->contentsMargins();
        const QMargins inner = card()->layout()->contentsMargins();
        const int spacing = card()->layout()->spacing();
        const int freeWidth =
            host()->width() - outer.left() - outer.right() - inner.left() - inner.right();
        int freeHeight = host()->height() - outer.top() - outer.bottom() - inner.top() -
                         inner.bottom() - m_heading->sizeHint().height() -
                         m_buttons->sizeHint().height() - 2 * spacing;
        if (!m_refusal->isHidden())
            freeHeight -= m_refusal->heightForWidth(std::min(size.width(), freeWidth)) + spacing;
        // A table narrower than its columns shows a scroll bar below its rows.
        if (size.width() > freeWidth)
            size.rheight() += m_table->horizontalScrollBar()->sizeHint().height();
        size = size.boundedTo(QSize(std::max(freeWidth, 0), std::max(freeHeight, 0)));
    }
    m_table->setFixedSize(size);
}

void WriteReviewDialog::resizeEvent(QResizeEvent *event)
{
    OverlayDialog::resizeEvent(event);
    fitToWindow();
}

bool WriteReviewDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        copyRows();
        return true;
    }
    return OverlayDialog::eventFilter(watched, event);
}

void WriteReviewDialog::copyRows()
{
    std::set<int> selected;
    for (const QModelIndex &index : m_table->selectionModel()->selectedIndexes())
        selected.insert(index.row());
    std::vector<ReviewRow> rows;
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (selected.empty() || selected.count(static_cast<int>(r)))
            rows.push_back(m_rows[r]);
    QApplication::clipboard()->setText(QString::fromStdString(reviewRowsText(rows)));
}

bool showWriteReviewDialog(QWidget *context, const std::vector<ReviewRow> &rows)
{
    // On the heap and guarded: the window behind it may go away while the dialog is open.
    QPointer<WriteReviewDialog> dialog =
        new WriteReviewDialog(context ? context->window() : nullptr, rows);
    const bool refused =
        std::any_of(rows.begin(), rows.end(), [](const ReviewRow &row) { return row.refused; });
    const bool accepted = dialog->exec() == QDialog::Accepted && !refused;
    delete dialog.data();
    return accepted;
}

} // namespace ktl
