// One unit of a rig write: the unit, the settings it is to hold and the name it is to carry.
#pragma once

#include "working_settings.h"

#include <string>

namespace ktl {

struct RigWriteItem {
    std::string uuid;
    // Written as a single unit's write is: the charge only when chargeSet, channels as far as
    // the unit has them.
    WorkingSettings settings;
    // The unit's name after the write. Empty, or the unit's own name, keeps the name it has.
    std::string name;
};

} // namespace ktl
