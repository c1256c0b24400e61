// Which connected unit a command means: the text typed names it by uuid, name, serial number or
// the number that the units command shows, tried in that order; the first way that matches
// decides, so a name that looks like a number still finds its unit.
#pragma once

#include "unit_info.h"

#include <string>
#include <vector>

namespace ktl {

// How the text named the unit. A uuid or a serial number names one unit for good; a name or a
// number may mean another unit once more units have been reported.
enum class UnitNaming { Uuid, Name, Serial, Number };

struct UnitMatch {
    const UnitInfo *unit = nullptr;
    UnitNaming naming = UnitNaming::Uuid;
};

// units: in the order the units command numbers them. No unit when none matches; throws
// UsageError when the text matches several units the same way (two units of one name).
UnitMatch matchUnit(const std::vector<const UnitInfo *> &units, const std::string &text);
const UnitInfo *chooseUnit(const std::vector<const UnitInfo *> &units, const std::string &text);

} // namespace ktl
