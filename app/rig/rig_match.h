// Pairs the entries of a rig file with the connected units, and gives what writing the rig would
// send to each: the settings a unit would hold after its entry's values were applied to its
// current ones, as a preset recall does, and the entry's name.
#pragma once

#include "rig_file.h"
#include "rig_write_item.h"
#include "unit_info.h"
#include "working_settings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

// One entry with its unit, or either of them alone.
struct RigPairing {
    const RigEntry *entry = nullptr; // none: a unit that is not in the rig
    const UnitInfo *unit = nullptr;  // none: an entry whose unit is not connected
};

// Each entry is matched to the unit of its serial number and, failing that, of its uuid (a unit
// whose uuid changed is still found); a unit is taken by one entry at most. Units whose settings
// have not been read can only be matched by uuid. Entries come first in file order, then the
// units no entry took, in the order given.
std::vector<RigPairing> pairRig(const std::vector<RigEntry> &entries,
                                const std::vector<const UnitInfo *> &units);

// The unit's current settings with the entry's values applied: the general settings and the
// first ten channels as a preset recall takes them, the channels past ten as the command line's
// strict reading sets them. The name is the unit's; the entry's is sent as a rename.
WorkingSettings plannedSettings(const RigEntry &entry, const UnitSettings &unit, bool showRfMode);

// Every paired unit whose settings are known, in the order of the entries.
struct RigPlan {
    // What a write of the rig sends to each: the entry's name (the unit's when the entry has
    // none) is a rename when it differs.
    std::vector<RigWriteItem> units;
};

RigPlan rigPlan(const std::vector<RigEntry> &entries, const std::vector<const UnitInfo *> &units,
                bool showRfMode);

} // namespace ktl
