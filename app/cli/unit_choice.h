// Which connected unit a command means: the text typed names it by uuid, name, serial number or
// the number that the units command shows, tried in that order; the first way that matches
// decides, so a name that looks like a number still finds its unit.
#pragma once

#include "unit_info.h"

#include <string>
#include <vector>

namespace ktl {

// units: in the order the units command numbers them. Null when no unit matches; throws
// UsageError when the text matches several units the same way (two units of one name).
const UnitInfo *chooseUnit(const std::vector<const UnitInfo *> &units, const std::string &text);

} // namespace ktl
