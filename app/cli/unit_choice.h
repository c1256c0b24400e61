// Which connected unit a command means: the text typed names it by uuid, name, serial number or
// the number that the units command shows. A uuid decides; the other ways must agree, so a name
// that looks like a number finds its unit only while that number is no other unit's.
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
// UsageError when the text matches several units the same way (two units of one name), or one
// unit one way and another unit another way (unit 2 named "1"), naming both.
UnitMatch matchUnit(const std::vector<const UnitInfo *> &units, const std::string &text);
const UnitInfo *chooseUnit(const std::vector<const UnitInfo *> &units, const std::string &text);

} // namespace ktl
