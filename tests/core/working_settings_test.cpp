/*
 * Checks the conversion between a unit's settings and the working copy, and the comparison of the
 * two. The round trip starts from sample settings, converts them and converts them back, expecting
 * the fields that have no place in the working copy to come out as zero. The comparison runs as a
 * parameterized test in which each case alters one thing in a copy that starts out equal, then
 * states whether the difference must be seen.
 */
#include "working_settings.h"

#include "sample_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace ktl;
using namespace ktl::test;

TEST(WorkingSettings, RoundTripKeepsSettingsAndZeroesWhatOnlyAUnitReports)
{
    const UnitSettings unit = sampleSettings("Stage", 6);
    const WorkingSettings working = WorkingSettings::fromUnitSettings(unit);

    EXPECT_TRUE(working.includeRfMode);
    EXPECT_FALSE(working.chargeSet);
    EXPECT_EQ(working.channels.size(), 6u);
    EXPECT_EQ(working.channels[5].frequency, unit.channels[5].frequency);

    // The serial and the two frequency limits do not survive the trip through the working copy, so
    // the expected value has them zeroed; the rest must match the original exactly.
    UnitSettings expected = unit;
    expected.serial = 0;
    expected.frequencyMin = 0;
    expected.frequencyMax = 0;
    EXPECT_EQ(working.toUnitSettings(), expected);
    EXPECT_FALSE(WorkingSettings::fromUnitSettings(unit, false).includeRfMode);
}

TEST(WorkingSettings, ToUnitSettingsWritesEveryChannelAndChargeWhateverTheFlags)
{
    // RF mode is left out and no charge has been chosen, yet both values must still be written
    // out. The flags steer comparing and sending, not this conversion.
    WorkingSettings working = WorkingSettings::fromUnitSettings(sampleSettings("Stage", 8), false);
    // Added after the eight sample channels, this one lands at index 8 and must not be cut off.
    working.channels.push_back({700000, true, false, true});
    const UnitSettings out = working.toUnitSettings();
    ASSERT_EQ(out.channels.size(), 9u);
    EXPECT_EQ(out.channels[8], (ChannelSettings{700000, true, false, true}));
    EXPECT_EQ(out.charge, "Fast");
    EXPECT_EQ(out.rfMode, "Wide");
}

// Each case changes one thing in the working copy and says whether differsFrom must see it.
struct DiffCase {
    const char *what;
    bool includeRfMode;
    std::function<void(WorkingSettings &)> change;
    bool differs;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the raw bytes of the struct.
void PrintTo(const DiffCase &c, std::ostream *os) { *os << c.what; }

class DiffersFrom : public ::testing::TestWithParam<DiffCase> {};

TEST_P(DiffersFrom, ComparesExactlyTheComparedFields)
{
    const UnitSettings unit = sampleSettings("Stage", 6);
    WorkingSettings working = WorkingSettings::fromUnitSettings(unit, GetParam().includeRfMode);
    // Without this starting point a case that expects a difference could pass for a reason
    // unrelated to its change.
    ASSERT_FALSE(working.differsFrom(unit));
    GetParam().change(working);
    EXPECT_EQ(working.differsFrom(unit), GetParam().differs) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DiffersFrom,
    ::testing::Values(
        DiffCase{"voicePromptsEnable", true, [](auto &w) { w.voicePromptsEnable = "Off"; }, true},
        DiffCase{"bootAnnounce", true, [](auto &w) { w.bootAnnounce = false; }, true},
        DiffCase{"delayMs", true, [](auto &w) { w.delayMs = 121; }, true},
        DiffCase{"led", true, [](auto &w) { w.led = "Off"; }, true},
        DiffCase{"starButton", true, [](auto &w) { w.starButton = "Talk"; }, true},
        DiffCase{"encryption case", true, [](auto &w) { w.encryption = "A1B2C3"; }, true},
        DiffCase{"encryption trailing space", true, [](auto &w) { w.encryption += " "; }, true},
        DiffCase{"gainBoost", true, [](auto &w) { w.gainBoost = true; }, true},
        DiffCase{"rfMode included", true, [](auto &w) { w.rfMode = "Narrow"; }, true},
        DiffCase{"rfMode left out", false, [](auto &w) { w.rfMode = "Narrow"; }, false},
        DiffCase{"name", true, [](auto &w) { w.name = "Other"; }, false},
        DiffCase{"charge, even when set", true,
                 [](auto &w) {
                     // The charge stays out of the comparison even with chargeSet true, so
                     // choosing one does not by itself make the copy differ.
                     w.charge = "Slow";
                     w.chargeSet = true;
                 },
                 false},
        DiffCase{"channel frequency", true, [](auto &w) { w.channels[5].frequency += 1; }, true},
        DiffCase{"channel voting", true, [](auto &w) { w.channels[0].votingEnable = false; }, true},
        DiffCase{"extra working channels", true,
                 [](auto &w) {
                     // The unit has six channels, so indexes 6 and 7 have no counterpart. Together
                     // with the case below, which cuts the copy to two, this shows that channels
                     // are compared up to the shorter of the two lists.
                     w.channels.resize(8, {1, true, true, true});
                 },
                 false},
        DiffCase{"fewer working channels", true, [](auto &w) { w.channels.resize(2); }, false}),
    [](const auto &info) { return std::to_string(info.index); });
