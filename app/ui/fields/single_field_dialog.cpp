/*
 * Builds the shared frame of the one-value dialogs and guards how they are confirmed. The enabled
 * state of the Enter button is the single record of whether the text is acceptable: subclasses set
 * it through setConfirmable, and accept reads it for the button and the Enter key alike. A new
 * button is enabled, so a subclass has to judge its starting text before the dialog opens.
 */
#include "single_field_dialog.h"

#include "enter_clicks.h"
#include "filtered_line_edit.h"
#include "labels.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ktl {

namespace {

constexpr qreal kLineScale = 0.85;
// Room for the heading and the two buttons.
constexpr int kMinimumWidthInChars = 34;

} // namespace

SingleFieldDialog::SingleFieldDialog(QWidget *host, const QString &title, const QString &fieldLabel,
                                     InputFilter *filter)
    : OverlayDialog(host, title), m_field(new FilteredLineEdit(filter)), m_line(plainLabel())
{
    QLabel *label = plainLabel(fieldLabel);
    label->setBuddy(m_field);
    m_field->setObjectName(QStringLiteral("field"));
    m_field->setAccessibleName(fieldLabel);
    // Lets eventFilter see key presses before the field handles them.
    m_field->installEventFilter(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFont(scaledFont(m_line->font(), kLineScale));
    // An empty line keeps its height, so the dialog does not jump when a message comes and goes.
    m_line->setMinimumHeight(m_line->fontMetrics().height());

    auto *cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("cancel"));
    m_enter = new QPushButton(tr("Enter"));
    m_enter->setObjectName(QStringLiteral("enter"));
    applyPrimaryStyle(m_enter);
    m_enter->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_enter, &QPushButton::clicked, this, &SingleFieldDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_enter);

    auto *layout = new QVBoxLayout(card());
    layout->addWidget(headingLabel(title));
    layout->addWidget(label);
    layout->addWidget(m_field);
    layout->addWidget(m_line);
    layout->addLayout(buttons);
    // The card follows its size hint, so a longer message would widen it; reserveLineWidth sets
    // that room aside beforehand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    card()->setMinimumWidth(fontMetrics().averageCharWidth() * kMinimumWidthInChars);

    // Runs once the layouts have given the buttons a parent, since a tab order only links widgets
    // of the same window.
    setTabOrder(m_field, cancel);
    setTabOrder(cancel, m_enter);
    m_field->setFocus();
}

void SingleFieldDialog::accept()
{
    // Every way of confirming ends here; none may get past an unacceptable text.
    if (m_enter->isEnabled())
        QDialog::accept();
}

void SingleFieldDialog::setHint(const QString &text) { setLine(text, kMutedColour); }

void SingleFieldDialog::setError(const QString &text) { setLine(text, kInvalidColour); }

void SingleFieldDialog::setLine(const QString &text, QRgb colour)
{
    // Text, colour and spoken description change together, so that a screen reader gets the same
    // message as the eye.
    m_line->setText(text);
    setTextColour(m_line, QColor::fromRgb(colour));
    m_field->setAccessibleDescription(text);
}

void SingleFieldDialog::setConfirmable(bool on) { m_enter->setEnabled(on); }

void SingleFieldDialog::reserveLineWidth(const QStringList &texts)
{
    // Measured in the line's own reduced font, so the result matches what setLine will show. An
    // empty list gives a minimum of 0.
    const QFontMetrics metrics = m_line->fontMetrics();
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    m_line->setMinimumWidth(widest);
}

bool SingleFieldDialog::fieldKeyPressed(QKeyEvent *) { return false; }

bool SingleFieldDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return OverlayDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (isEnterKey(key)) {
        accept();
        // Enter is consumed even when accept refuses the text, so it goes no further to the field
        // or the default button.
        return true;
    }
    // False lets the key go on to the field as ordinary typing; true stops it here.
    return fieldKeyPressed(key);
}

} // namespace ktl
