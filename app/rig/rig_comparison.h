// How the connected units stand against a rig file, unit by unit: matching, differing (with
// what a write of the entry would change, in the window's captions, and what the unit cannot take
// of it), an entry whose unit is not connected, a unit that is not in the rig.
#pragma once

#include "rig_file.h"
#include "unit_info.h"
#include "write_review.h"

#include <optional>
#include <string>
#include <vector>

namespace ktl {

enum class RigUnitState { Matches, Differs, NotConnected, NotInRig };

// "matches", "differs", "not connected", "not in the rig"
const char *rigUnitStateText(RigUnitState state);

struct RigUnitComparison {
    RigUnitState state = RigUnitState::Matches;
    std::optional<std::size_t> position;      // the entry's place in the file, from 1
    std::string uuid = {};                    // the connected unit's, else the entry's
    std::string name = {};                    // the entry's, else the unit's
    std::optional<std::uint32_t> serial = {}; // the entry's, else the unit's when read
    // What a write of the entry would change on the unit: "Delay (ms): 0 → 20" (unit → rig).
    std::vector<SettingChange> changes = {};
    // What differs that a write cannot change or the unit would not take: "Channel 2": "660.000
    // MHz is outside 470.000–650.000 MHz", "Channels": "8 in the rig, the unit has 6".
    std::vector<ReviewWarning> problems = {};

    bool operator==(const RigUnitComparison &) const = default;
};

// Entries in file order, then the units not in the rig. A connected unit whose settings have not
// been read differs, with a problem saying so.
std::vector<RigUnitComparison> compareRig(const std::vector<RigEntry> &entries,
                                          const std::vector<const UnitInfo *> &units,
                                          bool showRfMode);

// Whether the rig has an entry and every entry's unit is connected and matches; units that are
// not in the rig are only listed.
bool rigMatches(const std::vector<RigUnitComparison> &comparisons);

} // namespace ktl
