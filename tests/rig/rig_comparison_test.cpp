/*
 * Checks how a saved rig is compared with the connected units, and the plan of writes made from
 * the same two inputs. The fixture's rig and units start out in agreement; the tests then change
 * either side and look at the state, changes and problems compareRig gives for a unit, and at the
 * yes or no rigMatches draws from them. Entries are paired with units by serial number first and
 * by uuid second. Units are passed as pointers into a vector, which must outlive them and not be
 * resized meanwhile.
 */
#include "rig_comparison.h"
#include "rig_match.h"
#include "sample_settings.h"

#include <gtest/gtest.h>

namespace ktl {
namespace {

using test::sampleSettings;
using test::unitInfo;

UnitSettings settingsOf(const std::string &name, std::uint32_t serial, int channels = 6)
{
    UnitSettings s = sampleSettings(name, channels);
    // Pairing goes by serial number first, so the units of one test need different ones.
    s.serial = serial;
    return s;
}

// The rig saved from these units, numbered as a file would be.
std::vector<RigEntry> savedRig(const std::vector<UnitInfo> &units)
{
    std::vector<RigEntry> entries;
    for (const UnitInfo &unit : units) {
        entries.push_back(rigEntryOf(unit, true));
        entries.back().position = entries.size();
    }
    return entries;
}

std::vector<const UnitInfo *> pointers(const std::vector<UnitInfo> &units)
{
    std::vector<const UnitInfo *> list;
    for (const UnitInfo &unit : units)
        list.push_back(&unit);
    return list;
}

class RigComparison : public ::testing::Test {
protected:
    std::vector<UnitInfo> m_units = {unitInfo("uuid-a", settingsOf("Alpha", 1)),
                                     unitInfo("uuid-b", settingsOf("Bravo", 2, 8))};
    // Built from m_units in its initialiser. Members are initialised in the order they are
    // declared, so m_units has to stay above it.
    std::vector<RigEntry> m_rig = savedRig(m_units);
};

TEST_F(RigComparison, UnitsAsSavedMatch)
{
    const auto result = compareRig(m_rig, pointers(m_units), true);
    ASSERT_EQ(result.size(), 2u);
    for (const RigUnitComparison &unit : result) {
        EXPECT_EQ(unit.state, RigUnitState::Matches) << unit.name;
        EXPECT_TRUE(unit.changes.empty());
        EXPECT_TRUE(unit.problems.empty());
    }
    EXPECT_TRUE(rigMatches(result));
    // A unit that already matches is still part of the plan, so both are in it.
    EXPECT_TRUE(rigPlan(m_rig, pointers(m_units), true).units.size() == 2u);
}

TEST_F(RigComparison, AUnitIsFoundByItsSerialWhenItsUuidChangedAndByUuidWithoutSerial)
{
    m_units[0].uuid = "uuid-new"; // the same unit on another port
    m_rig[1].serial = 99;         // an entry whose serial no unit has
    // Entry 1 still finds its unit by serial 1. Entry 2 finds no unit with serial 99 and falls
    // back to uuid-b, which pairs the two but leaves the serial as a problem.
    const auto result = compareRig(m_rig, pointers(m_units), true);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].uuid, "uuid-new");
    EXPECT_EQ(result[0].state, RigUnitState::Matches);
    // Found by its uuid, but with another serial number: perhaps another unit, never a match.
    EXPECT_EQ(result[1].uuid, "uuid-b");
    EXPECT_EQ(result[1].state, RigUnitState::Differs);
    EXPECT_EQ(result[1].problems,
              (std::vector<ReviewWarning>{{"Serial number", "99 in the rig, the unit has 2"}}));
    EXPECT_FALSE(rigMatches(result));
}

TEST_F(RigComparison, ARigOfNoUnitNeverMatches)
{
    // Having nothing that differs is not enough: without a single entry the answer is false, be it
    // with two units connected or with no result at all.
    EXPECT_FALSE(rigMatches(compareRig({}, pointers(m_units), true)));
    EXPECT_FALSE(rigMatches({}));
}

TEST_F(RigComparison, ASerialMatchIsNotTakenByAnEarlierEntrysUuid)
{
    // Entry 1 names unit B's uuid but a serial nobody has; entry 2 has B's serial.
    m_rig[0].serial = 99;
    m_rig[0].uuid = "uuid-b";
    // Uuids come into play once every entry has had its serial tried. Taken entry by entry, entry
    // 1 would claim Bravo by its uuid and leave entry 2, whose serial 2 is Bravo's, without its
    // unit.
    const auto pairs = pairRig(m_rig, pointers(m_units));
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].unit, nullptr);
    EXPECT_EQ(pairs[1].unit, &m_units[1]);
    // A unit no entry claimed follows the entries, with a null entry.
    EXPECT_EQ(pairs[2].entry, nullptr);
    EXPECT_EQ(pairs[2].unit, &m_units[0]);
}

