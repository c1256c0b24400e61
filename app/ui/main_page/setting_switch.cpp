/*
 * Forwards the user's toggles to a callback and colours the switch by comparing its value with a
 * reference value.
 */
#include "setting_switch.h"

#include "theme.h"

#include <utility>

namespace ktl {

SettingSwitch::SettingSwitch(const QString &caption, ChangeHandler onChange, QWidget *parent)
    : ToggleSwitch(caption, parent)
{
    // The handler moves into the connection, which keeps it; it is called unchecked, so it must
    // not be empty.
    connect(this, &ToggleSwitch::changedByUser, this,
            [onChange = std::move(onChange)](bool checked) { onChange(checked); });
}

void SettingSwitch::setState(bool value, bool comparison)
{
    setValue(value);
    if (value == comparison)
        setColours(QColor::fromRgb(kEqualColour), QColor::fromRgb(kMutedColour));
    else
        setColours(QColor::fromRgb(kDifferentColour), QColor::fromRgb(kDifferentColour));
}

} // namespace ktl
