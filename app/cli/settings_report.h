// The command line's output: the unit list and a unit's settings, as a readable table with the
// window's captions and option labels, or as JSON.
#pragma once

#include "preset_values.h"
#include "unit_info.h"
#include "write_review.h"

#include <string>
#include <vector>

namespace ktl {

// units: in the order they are numbered.
std::string unitsTable(const std::vector<const UnitInfo *> &units);
nlohmann::ordered_json unitsJson(const std::vector<const UnitInfo *> &units);

// The settings as the presets file's "ktl" object: every key, the charge included (it is the
// unit's own), rfMode only while the library shows it.
PresetValues settingsJson(const UnitSettings &settings, bool showRfMode);
std::string settingsTable(const UnitInfo &unit, bool showRfMode);

// One unit's changes for --dry-run: a heading line with the unit's name, then one line each.
std::string changesText(const std::string &unitName, const std::vector<SettingChange> &changes);

// A write's review as a dry run shows it: per unit its changes (or that its settings are not
// read yet) and its warnings, as text and as the JSON list of units; and the same warnings as
// the write itself tells them on standard error, one a line: "Warning: Bravo: Channel 3
// conflict: …".
struct ReviewOutput {
    std::string text;
    nlohmann::ordered_json units;
    std::string warnings;
};
ReviewOutput reviewOutput(const WriteReview &review);

} // namespace ktl
