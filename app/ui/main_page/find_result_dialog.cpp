/*
 * Puts a question to the user in a dialog drawn inside the window and turns the answer into a
 * bool. The constructor stacks one label per given line above two buttons, which end the dialog
 * through reject and accept. askToTake runs it modally and counts anything but an accept as a no.
 */
#include "find_result_dialog.h"

#include "labels.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktl {

namespace {

constexpr int kMessageWidthInChars = 64;

} // namespace

FindResultDialog::FindResultDialog(QWidget *host, const QStringList &lines)
    : OverlayDialog(host, tr("Find frequencies"))
{
    auto *layout = new QVBoxLayout(card());
    layout->addWidget(headingLabel(windowTitle(), card()));
    for (const QString &line : lines) {
        QLabel *text = plainLabel(line, card());
        text->setWordWrap(true);
        // Measured in average characters rather than pixels, so wrapped lines keep a readable
        // length when the font size changes.
        text->setMinimumWidth(fontMetrics().averageCharWidth() * kMessageWidthInChars);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(text);
    }

    auto *keep = new QPushButton(tr("Keep the old frequencies"), card());
    auto *take = new QPushButton(tr("Take the new frequencies"), card());
    for (QPushButton *button : {keep, take})
        button->setAccessibleName(button->text());
    applyPrimaryStyle(take);
    connect(keep, &QPushButton::clicked, this, &QDialog::reject);
    connect(take, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(keep);
    buttons->addWidget(take);
    layout->addLayout(buttons);
    keep->setDefault(true);
    keep->setFocus();
}

bool FindResultDialog::askToTake(QWidget *context, const QStringList &lines)
{
    // On the heap and guarded: the window behind it may go away while the dialog is open.
    QPointer<FindResultDialog> dialog =
        new FindResultDialog(context ? context->window() : nullptr, lines);
    // The pointer is tested after exec returns: it is null if the dialog was destroyed meanwhile,
    // which counts as a no and makes the delete below do nothing.
    const bool taken = dialog->exec() == QDialog::Accepted && dialog;
    delete dialog.data();
    return taken;
}

} // namespace ktl
