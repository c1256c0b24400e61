/*
 * Lets the user edit a copy of the check's distances. The constructor fills the fields from the
 * given rules, rules() reads them back, and ask ties the two together around a modal run. The
 * caller gets a value on OK and none otherwise, so storing the new rules is left to it.
 */
#include "frequency_rules_dialog.h"

#include "labels.h"
#include "theme.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ktl {

namespace {

// Wider than any coordination distance in use; the fields only keep typing sane.
constexpr int kMaxDistanceKhz = 10000;
// Wide enough that the hints wrap into a few lines, not a column of words.
constexpr int kHintWidthInChars = 52;

QSpinBox *distanceField(const QString &name, std::uint32_t value, QWidget *parent)
{
    auto *field = new QSpinBox(parent);
    field->setAccessibleName(name);
    // The range must be set before the value: a new QSpinBox ends at 99, so 350 set first would be
    // cut to 99. A value above the maximum is cut as well, 12000 to 10000.
    field->setRange(0, kMaxDistanceKhz);
    field->setSuffix(QStringLiteral(" kHz"));
    // Qt shows this text in place of the minimum, so 0 reads "Off" without the suffix.
    field->setSpecialValueText(QObject::tr("Off"));
    field->setValue(static_cast<int>(value));
    return field;
}

} // namespace

FrequencyRulesDialog::FrequencyRulesDialog(QWidget *host, const FrequencyRules &rules)
    : OverlayDialog(host, tr("Frequency check rules"))
{
    const QString title = tr("Frequency check rules");

    const QString names[] = {tr("Fundamental spacing"), tr("Two-carrier 3rd order"),
                             tr("Two-carrier 5th order"), tr("Three-carrier 3rd order")};
    m_spacing = distanceField(names[0], rules.spacingKhz, this);
    m_im3 = distanceField(names[1], rules.im3Khz, this);
    m_im5 = distanceField(names[2], rules.im5Khz, this);
    m_im3x3 = distanceField(names[3], rules.im3x3Khz, this);
    m_spacing->setObjectName(QStringLiteral("spacing"));
    m_im3->setObjectName(QStringLiteral("im3"));
    m_im5->setObjectName(QStringLiteral("im5"));
    m_im3x3->setObjectName(QStringLiteral("im3x3"));

    // The form, labels and buttons are made without a parent; they get one when they join the
    // card's layout below.
    auto *form = new QFormLayout;
    // Paired with names by index, so both arrays must keep the same order or a label would
    // describe another rule's field.
    QSpinBox *fields[] = {m_spacing, m_im3, m_im5, m_im3x3};
    for (int i = 0; i < 4; ++i) {
        QLabel *label = plainLabel(names[i]);
        label->setBuddy(fields[i]);
        form->addRow(label, fields[i]);
    }
    QLabel *hint = plainLabel(tr("How close a channel may come to another channel or to an "
                                 "intermodulation product, in kHz. 0 turns a rule off."));
    hint->setWordWrap(true);
    // Measured in characters so that it follows the font: at an average of 7 pixels the hint is at
    // least 364 wide.
    hint->setMinimumWidth(fontMetrics().averageCharWidth() * kHintWidthInChars);
    setTextColour(hint, QColor::fromRgb(kMutedColour));

    const QString separateCaption = tr("Treat each unit's channels as separate transmitters");
    m_separateUnits = new QCheckBox(separateCaption, this);
    m_separateUnits->setObjectName(QStringLiteral("separateUnits"));
    m_separateUnits->setAccessibleName(separateCaption);
    m_separateUnits->setChecked(rules.separateUnits);
    QLabel *separateHint =
        plainLabel(tr("For rigs where every receiver has transmitters of its own. Off: "
                      "channels of different units on one frequency listen to one transmitter."));
    separateHint->setWordWrap(true);
    setTextColour(separateHint, QColor::fromRgb(kMutedColour));
    // The hint is a separate label, so its text is repeated here for a screen reader that lands on
    // the box.
    m_separateUnits->setAccessibleDescription(separateHint->text());

    auto *cancel = new QPushButton(tr("Cancel"));
    auto *ok = new QPushButton(tr("OK"));
    applyPrimaryStyle(ok);
    // Enter in a field accepts the dialog; a focused "Cancel" still takes Enter for itself.
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(card());
    layout->addWidget(headingLabel(title));
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addWidget(m_separateUnits);
    layout->addWidget(separateHint);
    layout->addLayout(buttons);
    m_spacing->setFocus();
}

FrequencyRules FrequencyRulesDialog::rules() const
{
    const auto khz = [](const QSpinBox *field) {
        return static_cast<std::uint32_t>(field->value());
    };
    // The order has to match FrequencyRules. The four distances share one type, so a swapped pair
    // would compile and silently exchange two rules. The fields start at 0, so the cast to
    // unsigned loses nothing.
    return {khz(m_spacing), khz(m_im3), khz(m_im5), khz(m_im3x3), m_separateUnits->isChecked()};
}

std::optional<FrequencyRules> FrequencyRulesDialog::ask(QWidget *context,
                                                        const FrequencyRules &rules)
{
    // On the heap and guarded: the window behind it may go away while the dialog is open.
    QPointer<FrequencyRulesDialog> dialog =
        new FrequencyRulesDialog(context ? context->window() : nullptr, rules);
    std::optional<FrequencyRules> chosen;
    // The pointer is tested after exec, once the event loop has ended: if the host window took the
    // dialog with it, the fields are not read and the result stays empty.
    if (dialog->exec() == QDialog::Accepted && dialog)
        chosen = dialog->rules();
    // The dialog has served its one run; if it is already gone, this deletes null, which does
    // nothing.
    delete dialog.data();
    return chosen;
}

} // namespace ktl