TEST_F(RigComparison, UnitsMissingOnEitherSideAreNamed)
{
    std::vector<UnitInfo> connected = {m_units[1], unitInfo("uuid-c", settingsOf("Charlie", 3)),
                                       unitInfo("uuid-d", std::nullopt)};
    const auto result = compareRig(m_rig, pointers(connected), true);
    // Two entries and three units give four results: the entries in rig order, Alpha among them
    // without a unit, then the two units the rig lacks, in the order connected.
    ASSERT_EQ(result.size(), 4u);
    EXPECT_EQ(result[0].state, RigUnitState::NotConnected);
    EXPECT_EQ(result[0].name, "Alpha");
    EXPECT_EQ(result[0].position, 1u);
    EXPECT_EQ(result[1].state, RigUnitState::Matches);
    EXPECT_EQ(result[2].state, RigUnitState::NotInRig);
    EXPECT_EQ(result[2].name, "Charlie");
    EXPECT_EQ(result[2].serial, 3u);
    EXPECT_EQ(result[3].state, RigUnitState::NotInRig);
    EXPECT_EQ(result[3].uuid, "uuid-d");
    EXPECT_FALSE(rigMatches(result));
    // Units that are only not in the rig leave it matching.
    EXPECT_TRUE(rigMatches({result[1], result[2]}));
}

TEST_F(RigComparison, DiffersListsWhatAWriteOfTheEntryWouldChange)
{
    m_units[0].settings->delayMs = 0;
    m_units[0].settings->name = "Renamed";
    m_units[0].settings->channels[2].frequency = 484375;
    m_rig[0].ktl["channels"][2]["frequency"] = 486000;
    const auto result = compareRig(m_rig, pointers(m_units), true);
    EXPECT_EQ(result[0].state, RigUnitState::Differs);
    // Each change goes from the unit's value to the entry's. Channel index 2 is shown as channel
    // 3, and its 484375 kHz as 484.375 MHz.
    EXPECT_EQ(result[0].changes, (std::vector<SettingChange>{
                                     {"Name", "Renamed", "Alpha"},
                                     {"Delay (ms)", "0", "120"},
                                     {"Channel 3", "484.375 MHz", "486.000 MHz"},
                                 }));
    EXPECT_TRUE(result[0].problems.empty());
    EXPECT_EQ(result[1].state, RigUnitState::Matches);

    const RigPlan plan = rigPlan(m_rig, pointers(m_units), true);
    ASSERT_EQ(plan.units.size(), 2u);
    EXPECT_EQ(plan.units[0].uuid, "uuid-a");
    EXPECT_EQ(plan.units[0].name, "Alpha");
    // The planned settings carry the entry's values, not the unit's: the delay is 120 again, and
    // channel 3 gets the 486000 kHz edited into the rig.
    EXPECT_EQ(plan.units[0].settings.delayMs, 120);
    EXPECT_EQ(plan.units[0].settings.channels[2].frequency, 486000u);
    EXPECT_TRUE(plan.units[0].settings.chargeSet);
}

TEST_F(RigComparison, WhatTheUnitCannotTakeIsAProblem)
{
    // The entry was saved from a unit with more channels and another range.
    UnitSettings wider = settingsOf("Alpha", 1, 8);
    wider.frequencyMax = 800000;
    wider.channels[1].frequency = 760000;
    m_rig[0] = rigEntryOf(unitInfo("uuid-a", wider), true);
    m_rig[0].position = 1;
    const auto result = compareRig(m_rig, pointers(m_units), true);
    EXPECT_EQ(result[0].state, RigUnitState::Differs);
    // 760000 kHz lies within the entry's own range, which ends at 800000, but above the unit's
    // 698000. The unit's range is the one a channel is held to.
    EXPECT_EQ(
        result[0].problems,
        (std::vector<ReviewWarning>{
            {"Channels", "8 in the rig, the unit has 6"},
            {"Tuning range", "470.000–800.000 MHz in the rig, 470.000–698.000 MHz on the unit"},
            {"Channel 2", "760.000 MHz is outside 470.000–698.000 MHz"},
        }));
}

TEST_F(RigComparison, ChannelsPastTenAreComparedToo)
{
    std::vector<UnitInfo> units = {unitInfo("uuid-a", settingsOf("Alpha", 1, 12))};
    std::vector<RigEntry> rig = savedRig(units);
    rig[0].ktl["channels"][11]["channelEnable"] = false;
    const auto result = compareRig(rig, pointers(units), true);
    EXPECT_EQ(result[0].changes, (std::vector<SettingChange>{{"Channel 12 enabled", "on", "off"}}));
}

TEST_F(RigComparison, AUnitNotReadYetDiffers)
{
    m_units[1].settings.reset();
    const auto result = compareRig(m_rig, pointers(m_units), true);
    EXPECT_EQ(result[1].state, RigUnitState::Differs);
    EXPECT_EQ(result[1].problems, (std::vector<ReviewWarning>{{"Settings", "not read yet"}}));
    // A unit without settings is left out of the plan, so only Alpha remains.
    EXPECT_EQ(rigPlan(m_rig, pointers(m_units), true).units.size(), 1u);
}

} // namespace
} // namespace ktl
