/*
 * Keeps a drop-down's entries in step with a setting's choices and current value, and passes the
 * user's picks to a callback. Each entry shows a label but carries the raw option value as item
 * data, which is what the callback receives. m_values mirrors the entries in order, so an index
 * means the same in both.
 */
#include "setting_dropdown.h"

#include "option_label.h"
#include "theme.h"

#include <QAbstractItemView>
#include <QApplication>

#include <utility>

namespace ktl {

SettingDropdown::SettingDropdown(const QString &caption, ChangeHandler onChange, QWidget *parent)
    : PageDropdown(caption, parent), m_onChange(std::move(onChange))
{
    // Only the shown value carries the comparison colour; the list keeps the normal text.
    QPalette listPalette = view()->palette();
    const QColor normal = QApplication::palette().color(QPalette::Active, QPalette::Text);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        listPalette.setColor(group, QPalette::Text, normal);
    view()->setPalette(listPalette);
    // activated, not currentIndexChanged: only the user's choice counts, never a refresh.
    connect(this, &QComboBox::activated, this, &SettingDropdown::chosen);
}

void SettingDropdown::setState(const QString &value, const QString &comparison,
                               const QStringList &choices)
{
    const bool known = choices.contains(value);
    // A value outside the choices takes one extra entry at the end: choices {A, B} with value C
    // need three entries, A, B, C.
    const qsizetype entries = choices.size() + (known ? 0 : 1);
    bool same = m_values.size() == entries;
    for (qsizetype i = 0; same && i < choices.size(); ++i)
        same = m_values[i] == choices[i];
    // The size check has passed, so the list holds at least this extra entry and last() is valid.
    if (same && !known)
        same = m_values.last() == value;
    if (!same) {
        m_values = choices;
        if (!known)
            m_values.append(value);
        clear();
        for (const QString &option : std::as_const(m_values))
            addItem(optionLabel(option), option);
    }
    const int index = static_cast<int>(m_values.indexOf(value));
    if (currentIndex() != index)
        setCurrentIndex(index);
    setTextColour(this, QColor::fromRgb(value == comparison ? kEqualColour : kDifferentColour));
}

void SettingDropdown::chosen(int index)
{
    const QVariant value = itemData(index);
    // An index without an entry yields an invalid QVariant.
    if (!value.isValid() || !m_onChange)
        return;
    m_onChange(value.toString());
}

} // namespace ktl
