// The rig overview's rows against a rig file: each connected unit says whether it matches its
// entry, how many settings differ (listed for its tip), that its entry cannot be used (and why)
// or that it is not in the rig, and each entry whose unit is not connected gets a row of its own
// after the connected units. A unit that matches its entry while the editor holds unwritten
// changes for it says that the write would end the match.
#pragma once

#include "rig_comparison.h"
#include "rig_file.h"
#include "rig_overview.h"
#include "working_settings.h"

#include <optional>
#include <string>

#include <vector>

namespace ktl {

// comparisons: compareRig of the rig's entries against the connected units (units); after: the
// same against the units as a write of the editor's changes would leave them.
void showRigComparison(std::vector<RigRow> &rows, const RigFile &rig,
                       const std::vector<RigUnitComparison> &comparisons,
                       const std::vector<const UnitInfo *> &units,
                       const std::vector<RigUnitComparison> &after);

// The unit as a write of the working copy (and the rename, when there is one) would leave it.
UnitInfo unitAfterWrite(const UnitInfo &unit, const WorkingSettings &working,
                        const std::optional<std::string> &rename);

// "differs: 3 settings", "matches", "not connected", "not in the rig"
std::string rigStateText(const RigUnitComparison &comparison);

} // namespace ktl
