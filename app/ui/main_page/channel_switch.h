// One of a channel's on/off flags in the channel table. Its "on" colour is grey without a
// comparison value, cyan when the flag equals it and green when it differs; its "off" thumb is
// green only when the flag differs.
#pragma once

#include "toggle_switch.h"

#include <optional>

namespace ktl {

class ChannelSwitch : public ToggleSwitch {
    Q_OBJECT

public:
    using ToggleSwitch::ToggleSwitch;

    // comparison: the unit's flag of the same channel, none when the unit has no such channel.
    void setState(bool value, std::optional<bool> comparison);
};

} // namespace ktl
