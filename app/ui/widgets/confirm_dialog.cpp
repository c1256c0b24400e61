/*
 * Builds a two-button question on the overlay's card and turns its result into a bool. Both
 * buttons end the dialog through accept() or reject(), and showConfirmDialog() waits for that in
 * exec().
 */
#include "confirm_dialog.h"

#include "labels.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktl {

namespace {

constexpr int kMessageWidthInChars = 52;

} // namespace

ConfirmDialog::ConfirmDialog(QWidget *host, const QString &title, const QString &message,
                             ConfirmFocus focus)
    : OverlayDialog(host, title)
{
    QLabel *text = plainLabel(message);
    text->setWordWrap(true);
    text->setMinimumWidth(fontMetrics().averageCharWidth() * kMessageWidthInChars);

    auto *cancel = new QPushButton(tr("Cancel"));
    auto *proceed = new QPushButton(tr("Continue"));
    applyPrimaryStyle(proceed);
    // A focused push button in a dialog takes Enter ahead of the default one, so with the focus on
    // Cancel, Enter cancels although Continue remains the default.
    proceed->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(proceed, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(proceed);

    auto *layout = new QVBoxLayout(card());
    layout->addWidget(headingLabel(title));
    layout->addWidget(text, 1);
    layout->addLayout(buttons);
    (focus == ConfirmFocus::Cancel ? cancel : proceed)->setFocus();
}

// Blocks its caller but keeps events running, so the caller's own objects may have changed on
// return. A null context gives a dialog without a host.
bool showConfirmDialog(QWidget *context, const QString &title, const QString &message,
                       ConfirmFocus focus)
{
    // On the heap and guarded: the window behind it may go away while the dialog is open.
    QPointer<ConfirmDialog> dialog =
        new ConfirmDialog(context ? context->window() : nullptr, title, message, focus);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // If the dialog was destroyed while open, the pointer is null and this does nothing.
    delete dialog.data();
    return accepted;
}

} // namespace ktl
