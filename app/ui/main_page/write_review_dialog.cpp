#include "write_review_dialog.h"

#include "flow_texts.h"
#include "held_enter_guard.h"
#include "labels.h"
#include "theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ktl {

namespace {

constexpr int kWidthInChars = 80;
// Beyond this many lines the list scrolls.
constexpr int kMaximumHeightInLines = 16;
constexpr int kMinimumHeightInLines = 3;

} // namespace

WriteReviewDialog::WriteReviewDialog(QWidget *parent, const QStringList &lines) : QDialog(parent)
{
    const QString title = QString::fromUtf8(kWriteReviewTitle);
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);

    m_list = new QPlainTextEdit;
    m_list->setObjectName("writeReviewList");
    m_list->setAccessibleName(tr("Changes per unit"));
    // Unit names and values are shown as they are, never as markup.
    m_list->setPlainText(lines.join('\n'));
    m_list->setReadOnly(true);
    m_list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_list->setTabChangesFocus(true);
    m_list->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const QFontMetrics metrics = m_list->fontMetrics();
    const int shownLines = std::clamp(static_cast<int>(lines.size()) * 2, kMinimumHeightInLines,
                                      kMaximumHeightInLines);
    m_list->setMinimumWidth(metrics.averageCharWidth() * kWidthInChars);
    m_list->setMinimumHeight(metrics.lineSpacing() * shownLines + 2 * m_list->frameWidth() +
                             2 * static_cast<int>(m_list->document()->documentMargin()));

    auto *cancel = new QPushButton(tr("Cancel"));
    cancel->setAccessibleName(cancel->text());
    auto *write = new QPushButton(tr("Write"));
    write->setAccessibleName(write->text());
    applyPrimaryStyle(write);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(write, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(write);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(headingLabel(title));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    // A reflexive Enter keeps the working copy unwritten.
    cancel->setDefault(true);
    cancel->setFocus();
    new HeldEnterGuard(this);
}

bool showWriteReviewDialog(QWidget *context, const QStringList &lines)
{
    // On the heap and guarded: the window behind it may go away while the dialog is open.
    QPointer<WriteReviewDialog> dialog =
        new WriteReviewDialog(context ? context->window() : nullptr, lines);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog.data();
    return accepted;
}

} // namespace ktl
