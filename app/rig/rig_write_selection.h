// What a write of a rig sends and what it leaves: each entry whose unit is connected, differs
// and can take it is written; an entry without its unit, or with values its unit cannot take, is
// named and left; a unit that matches its entry already is not written again.
#pragma once

#include "rig_comparison.h"
#include "rig_file.h"
#include "rig_write_item.h"
#include "unit_info.h"

#include <string>
#include <vector>

namespace ktl {

struct RigWriteSelection {
    std::vector<RigUnitComparison> comparisons; // as compareRig gives them
    std::vector<RigWriteItem> items;            // in the order of the entries
    // "Stage 3: not connected", "Bass: not written: Channels: 8 in the rig, the unit has 6".
    std::vector<std::string> notWritten;
    std::vector<std::string> matching; // uuids of the units that hold their entry already
};

RigWriteSelection selectRigWrite(const std::vector<RigEntry> &entries,
                                 const std::vector<const UnitInfo *> &units, bool showRfMode);

} // namespace ktl
