#include "info_dialog.h"

#include "labels.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ktl {

namespace {

// Wide enough for a typical result line ("Stage Left: saved and confirmed") without wrapping.
constexpr int kMinimumWidthInChars = 44;
constexpr int kMaximumWidthInChars = 90;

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

InfoDialog::InfoDialog(QWidget *parent, const QString &title, const QStringList &lines)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(linesWidget(lines));
    const QFontMetrics metrics = fontMetrics();
    scroll->setMinimumWidth(metrics.averageCharWidth() * kMinimumWidthInChars);
    setMaximumWidth(metrics.averageCharWidth() * kMaximumWidthInChars);

    auto *ok = new QPushButton(tr("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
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
