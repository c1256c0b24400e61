// What a write would change on a unit, what would be wrong after it, and the checks of typed
// values made without an editor.
#include "controller_fixture.h"
#include "field_checks.h"
#include "sample_settings.h"
#include "write_review.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace ktl;
using namespace ktl::test;

namespace {

// Renders the changes in the order they arrive, so a comparison with a literal list checks the
// order of the rows as well as their wording.
std::vector<std::string> texts(const std::vector<SettingChange> &changes)
{
    std::vector<std::string> lines;
    for (const SettingChange &c : changes)
        lines.push_back(changeText(c));
    return lines;
}

} // namespace

TEST(WriteReview, ListsEachChangedValueInTheWindowsWords)
{
    // The unit's settings stay const as the old side of each row, and the working copy starts out
    // equal to them, so only the edits below can produce rows.
    const UnitSettings unit = sampleSettings("Stage", 6);
    WorkingSettings working = WorkingSettings::fromUnitSettings(unit);
    working.delayMs = 20;
    working.squelch = "MED"; // shown by its label
    working.bootAnnounce = false;
    // Frequencies are held in kHz and channels are indexed from 0: index 2 with 486000 is shown as
    // "Channel 3" and "486.000 MHz".
    working.channels[2].frequency = 486000;
    working.channels[4].channelEnable = false;
    working.channels[4].votingEnable = false;
    working.rfMode = "Narrow"; // sent even when the window hides it

    // The new name comes in as the third argument, not through the working copy. The expected rows
    // follow a fixed order, not the order of the edits: the delay is edited first but listed
    // third, and channel 5's voting comes before its enabled state although it was switched off
    // second.
    EXPECT_EQ(texts(changesOnUnit(unit, working, "Drums")),
              (std::vector<std::string>{
                  "Name: Stage → Drums",
                  "Boot Announce: ON → OFF",
                  "Delay (ms): 120 → 20",
                  "Squelch: Mid → MEDIUM",
                  "RF Mode: Wide → Narrow",
                  "Channel 3: 606.050 MHz → 486.000 MHz",
                  "Channel 5 voting: ON → OFF",
                  "Channel 5 enabled: ON → OFF",
              }));
}

TEST(WriteReview, LeavesOutWhatTheWriteDoesNotChange)
{
    const UnitSettings unit = sampleSettings("Stage", 4);
    // The working copy comes from a differently named unit with 8 channels, while the unit under
    // review has 4, so the name and the channel count both differ and still must not appear as
    // changes.
    WorkingSettings working = WorkingSettings::fromUnitSettings(sampleSettings("Other", 8));
    // The charge is only sent once chosen; the name only with a rename; channels 5 to 8 do not
    // exist on the unit.
    working.charge = "Slow";
    // Index 6 is channel 7, beyond the unit's 4 channels, so this edit must give no row.
    working.channels[6].frequency = 500000;
    // No name at all and the name the unit already has must both leave the list empty.
    EXPECT_TRUE(changesOnUnit(unit, working, std::nullopt).empty());
    EXPECT_TRUE(changesOnUnit(unit, working, "Stage").empty());

    // The value "Slow" was already in place above; setting this flag alone is what makes the row
    // appear.
    working.chargeSet = true;
    EXPECT_EQ(texts(changesOnUnit(unit, working, std::nullopt)),
              std::vector<std::string>{"Charge: Fast → Slow"});
}

TEST(FieldChecks, ReportTheFieldsMessagesUnderTheirLabels)
{
    WorkingSettings working = WorkingSettings::fromUnitSettings(sampleSettings());
    EXPECT_TRUE(fieldErrorsOf(working).empty());

    // One above the upper limit of 400. The encryption text below has the right length of 6, so it
    // is the letter G that fails it. Both errors are expected together, so the first must not hide
    // the second.
    working.delayMs = 401;
    working.encryption = "12345G";
    EXPECT_EQ(fieldErrorsOf(working),
              (SettingsEditor::FieldErrors{{"Delay", "must be 0 to 400"},
                                           {"Encryption", "must be exactly 6 hex digits"}}));
    // The limit itself is accepted, and so are hex digits in lower case.
    working.delayMs = 400;
    working.encryption = "abcdef";
    EXPECT_TRUE(fieldErrorsOf(working).empty());
}

