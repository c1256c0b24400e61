// What a write would change on a unit, setting by setting, in the window's captions and option
// labels ("Delay (ms): 0 → 20", "Channel 3: 484.375 → 486.000 MHz", "Channel 5 enabled: OFF →
// ON"), so a user can see it before anything is sent.
#pragma once

#include "frequency_carriers.h"
#include "frequency_check.h"
#include "setting_options.h"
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

// A value as the window shows it: an option's label, ON or OFF (as the drop-downs say it of
// their on/off choices), a number, the key.
std::string settingValueText(const GeneralSetting &setting, const UnitSettings &settings);

// "Delay (ms): 0 → 20"
std::string changeText(const SettingChange &change);

// The changes a write of the working settings makes on a unit with these settings: every
// general setting the write sends (the charge only once one was chosen), the channels both
// lists have, and the name when newName differs from the unit's. Channels beyond the unit's
// count are not written and so change nothing.
std::vector<SettingChange> changesOnUnit(const UnitSettings &unit, const WorkingSettings &working,
                                         const std::optional<std::string> &newName);

class FrequencyModel;
class UnitRoster;
class SettingsEditor;

// Something the write leaves wrong or undone on a unit: a channel in conflict after it, one it
// does not take, or a value the unit refuses, which stops the whole write.
struct ReviewWarning {
    std::string setting; // "Channel 3 conflict", "Channel 1", "Channel 8"
    std::string text;    // "400.000 MHz is outside 470.000–698.000 MHz"
    // The unit would refuse the write for this value: nothing can be written until it is mended.
    bool refused = false;

    bool operator==(const ReviewWarning &) const = default;
};

// What "Write KTL" would change on one target unit, and what would be wrong after it.
struct UnitReview {
    std::string uuid;
    std::string name; // as the window shows it
    // Absent while the unit's settings have not been read: what changes is not known.
    std::optional<std::vector<SettingChange>> changes;
    std::vector<ReviewWarning> warnings = {};
};

// The review of a write: every target unit in the write's order.
struct WriteReview {
    std::vector<UnitReview> units;

    // False only when every target's settings are known and none would change.
    bool changesAnything() const;
    // Whether a unit would refuse a value of the write.
    bool hasRefusals() const;
};

// The review of writing the editor's working settings to the roster's targets; the rename goes
// only to a single unit, as the write sends it. The frequency check is the model's over the units
// as they would be after the write (the roster's and the editor's). Each unit refuses, by the
// checks a write makes before it sends, a channel outside its tuning range or off the grid and a
// choice that is not among the device library's options (none are checked while options lists
// none).
WriteReview reviewWrite(const UnitRoster &roster, const SettingsEditor &editor,
                        const FrequencyModel &frequencies, const SettingOptions &options = {});

struct RigWriteItem;

// The review of a rig write: each item's unit gets the item's settings and name; the frequency
// check runs over every unit as it would be after the write. Items in their order; an item whose
// unit is not connected has no changes (its name is the item's).
WriteReview reviewRigWrite(const UnitRoster &roster, const std::vector<RigWriteItem> &items,
                           const FrequencyRules &rules, const AirContext &air = {});

// One line of the review's table: a change, a warning, a refused value, or what stands for no
// change.
struct ReviewRow {
    std::string unit;
    std::string setting;
    std::string now;
    std::string after;
    bool warning = false;
    bool refused = false; // stops the write

    bool operator==(const ReviewRow &) const = default;
};

// Each unit's changes, then the values it refuses ("✖ Channel 1", "refused: 548.850 MHz is
// outside …"), then its warnings ("⚠ Channel 3 conflict"); a unit without changes says
// "No changes" or "Settings not read yet" in its first row.
std::vector<ReviewRow> reviewRows(const WriteReview &review);

// Why the review's "Write" is not available, a line per refused value ("Stage Left: Channel 1:
// 548.850 MHz is outside 470.000–542.000 MHz", the first few of them) and what to do. Empty when
// no row is refused.
std::string refusedRowsText(const std::vector<ReviewRow> &rows);

// The rows as text to paste: a heading line, then a line per row, the cells separated by tabs.
std::string reviewRowsText(const std::vector<ReviewRow> &rows);

} // namespace ktl
