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

class UnitRoster;
class SettingsEditor;

// What "Write KTL" would change on one target unit.
struct UnitReview {
    std::string uuid;
    std::string name; // as the window shows it
    // Absent while the unit's settings have not been read: what changes is not known.
    std::optional<std::vector<SettingChange>> changes;
};

// The review of a write: every target unit in the write's order.
struct WriteReview {
    std::vector<UnitReview> units;

    // False only when every target's settings are known and none would change.
    bool changesAnything() const;
};

// The review of writing the editor's working settings to the roster's targets; the rename goes
// only to a single unit, as the write sends it.
WriteReview reviewWrite(const UnitRoster &roster, const SettingsEditor &editor);

// "Stage Right — Delay (ms): 0 → 20; Name: Stage Right → Drums", "Stage Right — no changes" or
// "Stage Right — settings not read yet".
std::string reviewLine(const UnitReview &unit);
std::vector<std::string> reviewLines(const WriteReview &review);

} // namespace ktl
