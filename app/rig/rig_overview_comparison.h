// The rig overview's rows against a rig file: each connected unit says whether it matches its
// entry, how many settings differ (listed for its tip) or that it is not in the rig, and each
// entry whose unit is not connected gets a row of its own after the connected units.
#pragma once

#include "rig_comparison.h"
#include "rig_file.h"
#include "rig_overview.h"

#include <vector>

namespace ktl {

// comparisons: compareRig of these entries against the connected units.
void showRigComparison(std::vector<RigRow> &rows, const std::vector<RigEntry> &entries,
                       const std::vector<RigUnitComparison> &comparisons);

// "differs: 3 settings", "matches", "not connected", "not in the rig"
std::string rigStateText(const RigUnitComparison &comparison);

} // namespace ktl
