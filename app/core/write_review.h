// What a write would change on a unit, setting by setting, in the window's captions and option
// labels ("Delay (ms): 0 → 20", "Channel 3: 484.375 → 486.000 MHz", "Channel 5 enabled: off →
// on"), so a user can see it before anything is sent.
#pragma once

#include "unit_info.h"
#include "working_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace ktl {

struct SettingChange {
    std::string setting; // "Delay (ms)", "Channel 3", "Channel 5 enabled", "Name"
    std::string before;
    std::string after; // with the value's unit when it has one: "486.000 MHz"

    bool operator==(const SettingChange &) const = default;
};

struct GeneralSetting;

// A value as the window shows it: an option's label, on or off, a number, the key.
std::string settingValueText(const GeneralSetting &setting, const UnitSettings &settings);

// "Delay (ms): 0 → 20"
std::string changeText(const SettingChange &change);

// The changes a write of the working settings makes on a unit with these settings: every
// general setting the write sends (the charge only once one was chosen), the channels both
// lists have, and the name when newName differs from the unit's. Channels beyond the unit's
// count are not written and so change nothing.
std::vector<SettingChange> changesOnUnit(const UnitSettings &unit, const WorkingSettings &working,
                                         const std::optional<std::string> &newName);

} // namespace ktl
