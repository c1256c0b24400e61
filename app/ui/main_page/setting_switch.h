// The yes/no editor of a general setting: cyan when the value equals the unit's (its "off" thumb
// then grey), green when it differs, whether on or off.
#pragma once

#include "toggle_switch.h"

#include <functional>

namespace ktl {

class SettingSwitch : public ToggleSwitch {
    Q_OBJECT

public:
    using ChangeHandler = std::function<void(bool value)>;

    // onChange gets the new value of every toggle the user makes, whichever way.
    SettingSwitch(const QString &caption, ChangeHandler onChange, QWidget *parent = nullptr);

    void setState(bool value, bool comparison);
};

} // namespace ktl