TEST(FieldChecks, UnitNames)
{
    // The shortest and longest accepted names, 1 and 15 characters, and one with a hyphen, an
    // underscore and a digit.
    for (const char *name : {"A", "Stage-Left_2", "ABCDEFGHIJKLMNO"})
        EXPECT_TRUE(isValidUnitName(name)) << name;
    // Refused in turn for being empty, for a space, for a 16th character and for a letter outside
    // ASCII; the last is short enough, so its length is not the reason.
    for (const char *name : {"", "Stage Left", "ABCDEFGHIJKLMNOP", "Bühne"})
        EXPECT_FALSE(isValidUnitName(name)) << name;
}

namespace {

// Alpha (8 channels, 470–650 MHz) with channel 1 at 530.000 MHz and Bravo (6 channels,
// 520–698 MHz) with channel 1 at 560.000 MHz, every other channel off: no conflict yet.
UnitInfo quietUnit(const std::string &uuid, UnitSettings settings, std::uint32_t firstKhz)
{
    // Every channel is switched off before channel 1 is filled in below; in the other order
    // channel 1 would end up off as well. The settings are a by-value copy, so the caller's stay
    // as they were.
    for (ChannelSettings &channel : settings.channels)
        channel.channelEnable = false;
    // The values are positional: the frequency in kHz comes first and the channel's on/off state
    // last. The cases below use the same layout.
    settings.channels[0] = {firstKhz, false, true, true};
    return unitInfo(uuid, settings);
}

// One edit of the working copy and the warnings it must lead to. An expected warning that leaves
// out its third value is one that does not refuse the write.
struct WarningCase {
    const char *name;
    bool allUnits;
    std::function<void(WorkingSettings &)> edit;
    std::vector<ReviewWarning> alpha;
    std::vector<ReviewWarning> bravo; // only under all units
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WarningCase. It makes a failure show the case's name instead of a dump of the struct.
void PrintTo(const WarningCase &c, std::ostream *os) { *os << c.name; }

class ReviewWarnings : public ControllerTest, public ::testing::WithParamInterface<WarningCase> {};

} // namespace

TEST_P(ReviewWarnings, NameWhatWouldBeWrongAfterTheWrite)
{
    const WarningCase &c = GetParam();
    start({quietUnit("U1", *unitA().settings, 530000), quietUnit("U2", *unitB().settings, 560000)});
    // The selection decides which units are reviewed. With U1 alone, Bravo gets no review of its
    // own but stays in the roster, so its carrier can still conflict with Alpha's channels.
    controller->selectUnit(c.allUnits ? std::string(kAllUnitsKey) : std::string("U1"));
    controller->editor().update(c.edit);

    const WriteReview review =
        reviewWrite(controller->roster(), controller->editor(), controller->frequencies());
    // Fatal, because the indexing of the units below relies on this count.
    ASSERT_EQ(review.units.size(), c.allUnits ? 2u : 1u);
    const auto expectWarnings = [](const UnitReview &unit,
                                   const std::vector<ReviewWarning> &expected) {
        SCOPED_TRACE(unit.name);
        // An unexpected extra warning fails here, and the loop can index both lists safely. A
        // failed assertion leaves only this lambda, so the other unit is still checked.
        ASSERT_EQ(unit.warnings.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(unit.warnings[i].setting, expected[i].setting);
            EXPECT_EQ(unit.warnings[i].refused, expected[i].refused) << expected[i].setting;
            // A conflict is told in the frequency check's words, naming the other carrier.
            if (expected[i].text.empty())
                EXPECT_FALSE(unit.warnings[i].text.empty());
            else
                EXPECT_NE(unit.warnings[i].text.find(expected[i].text), std::string::npos)
                    << unit.warnings[i].text;
        }
    };
    expectWarnings(review.units[0], c.alpha);
    if (c.allUnits)
        expectWarnings(review.units[1], c.bravo);
}

INSTANTIATE_TEST_SUITE_P(
    WriteReview, ReviewWarnings,
    ::testing::Values(
        WarningCase{"a change that stays clean",
                    false,
                    [](WorkingSettings &w) {
                        // 20 ms is within 0 to 400, and 600.000 MHz is inside Alpha's range, on
                        // the 5 kHz grid and far from both 530.000 and 560.000 MHz.
                        w.delayMs = 20;
                        w.channels[1] = {600000, false, true, true};
                    },
                    {},
                    {}},
        WarningCase{"next to another unit's channel",
                    false,
                    [](WorkingSettings &w) {
                        // 0.100 MHz from Bravo's channel 1 at 560.000 MHz. A conflict only warns;
                        // it does not refuse the write.
                        w.channels[1] = {560100, false, true, true};
                    },
                    {{"Channel 2 conflict", "Bravo ch 1"}},
                    {}},
        WarningCase{"a channel in conflict that is off is no warning",
                    false,
                    [](WorkingSettings &w) {
                        // The same frequency as in the case before, with only the last value, the
                        // on/off state, changed.
                        w.channels[1] = {560100, false, true, false};
                    },
                    {},
                    {}},
        WarningCase{"two channels of the working copy",
                    false,
                    [](WorkingSettings &w) {
                        // 0.200 MHz from Alpha's own channel 1 at 530.000 MHz. Both channels get a
                        // warning, each naming the other.
                        w.channels[1] = {530200, false, true, true};
                    },
                    {{"Channel 1 conflict", "Alpha ch 2"}, {"Channel 2 conflict", "Alpha ch 1"}},
                    {}},
        WarningCase{"outside the unit's range",
                    false,
                    [](WorkingSettings &w) {
                        w.channels[1] = {660000, false, true, true};
                    },
                    {{"Channel 2", "660.000 MHz is outside 470.000\u2013650.000 MHz", true}},
                    {}},
        WarningCase{"off the grid, even while off",
                    false,
                    [](WorkingSettings &w) { w.channels[3].frequency = 600001; },
                    {{"Channel 4", "600.001 MHz is not on the 5 kHz grid", true}},
                    {}},
        WarningCase{"beyond a unit's channel count",
                    true,
                    [](WorkingSettings &w) {
                        w.channels[0].channelEnable = false;
                        // Channel 7 exists on Alpha but not on Bravo's 6 channels. Bravo's text
                        // says "enabled" for it and not for channel 8, which is off.
                        w.channels[6] = {600000, false, true, true};
                    },
                    {},
                    {{"Channel 7", "enabled, not written: the unit has 6 channels"},
                     {"Channel 8", "not written: the unit has 6 channels"}}},
        WarningCase{"each unit has its own warnings",
                    true,
                    [](WorkingSettings &w) {
                        // Off, so that the units share no carrier.
                        w.channels[0] = {510000, false, true, false}; // below Bravo's range
                        // One working copy is held against each unit's own range: 660.000 MHz fits
                        // Bravo's 520 to 698 but not Alpha's 470 to 650, while 510.000 MHz above
                        // is the reverse. Being off does not spare a channel this check.
                        w.channels[1] = {660000, false, true, false}; // above Alpha's range
                    },
                    {{"Channel 2", "660.000 MHz is outside 470.000\u2013650.000 MHz", true}},
                    {{"Channel 1", "510.000 MHz is outside 520.000\u2013698.000 MHz", true},
                     {"Channel 7", "not written: the unit has 6 channels"},
                     {"Channel 8", "not written: the unit has 6 channels"}}}));

TEST(WriteReview, RowsListEachUnitsChangesThenWhatItRefusesThenItsWarningsAndCopyAsText)
{
    // Built by hand to cover three states: a list with changes, an empty list that becomes "No
    // changes", and no list at all, which becomes "Settings not read yet". Alpha's conflict stands
    // before its refusal here, so the rows must reorder them.
    const WriteReview review{{
        UnitReview{"U1",
                   "Alpha",
                   std::vector<SettingChange>{{"Delay (ms)", "120", "20"}},
                   {{"Channel 3 conflict", "486.100 MHz, 0.100 MHz from this channel"},
                    {"Channel 2", "660.000 MHz is outside 470.000–650.000 MHz", true}}},
        UnitReview{"U2", "Bravo", std::vector<SettingChange>{}, {}},
        UnitReview{"U3", "U3", std::nullopt, {}},
    }};
    EXPECT_TRUE(review.hasRefusals());
    const std::vector<ReviewRow> rows = reviewRows(review);
    EXPECT_EQ(rows, (std::vector<ReviewRow>{
                        {"Alpha", "Delay (ms)", "120", "20", false},
                        {"Alpha", "\u2716 Channel 2", "",
                         "refused: 660.000 MHz is outside 470.000–650.000 MHz", false, true},
                        {"Alpha", "\u26A0 Channel 3 conflict", "",
                         "486.100 MHz, 0.100 MHz from this channel", true},
                        {"Bravo", "No changes", "", "", false},
                        {"U3", "Settings not read yet", "", "", false},
                    }));
    // An empty cell still gets its tab, which keeps the columns aligned in the copied text.
    EXPECT_EQ(reviewRowsText({rows[0], rows[1]}),
              "Unit\tSetting\tNow\tAfter\n"
              "Alpha\tDelay (ms)\t120\t20\n"
              "Alpha\t\u2716 Channel 2\t\trefused: 660.000 MHz is outside 470.000–650.000 MHz\n");
}

TEST(WriteReview, TheRefusalTextNamesEachUnitAndValueAndOnlyCountsBeyondFour)
{
    // A warning that is not a refusal gives no text at all.
    EXPECT_EQ(
        refusedRowsText(reviewRows(WriteReview{{UnitReview{
            "U1", "Alpha", std::vector<SettingChange>{}, {{"Channel 3 conflict", "near"}}}}})),
        "");
    const auto refusing = [](int channels) {
        std::vector<ReviewWarning> refused;
        for (int i = 1; i <= channels; ++i)
            refused.push_back({"Channel " + std::to_string(i), "is outside", true});
        return refused;
    };
    EXPECT_EQ(refusedRowsText(reviewRows(WriteReview{
                  {UnitReview{"U1", "Stage Left", std::vector<SettingChange>{}, refusing(1)}}})),
              "Write is not available: this value would be refused.\n"
              "Stage Left: Channel 1: is outside\n"
              "Change it, then press Write KTL again.");
    // The limit of four counts across units: three lines from Stage Left and one from Stage Right
    // are named, leaving 6 - 4 = 2 to be counted.
    EXPECT_EQ(refusedRowsText(reviewRows(WriteReview{
                  {UnitReview{"U1", "Stage Left", std::vector<SettingChange>{}, refusing(3)},
                   UnitReview{"U2", "Stage Right", std::vector<SettingChange>{}, refusing(3)}}})),
              "Write is not available: 6 values would be refused.\n"
              "Stage Left: Channel 1: is outside\n"
              "Stage Left: Channel 2: is outside\n"
              "Stage Left: Channel 3: is outside\n"
              "Stage Right: Channel 1: is outside\n"
              "and 2 more, in red above.\n"
              "Change them, then press Write KTL again.");
}

TEST_F(ControllerTest, TheReviewRefusesAChoiceOutsideTheLibrarysOptionsForEveryTarget)
{
    start({unitA(), unitB()});
    controller->selectUnit(std::string(kAllUnitsKey));
    controller->editor().update([](WorkingSettings &w) { w.led = "BLINK"; });
    SettingOptions options;
    // Only the LED list is filled in, and the exact list expected below shows that no other
    // setting brings a refusal.
    options.ledOptions = {"OFF", "ON"};

    const WriteReview review =
        reviewWrite(controller->roster(), controller->editor(), controller->frequencies(), options);
    ASSERT_EQ(review.units.size(), 2u);
    for (const UnitReview &unit : review.units) {
        SCOPED_TRACE(unit.name);
        // Plain warnings are filtered out before the comparison, since a working copy for all
        // units can also bring some, such as channels beyond a unit's count.
        std::vector<ReviewWarning> refused;
        for (const ReviewWarning &warning : unit.warnings)
            if (warning.refused)
                refused.push_back(warning);
        EXPECT_EQ(refused, (std::vector<ReviewWarning>{
                               {"Settings", "LED \"BLINK\" is not one of OFF, ON", true}}));
    }
    // Without the library's lists a choice is not checked.
    EXPECT_FALSE(reviewWrite(controller->roster(), controller->editor(), controller->frequencies())
                     .hasRefusals());
}
