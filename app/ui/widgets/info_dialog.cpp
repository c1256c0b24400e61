#include "info_dialog.h"

#include "labels.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace ktl {

namespace {

// Lines up to this long are shown unwrapped; longer ones wrap.
constexpr int kMinimumWidthInChars = 40;
constexpr int kMaximumWidthInChars = 90;
// Beyond this many lines of text the list scrolls.
constexpr int kMaximumHeightInLines = 20;

QWidget *linesWidget(const QStringList &lines)
{
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(widget->fontMetrics().height() / 2);
    for (const QString &line : lines) {
        QLabel *label = plainLabel(line);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // So that a reason can be copied into a support request.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    return widget;
}

} // namespace

QStringList toStringList(const std::vector<std::string> &lines)
{
    QStringList list;
    for (const std::string &line : lines)
        list.append(QString::fromStdString(line));
    return list;
}

InfoDialog::InfoDialog(QWidget *host, const QString &title, const QStringList &lines)
    : OverlayDialog(host, title)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *content = linesWidget(lines);
    scroll->setWidget(content);
    // Sized to the text: as wide as the longest line within limits, as high as the wrapped
    // lines need up to a limit, after which the list scrolls.
    const QFontMetrics metrics = fontMetrics();
    int longest = 0;
    for (const QString &line : lines)
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int width =
        std::clamp(longest + scrollBar, metrics.averageCharWidth() * kMinimumWidthInChars,
                   metrics.averageCharWidth() * kMaximumWidthInChars);
    scroll->setMinimumWidth(width);
    // The minimum below is the starting height; the scroll area's own hint would add space.
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    scroll->setMinimumHeight(std::min(content->heightForWidth(width - scrollBar),
                                      metrics.lineSpacing() * kMaximumHeightInLines));

    auto *ok = new QPushButton(tr("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(card());
    layout->addWidget(headingLabel(title));
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    ok->setFocus();
}

void showInfoDialog(QWidget *context, const QString &title, const QStringList &lines)
{
    // On the heap and guarded: the window behind it may go away while the dialog is open.
    QPointer<InfoDialog> dialog =
        new InfoDialog(context ? context->window() : nullptr, title, lines);
    dialog->exec();
    delete dialog.data();
}

} // namespace ktl
