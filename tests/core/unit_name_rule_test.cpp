// The one rule a unit's new name follows wherever it comes from (the rename dialog, --set name=,
// a rig file): the rename field's characters, and never another unit's number or serial number.
#include "field_checks.h"
#include "sample_settings.h"

#include <gtest/gtest.h>

using namespace ktl;
using namespace ktl::test;

namespace {

UnitInfo unitWithSerial(const std::string &uuid, const std::string &name, std::uint32_t serial)
{
    UnitSettings settings = sampleSettings(name);
    settings.serial = serial;
    return unitInfo(uuid, settings);
}

struct NameCase {
    const char *name;
    std::optional<std::string> problem;
};

} // namespace

TEST(UnitNameRule, TheFieldsCharactersAndNoOtherUnitsNumberOrSerial)
{
    const UnitInfo left = unitWithSerial("KTL-A", "Stage Left", 21045);
    const UnitInfo right = unitWithSerial("KTL-B", "Stage Right", 21187);
    const UnitInfo unread = unitInfo("KTL-C", std::nullopt);
    const std::vector<const UnitInfo *> units{&left, &right, &unread};
    const std::string rule = kUnitNameMessage;
    // Names for Stage Right, unit 2.
    for (const NameCase &c : {
             NameCase{"Drums", std::nullopt},
             NameCase{"Mon_2-b", std::nullopt},
             NameCase{"ABCDEFGHIJKLMNO", std::nullopt},
             NameCase{"ABCDEFGHIJKLMNOP", rule},
             NameCase{"", rule},
             NameCase{"Stage Left", rule},
             NameCase{"B\xC3\xBChne", rule},
             NameCase{"B\xFChne", rule},
             NameCase{"a\\e[2J", rule},
             NameCase{"1", "\"1\" is the number of unit 1 (Stage Left)"},
             NameCase{"01", "\"01\" is the number of unit 1 (Stage Left)"},
             NameCase{"3", "\"3\" is the number of unit 3 (KTL-C)"},
             NameCase{"2", std::nullopt}, // its own number
             NameCase{"4", std::nullopt},
             NameCase{"21045", "\"21045\" is the serial number of unit 1 (Stage Left)"},
             NameCase{"021045", "\"021045\" is the serial number of unit 1 (Stage Left)"},
             NameCase{"21187", std::nullopt}, // its own serial
             NameCase{"99999999999999999999", rule},
             NameCase{"999999999999999", std::nullopt},
         })
        EXPECT_EQ(unitNameProblem(c.name, "KTL-B", units), c.problem) << c.name;
    // A unit not in the list is checked against every unit.
    EXPECT_EQ(unitNameProblem("2", "KTL-X", units), "\"2\" is the number of unit 2 (Stage Right)");
}
