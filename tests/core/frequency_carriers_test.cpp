/*
 * Checks the path from a roster of units and a working copy of settings to the frequencies on the
 * air, their conflicts, and a proposed set of clean ones. A roster takes a unit list and then a
 * selection; frequencyCarriers turns it and the working copy into a list of carriers, which
 * checkCarriers weighs into a report and planFrequencyFill uses to place new frequencies. A plan
 * changes the working copy through applyFrequencyFill, so carriers have to be gathered again
 * before the result is checked. The tests build their own rosters and share no state. The last two
 * cover the settings objects that hold the rules and the inputs read from files, and when these
 * announce a change.
 */
#include "frequency_carriers.h"
#include "frequency_fill.h"
#include "frequency_rules_setting.h"
#include "sample_settings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace ktl::test {
namespace {

// Gives a unit one channel per entry of khz, so the length of the list is also the unit's channel
// count. Everything but the name and the frequencies is as sampleSettings leaves it.
UnitSettings withFrequencies(const std::string &name, const std::vector<std::uint32_t> &khz)
{
    UnitSettings s = sampleSettings(name, static_cast<int>(khz.size()));
    // The sample has just been made with khz.size() channels, which keeps this index in range on
    // both sides.
    for (std::size_t i = 0; i < khz.size(); ++i)
        s.channels[i].frequency = khz[i];
    return s;
}

// One roster and selection, with the carriers expected from them. The comparison is of whole
// lists, so the order of expected counts as well as its content.
struct RosterCase {
    const char *what;
    std::vector<UnitInfo> units;
    const char *selected; // null: none
    std::vector<TunedChannel> expected;
};

TEST(FrequencyCarriersTest, EditedUnitsTakeTheWorkingCopyAndTheOthersTheirReadSettings)
{
    // The working copy: three channels, the second disabled.
    WorkingSettings working =
        WorkingSettings::fromUnitSettings(withFrequencies("", {500000, 510000, 520000}));
    // 510.000 MHz is therefore expected nowhere below: a disabled channel is no carrier, on
    // whichever unit the working copy lands.
    working.channels[1].channelEnable = false;
    const UnitInfo two = unitInfo("U1", withFrequencies("Left", {600000, 610000}));
    // One channel more than the working copy has. When all units are edited its fourth channel has
    // no working row and drops out, while as an unedited unit it shows all four.
    const UnitInfo four =
        unitInfo("U2", withFrequencies("Right", {470000, 480000, 490000, 495000}));
    // Without settings there is neither a name nor a channel count, so when this unit is edited
    // its labels fall back to the uuid and the working copy is not cut to a count.
    const UnitInfo unread = unitInfo("U3", std::nullopt);
    // The last two values of a carrier are the channel's index on its unit and the index of the
    // working row behind it; the latter is nullopt on a unit that is not being edited. Edited
    // units come first, even when listed later, as U3 is in the last case. Under "*" the units are
    // listed U2, U1 and expected U1, U2, so the result does not follow the listing order.
    const std::vector<RosterCase> cases = {
        {"no unit: the working copy alone",
         {},
         nullptr,
         {{500000, "ch 1", "", 0, 0}, {520000, "ch 3", "", 2, 2}}},
        {"one unit edited, up to its own count; the other as read",
         {two, four},
         "U1",
         {{500000, "Left ch 1", "U1", 0, 0},
          {470000, "Right ch 1", "U2", 0, std::nullopt},
          {480000, "Right ch 2", "U2", 1, std::nullopt},
          {490000, "Right ch 3", "U2", 2, std::nullopt},
          {495000, "Right ch 4", "U2", 3, std::nullopt}}},
        {"all units: the working copy on each",
         {four, two},
         "*",
         {{500000, "Left ch 1", "U1", 0, 0},
          {500000, "Right ch 1", "U2", 0, 0},
          {520000, "Right ch 3", "U2", 2, 2}}},
        {"a unit still being read counts for nothing",
         {two, unread},
         "U1",
         {{500000, "Left ch 1", "U1", 0, 0}}},
        {"the edited unit still being read: the working copy once, under its uuid",
         {two, unread},
         "U3",
         {{500000, "U3 ch 1", "U3", 0, 0},
          {520000, "U3 ch 3", "U3", 2, 2},
          {600000, "Left ch 1", "U1", 0, std::nullopt},
          {610000, "Left ch 2", "U1", 1, std::nullopt}}},
    };
    // A new roster for each case keeps one case's selection from reaching the next.
    for (const RosterCase &c : cases) {
        SCOPED_TRACE(c.what);
        UnitRoster roster(sampleSettings());
        roster.applyList(roster.nextListNumber(), c.units);
        if (c.selected) {
            ASSERT_TRUE(roster.select(c.selected));
        }
        // The roster is passed even with no unit in it; the working copy then stands alone, with
        // labels that name no unit.
        EXPECT_EQ(frequencyCarriers(roster, working), c.expected);
    }
}

// With separateUnits set, two units on the same frequency are two transmitters 0 kHz apart, and so
// they clash with each other.
TEST(FrequencyCarriersTest, WithSeparateUnitsTheReportCountsEveryUnitsChannelAsACarrier)
{
    // Working channels 0 and 1 on two units each; channel 1 is 100 kHz from another unit's.
    const std::vector<TunedChannel> carriers = {{500000, "A ch 1", "A", 0, 0},
                                                {600000, "A ch 2", "A", 1, 1},
                                                {500000, "B ch 1", "B", 0, 0},
                                                {600100, "C ch 1", "C", 0, std::nullopt},
                                                {700000, "C ch 2", "C", 1, std::nullopt}};
    // 350 is the least spacing in kHz; the zeros leave the product rules out, so each conflict
    // below comes from distance alone.
    const FrequencyRules spacingOnly{350, 0, 0, 0, true};
    const FrequencyReport report = checkCarriers(carriers, 3, spacingOnly);
    EXPECT_EQ(report.carrierCount, 5u);
    // A ch 1 and B ch 1 clash as twins on 500.000, and A ch 2 and C ch 1 are 100 kHz apart, which
    // makes four. C ch 2 at 700.000 has nothing near it.
    EXPECT_EQ(report.carriersInConflict, 4u);
    ASSERT_EQ(report.channelConflicts.size(), 3u);
    // Two units carry working row 0, so each line opens with the channel it is about. Row 1 below
    // has one carrier, and its line goes without that prefix.
    EXPECT_EQ(
        report.channelConflicts[0],
        (std::vector<std::string>{"A ch 1: 500.000 MHz, 0.000 MHz from this channel (B ch 1)",
                                  "B ch 1: 500.000 MHz, 0.000 MHz from this channel (A ch 1)"}));
    EXPECT_EQ(report.channelConflicts[1],
              (std::vector<std::string>{"600.100 MHz, 0.100 MHz from this channel (C ch 1)"}));
    // No carrier points at row 2. The report still has a list for it, because the row count of 3
    // is passed in and not worked out from the carriers.
    EXPECT_TRUE(report.channelConflicts[2].empty());
    // Every carrier's own conflicts, a unit's channel that is not edited included.
    ASSERT_EQ(report.carrierConflicts.size(), 5u);
    // carrierConflicts follows the order of the carriers passed in, so index 3 is C ch 1, which
    // has no working row and appears in no list of channelConflicts.
    EXPECT_EQ(report.carrierConflicts[3],
              (std::vector<std::string>{"600.000 MHz, 0.100 MHz from this channel (A ch 2)"}));
    EXPECT_TRUE(report.carrierConflicts[4].empty());
    EXPECT_EQ(frequencyReportLine(report), "Frequency check: 4 channels in conflict");

    // A long list is cut short and says how much is left out.
    std::vector<TunedChannel> crowd;
    // Twenty carriers from 500.000 to 500.190 MHz, all within 350 kHz of the first, give carrier 0
    // nineteen conflicts. It alone has a working row, so channelConflicts has a single list.
    for (std::uint32_t i = 0; i < 20; ++i)
        crowd.push_back(
            {500000 + 10 * i, "ch", "A", i, i == 0 ? std::optional<std::size_t>(0) : std::nullopt});
    const FrequencyReport crowded = checkCarriers(crowd, 1, spacingOnly);
    // The extra line is the closing one that says how many are left out; it comes on top of the
    // limit.
    ASSERT_EQ(crowded.channelConflicts[0].size(), kConflictLinesPerChannel + 1);
    EXPECT_EQ(crowded.channelConflicts[0].back(),
              "and " + std::to_string(19 - kConflictLinesPerChannel) + " more");
    // The same cut applies to the list per carrier, and with one carrier on the row the two lists
    // are equal.
    EXPECT_EQ(crowded.carrierConflicts[0], crowded.channelConflicts[0]);
}

// The shared rule: carriers on one frequency from different units are a single transmitter, so
// they do not clash with one another, yet each is still counted and reported as a channel.
TEST(FrequencyCarriersTest, ChannelsOfUnitsOnOneFrequencyAreOneCarrierNamedByAllOfThem)
{
    // A and B share working channel 1 (500.000); C's channel 1 is 100 kHz from their channel 2,
    // and D listens to that same transmitter.
    const std::vector<TunedChannel> carriers = {{500000, "A ch 1", "A", 0, 0},
                                                {600000, "A ch 2", "A", 1, 1},
                                                {500000, "B ch 1", "B", 0, 0},
                                                {600000, "B ch 2", "B", 1, 1},
                                                {600100, "C ch 1", "C", 0, std::nullopt},
                                                {600000, "D ch 4", "D", 3, std::nullopt}};
    // The fifth rule value is left out, which means units share their transmitters.
    const FrequencyReport report = checkCarriers(carriers, 3, {350, 0, 0, 0});
    EXPECT_EQ(report.carrierCount, 6u);
    // Every channel on the transmitter in conflict, and the one beside it.
    EXPECT_EQ(report.carriersInConflict, 4u);
    // A ch 2, B ch 2 and D ch 4 are all on 600.000 MHz and so have the same single neighbour, C ch
    // 1 at 600.100. With C ch 1 itself that makes the four in conflict.
    const std::vector<std::string> nearC = {"600.100 MHz, 0.100 MHz from this channel (C ch 1)"};
    EXPECT_TRUE(report.channelConflicts[0].empty());
    EXPECT_EQ(report.channelConflicts[1], nearC);
    EXPECT_TRUE(report.channelConflicts[2].empty());
    ASSERT_EQ(report.carrierConflicts.size(), 6u);
    for (std::size_t i : {1u, 3u, 5u})
        EXPECT_EQ(report.carrierConflicts[i], nearC) << i;
    // Seen from C, the three channels on 600.000 MHz are one conflict and one line, with their
    // labels joined in the order of the carriers.
    EXPECT_EQ(report.carrierConflicts[4],
              (std::vector<std::string>{
                  "600.000 MHz, 0.100 MHz from this channel (A ch 2, B ch 2, D ch 4)"}));
    EXPECT_TRUE(report.carrierConflicts[0].empty());

    // Products are formed between transmitters: two units on 478 are no f1 + f2 − f3 of their
    // own, as they are when each unit has its own transmitter.
    const std::vector<TunedChannel> twins = {{478000, "A ch 1", "A", 0, 0},
                                             {478000, "B ch 1", "B", 0, 0},
                                             {486000, "C ch 1", "C", 0, std::nullopt},
                                             {470000, "C ch 2", "C", 1, std::nullopt}};
    // Only the three-carrier rule is on, with a margin of 50 kHz. 2 × 478 − 486 is 470 as well,
    // but as a product of two transmitters it does not count under these rules.
    const FrequencyRules threeCarrierOnly{0, 0, 0, 50};
    // Shared, the transmitters are 478, 486 and 470. 486 + 470 − 478 gives 478, but the carrier it
    // would hit is one of its own three terms, so nothing is in conflict.
    EXPECT_EQ(checkCarriers(twins, 1, threeCarrierOnly).carriersInConflict, 0u);
    FrequencyRules separate = threeCarrierOnly;
    separate.separateUnits = true;
    // Now A and B are two terms: 478 + 478 − 486 hits 470, 478 + 478 − 470 hits 486, and 486 + 470
    // less one unit's 478 hits the other unit's 478. All four are in conflict.
    const FrequencyReport apart = checkCarriers(twins, 1, separate);
    EXPECT_EQ(apart.carriersInConflict, 4u); // 486 is 478 + 478 − 470 too
    EXPECT_EQ(apart.carrierConflicts[3],
              (std::vector<std::string>{"478.000 + 478.000 \u2212 486.000 = 470.000 MHz, 0.000 "
                                        "MHz from this channel (A ch 1, B ch 1, C ch 1)"}));
}

// Excluded ranges, scanned ranges and other systems' frequencies can each put a unit's channel in
// conflict, but they are never counted or reported as carriers themselves.
TEST(FrequencyCarriersTest, WhatIsOnTheAirIsWeighedBesideTheChannels)
{
    // Working channels 1-4: inside an excluded range, inside a scan's room, 100 kHz from another
    // system, clean; unit B, not edited, clean. The other systems are 100 kHz apart, which is
    // none of the units' business.
    const std::vector<TunedChannel> carriers = {{484000, "A ch 1", "A", 0, 0},
                                                {500100, "A ch 2", "A", 1, 1},
                                                {520100, "A ch 3", "A", 2, 2},
                                                {560000, "A ch 4", "A", 3, 3},
                                                {580000, "B ch 1", "B", 0, std::nullopt}};
    // One input for each of the first three channels: 484.000 is within 482–488, 500.100 is within
    // 499.651–500.349, and 520.100 is 100 kHz from 520.000. The second scanned range and the pair
    // at 530 MHz touch no channel.
    AirContext air;
    air.excluded = {{482000, 488000}};
    air.scanned = {{499651, 500349}, {500651, 501349}};
    air.otherKhz = {520000, 530000, 530100};
    const FrequencyRules spacingOnly{350, 0, 0, 0};
    // No two of these channels share a frequency, so whether units share transmitters must make no
    // difference to the report.
    for (const bool separate : {false, true}) {
        SCOPED_TRACE(separate);
        FrequencyRules rules = spacingOnly;
        rules.separateUnits = separate;
        const FrequencyReport report = checkCarriers(carriers, 4, rules, air);
        // Five, although three other systems are on the air too: the count covers the units'
        // channels alone.
        EXPECT_EQ(report.carrierCount, 5u);
        EXPECT_EQ(report.carriersInConflict, 3u);
        EXPECT_EQ(report.channelConflicts[0],
                  (std::vector<std::string>{"inside the excluded range 482.000\u2013488.000 MHz"}));
        EXPECT_EQ(
            report.channelConflicts[1],
            (std::vector<std::string>{"inside 499.651\u2013500.349 MHz, kept clear of a signal "
                                      "the scan found"}));
        EXPECT_EQ(
            report.channelConflicts[2],
            (std::vector<std::string>{"520.000 MHz, 0.100 MHz from this channel (other system)"}));
        EXPECT_TRUE(report.channelConflicts[3].empty());
    }
    // Without them the same channels are clean.
    EXPECT_EQ(checkCarriers(carriers, 4, spacingOnly).carriersInConflict, 0u);
}

// TV channels are weighed through the same AirContext as excluded ranges, and a carrier that lies
// in both gets one line, not two.
TEST(FrequencyCarriersTest, AChannelInsideAnExcludedTvChannelMustMove)
{
    // The channel's ends are inside it; an excluded range that holds the carrier too is named
    // instead, as it was given by frequency.
    const std::vector<TunedChannel> carriers = {{470000, "A ch 1", "A", 0, 0},
                                                {486000, "A ch 2", "A", 1, 1},
                                                {492000, "A ch 3", "A", 2, 2},
                                                {494350, "A ch 4", "A", 3, 3}};
    AirContext air;
    // These three are 470–478, 478–486 and 486–494 MHz, so neighbours share an end.
    air.tv = tvChannels(TvRegion::Eu, {21, 22, 23});
    air.excluded = {{491000, 493000}};
    const FrequencyReport report = checkCarriers(carriers, 4, {350, 0, 0, 0}, air);
    EXPECT_EQ(report.carriersInConflict, 3u);
    using Lines = std::vector<std::string>;
    EXPECT_EQ(report.channelConflicts[0],
              (Lines{"inside TV channel 21 (470.000\u2013478.000 MHz)"}));
    // 486.000 MHz is the upper end of channel 22 and the lower end of channel 23. It gets one
    // line, which names the lower of the two.
    EXPECT_EQ(report.channelConflicts[1],
              (Lines{"inside TV channel 22 (478.000\u2013486.000 MHz)"}));
    // 492.000 MHz is inside channel 23 as well, but the line names the excluded range.
    EXPECT_EQ(report.channelConflicts[2],
              (Lines{"inside the excluded range 491.000\u2013493.000 MHz"}));
    EXPECT_TRUE(report.channelConflicts[3].empty()); // 494.350: past channel 23's 494.000
}

// A repeat is two channels of the same unit on one frequency. The later one is reported, whether
// or not units share transmitters, and the earlier one is left alone.
TEST(FrequencyCarriersTest, AUnitsChannelOnTheFrequencyOfAnEarlierOneIsARepeat)
{
    // Working channels 1 and 3 on one frequency, on one unit or on two edited together.
    const std::vector<TunedChannel> one = {{500000, "A ch 1", "A", 0, 0},
                                           {550000, "A ch 2", "A", 1, 1},
                                           {500000, "A ch 3", "A", 2, 2}};
    std::vector<TunedChannel> two = one;
    // The loop walks one while adding to two, so the vector being read never grows. B's copies
    // keep the working rows of A's, as when both units are edited together.
    for (const TunedChannel &c : one)
        two.push_back({c.kHz, "B" + c.label.substr(1), "B", c.channel, c.workingChannel});
    const std::string repeat = "Channel 3 repeats channel 1's frequency";
    // The counts are of carriers: A ch 3 alone, then A ch 3 and B ch 3, and with separate units
    // all six, since each channel, 550.000 MHz included, also has a twin on the other unit. The
    // cases hold references, so one and two have to outlive this table.
    const struct {
        const char *what;
        const std::vector<TunedChannel> &carriers;
        bool separate;
        std::size_t inConflict;
        std::vector<std::string> channel3;
    } cases[] = {
        {"one unit", one, false, 1, {repeat}},
        {"one unit, separate units", one, true, 1, {repeat}},
        {"two units sharing the table: the row once", two, false, 2, {repeat}},
        {"two units, separate: each unit's line, and the twins",
         two,
         true,
         6,
         {"A ch 3: " + repeat, "A ch 3: 500.000 MHz, 0.000 MHz from this channel (B ch 1, B ch 3)",
          "B ch 3: " + repeat,
          "B ch 3: 500.000 MHz, 0.000 MHz from this channel (A ch 1, A ch 3)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const FrequencyReport report = checkCarriers(c.carriers, 3, {350, 0, 0, 0, c.separate});
        EXPECT_EQ(report.carriersInConflict, c.inConflict);
        // Index 2 is channel 3. In the last case a unit's line about its twins names the other
        // unit's channels 1 and 3 but not its own channel 1, which the repeat line already covers.
        EXPECT_EQ(report.channelConflicts[2], c.channel3);
        // The earlier channel is not in conflict for the repeat.
        if (!c.separate || c.carriers.size() == 3) {
            // Two separate units are left out of this check, because channel 1 then clashes with
            // the other unit's channels on 500.000 MHz.
            EXPECT_TRUE(report.channelConflicts[0].empty());
            EXPECT_TRUE(report.carrierConflicts[0].empty());
        }
        // The repeat comes first in the list, ahead of any line about spacing.
        EXPECT_EQ(report.carrierConflicts[2].front(), repeat);
    }
}

// Covers the three wordings of the line: conflicts found, none found, and nothing to check, with
// one channel in the singular.
TEST(FrequencyCarriersTest, TheLineSaysHowManyChannelsAreInConflictOrChecked)
{
    const struct {
        std::size_t carriers, inConflict;
        const char *line;
    } cases[] = {
        {12, 0, "Frequency check: no conflicts among 12 channels"},
        {1, 0, "Frequency check: no conflicts among 1 channel"},
        {0, 0, "Frequency check: no enabled channels"},
        {12, 3, "Frequency check: 3 channels in conflict"},
        {12, 1, "Frequency check: 1 channel in conflict"},
    };
    for (const auto &c : cases) {
        // The two counts are filled in by hand and no carriers are checked, so the line can be
        // tested on counts that do not need a matching set of frequencies.
        FrequencyReport report;
        report.carrierCount = c.carriers;
        report.carriersInConflict = c.inConflict;
        EXPECT_EQ(frequencyReportLine(report), c.line);
    }
}

TEST(FrequencyFillTest, FillsTheEditedChannelsAroundTheOthersWithinTheRange)
{
    // U1's channels are 25 kHz apart and U2 stays as read, so the new frequencies have to be clean
    // beside 478.000 and 486.000 as well as beside each other.
    UnitRoster roster(sampleSettings());
    roster.applyList(roster.nextListNumber(),
                     {unitInfo("U1", withFrequencies("Left", {606000, 606025, 606050})),
                      unitInfo("U2", withFrequencies("Right", {478000, 486000}))});
    ASSERT_TRUE(roster.select("U1"));
    WorkingSettings working = WorkingSettings::fromUnitSettings(*roster.unit("U1")->settings);
    working.channels[1].channelEnable = false; // keeps its frequency

    const FrequencyFill fill =
        planFrequencyFill(roster, working, frequencyCarriers(roster, working), FrequencyRules{});
    // The plan names the channels it may change by index. The disabled one is skipped, and
    // found[i] belongs to channels[i], so found[1] goes to channel 3.
    EXPECT_EQ(fill.channels, (std::vector<std::size_t>{0, 2}));
    ASSERT_EQ(fill.found.size(), 2u);
    // No range was asked for, so the plan reports the limits it searched within by itself.
    EXPECT_EQ(fill.lowKhz, 470000u);
    EXPECT_EQ(fill.highKhz, 698000u);
    applyFrequencyFill(fill, working);
    EXPECT_EQ(working.channels[1].frequency, 606025u);
    // What is on the air afterwards: the two new frequencies and U2's two. The disabled channel's
    // 606.025 is no carrier and is left out.
    const std::vector<std::uint32_t> all = {working.channels[0].frequency,
                                            working.channels[2].frequency, 478000, 486000};
    EXPECT_TRUE(checkFrequencies(all, FrequencyRules{}).empty());
    // New frequencies are whole multiples of the fill step, so they lie on one grid however the
    // old ones were placed.
    for (std::uint32_t f : fill.found)
        EXPECT_EQ(f % kFillStepKhz, 0u);
    EXPECT_EQ(frequencyFillMessage(fill), "Placed 2 clean frequencies.");
    // The same question, the same answer.
    EXPECT_EQ(
        planFrequencyFill(roster, working, frequencyCarriers(roster, working), FrequencyRules{})
            .found.size(),
        2u);
}

TEST(FrequencyFillTest, UnderAllUnitsTheFillAndTheCheckAgreeUnderEitherRule)
{
    // Both units' channels crowded together and onto each other.
    UnitRoster roster(sampleSettings());
    // U1 and U2 have identical tables; U3 has two channels against the table's four, so it takes
    // only the first two rows.
    roster.applyList(roster.nextListNumber(),
                     {unitInfo("U1", withFrequencies("Left", {606000, 606025, 606050, 606075})),
                      unitInfo("U2", withFrequencies("Right", {606000, 606025, 606050, 606075})),
                      unitInfo("U3", withFrequencies("Side", {478000, 486000}))});
    ASSERT_TRUE(roster.select(kAllUnitsKey));
    const WorkingSettings before = WorkingSettings::fromUnitSettings(*roster.unit("U1")->settings);
    const std::size_t count = before.channels.size();

    // Shared: the table is one set of transmitters, placed clean once for every unit.
    WorkingSettings working = before;
    // The carriers passed in are of the state before the fill. After it is applied they are
    // gathered again for the report, or that would describe the old frequencies.
    const FrequencyFill fill =
        planFrequencyFill(roster, working, frequencyCarriers(roster, working), FrequencyRules{});
    ASSERT_EQ(fill.found.size(), 4u);
    applyFrequencyFill(fill, working);
    EXPECT_EQ(frequencyFillMessage(fill), "Placed 4 clean frequencies.");
    const FrequencyReport after =
        checkCarriers(frequencyCarriers(roster, working), count, FrequencyRules{});
    // Ten is four channels each on U1 and U2 and two on U3; channels that share a transmitter are
    // still counted one by one.
    EXPECT_EQ(frequencyReportLine(after), "Frequency check: no conflicts among 10 channels");

    // Separate: every unit would get the same frequencies, twins that always clash, so nothing
    // is placed and the message says why, as the line does.
    FrequencyRules separate;
    separate.separateUnits = true;
    // Back to the crowded table, so the second rule is tried on the same start and not on
    // frequencies the first fill has already cleaned.
    working = before;
    const FrequencyFill refused =
        planFrequencyFill(roster, working, frequencyCarriers(roster, working), separate);
    EXPECT_TRUE(refused.found.empty());
    EXPECT_EQ(refused.twinUnits, 3u);
    EXPECT_EQ(frequencyFillMessage(refused),
              "No frequencies placed: the 3 units being edited would all get the same "
              "frequencies, and the rules count each unit's channels as separate transmitters, "
              "so every channel would clash with its twin. Edit one unit at a time, or change "
              "that rule under \"Rules\u2026\".");
    // Applying a plan that found nothing has to leave the working copy exactly as it was.
    applyFrequencyFill(refused, working);
    EXPECT_EQ(working, before);
    // The crowded table is still in conflict under this rule, so the empty plan does not come from
    // there being nothing to improve.
    EXPECT_GT(checkCarriers(frequencyCarriers(roster, working), count, separate).carriersInConflict,
              0u);

    // One unit edited at a time, the fill places clean ones under this rule too.
    ASSERT_TRUE(roster.select("U1"));
    const FrequencyFill one =
        planFrequencyFill(roster, working, frequencyCarriers(roster, working), separate);
    ASSERT_EQ(one.found.size(), 4u);
    applyFrequencyFill(one, working);
    const FrequencyReport single =
        checkCarriers(frequencyCarriers(roster, working), count, separate);
    // Only the edited rows are checked, not the total: U2 keeps its channels 25 kHz apart as read,
    // and those go on clashing among themselves.
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_TRUE(single.channelConflicts[i].empty()) << i;
}

// A request narrows the search by a count, a range and what to keep clear of, and the message
// accounts for each kind of limit.
TEST(FrequencyFillTest, ACountARangeExcludedRangesAndOtherSystemsAreKept)
{
    UnitRoster roster(sampleSettings());
    roster.applyList(roster.nextListNumber(),
                     {unitInfo("U1", withFrequencies("Left", {606000, 606025, 606050, 606075}))});
    ASSERT_TRUE(roster.select("U1"));
    const WorkingSettings before = WorkingSettings::fromUnitSettings(*roster.unit("U1")->settings);
    // Asks for three of the four enabled channels. Between 480 and 496 MHz the exclusions and the
    // scan leave roughly 480–482, 488–490, 491–492 and 493–496, with other systems at 489 and 494
    // inside two of those.
    FillRequest request;
    request.count = 3;
    request.range = FrequencyRange{480000, 496000};
    request.excluded = {{482000, 488000}, {490000, 491000}};
    request.otherKhz = {489000, 494000};
    request.scanned = {{492000, 493000}};

    const FrequencyFill fill = planFrequencyFill(roster, before, frequencyCarriers(roster, before),
                                                 FrequencyRules{}, request);
    EXPECT_EQ(fill.channels, (std::vector<std::size_t>{0, 1, 2}));
    ASSERT_EQ(fill.found.size(), 3u);
    WorkingSettings working = before;
    applyFrequencyFill(fill, working);
    EXPECT_EQ(working.channels[3].frequency, 606075u); // past the count: untouched
    // Starting from the other systems' frequencies makes the check below cover the new ones
    // against them too, not just against each other.
    std::vector<std::uint32_t> all = request.otherKhz;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint32_t f = working.channels[i].frequency;
        EXPECT_TRUE(f >= 480000 && f <= 496000) << f;
        for (const FrequencyRange &range : request.excluded)
            EXPECT_FALSE(range.contains(f)) << f;
        EXPECT_FALSE(request.scanned[0].contains(f)) << f;
        all.push_back(f);
    }
    EXPECT_TRUE(checkFrequencies(all, FrequencyRules{}).empty());
    EXPECT_EQ(frequencyFillMessage(fill),
              "Placed 3 clean frequencies. Kept clear of 2 excluded ranges, 1 range of strong "
              "signals from the scan and 2 other systems' frequencies.");

    // A range outside the units' own finds nothing and says where it looked.
    request.range = FrequencyRange{400000, 469000};
    // This range ends at 469 MHz, below the 470 MHz where the units' own range starts, so the two
    // have nothing in common.
    const FrequencyFill none = planFrequencyFill(roster, before, frequencyCarriers(roster, before),
                                                 FrequencyRules{}, request);
    EXPECT_TRUE(none.found.empty());
    request.excluded.clear();
    request.scanned.clear();
    request.otherKhz = {489000};
    // Both ends belong to a range, so this one holds exactly one frequency. With two asked for,
    // one is placed and channel 2 keeps its own.
    request.range = FrequencyRange{480000, 480000};
    request.count = 2;
    // With one other system and one channel kept the message turns to the singular, and the
    // emptied lists are not mentioned.
    EXPECT_EQ(frequencyFillMessage(planFrequencyFill(
                  roster, before, frequencyCarriers(roster, before), FrequencyRules{}, request)),
              "Placed 1 of 2 frequencies: no more clean frequencies fit in "
              "480.000–480.000 MHz. Channel 2 keeps its frequency (606.025 MHz), and the new "
              "ones are clean beside it. Kept clear of 1 other system's frequency.");
}

// The channels a find leaves as they are, past the count or for want of room, are on the air:
// the new frequencies keep clear of them, and the air is never worse than before.
TEST(FrequencyFillTest, ChannelsThatKeepTheirFrequencyAreCarriersTheNewOnesKeepClearOf)
{
    const struct {
        const char *what;
        std::vector<std::uint32_t> khz;
        std::size_t count;
        std::size_t keptFrom; // the channels from this one on keep their frequencies
    } cases[] = {
        // 480.000–481.000 MHz holds fewer than four: the last channel, already in it, stays
        // there, and the others are placed beside it.
        {"no room", {600000, 620500, 655000, 480500}, 4, 3},
        // Channels 3 and 4 are past the count.
        {"past the count", {600000, 620500, 480500, 480850}, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UnitRoster roster(sampleSettings());
        roster.applyList(roster.nextListNumber(),
                         {unitInfo("U1", withFrequencies("Left", c.khz)),
                          unitInfo("U2", withFrequencies("Right", {700000}))});
        ASSERT_TRUE(roster.select("U1"));
        const WorkingSettings before =
            WorkingSettings::fromUnitSettings(*roster.unit("U1")->settings);
        const std::size_t count = before.channels.size();
        // The start must be free of conflicts. Otherwise a conflict after the fill could be an old
        // one and would say nothing about the new frequencies.
        ASSERT_EQ(checkCarriers(frequencyCarriers(roster, before), count, {}).carriersInConflict,
                  0u);
        FillRequest request;
        request.count = c.count;
        request.range = FrequencyRange{480000, 481000};

        const FrequencyFill fill = planFrequencyFill(
            roster, before, frequencyCarriers(roster, before), FrequencyRules{}, request);
        // The new set was used. A plan that sets keptOldSet has placed nothing because its
        // frequencies would not have made things better.
        EXPECT_FALSE(fill.keptOldSet);
        EXPECT_EQ(fill.inConflictBefore, 0u);
        EXPECT_EQ(fill.inConflictAfter, 0u);
        // Consent depends on conflicts that would remain, and there are none here, even when fewer
        // channels were placed than asked for.
        EXPECT_FALSE(frequencyFillNeedsConsent(fill));
        WorkingSettings after = before;
        applyFrequencyFill(fill, after);
        for (std::size_t i = c.keptFrom; i < count; ++i)
            EXPECT_EQ(after.channels[i].frequency, c.khz[i]) << i;
        // Five channels are counted: U1's four, kept ones included, and the one on U2.
        const FrequencyReport report =
            checkCarriers(frequencyCarriers(roster, after), count, FrequencyRules{});
        EXPECT_EQ(frequencyReportLine(report), "Frequency check: no conflicts among 5 channels");
    }
    // The first case's message names the channel that stays.
    UnitRoster roster(sampleSettings());
    // U2 is left out here, and no count is set in the request, so all four enabled channels are
    // asked for.
    roster.applyList(roster.nextListNumber(),
                     {unitInfo("U1", withFrequencies("Left", cases[0].khz))});
    ASSERT_TRUE(roster.select("U1"));
    FillRequest request;
    request.range = FrequencyRange{480000, 481000};
    const WorkingSettings working = WorkingSettings::fromUnitSettings(*roster.unit("U1")->settings);
    const FrequencyFill fill =
        planFrequencyFill(roster, working, frequencyCarriers(roster, working), {}, request);
    ASSERT_EQ(fill.found.size(), 2u);
    EXPECT_EQ(fill.channels, (std::vector<std::size_t>{0, 1, 2, 3}));
    // keptKhz holds the present frequencies of the channels that got none, in channel order. Two
    // found and two kept make up the four in channels, so the kept ones are channels 3 and 4.
    EXPECT_EQ(fill.keptKhz, (std::vector<std::uint32_t>{655000, 480500}));
    EXPECT_EQ(frequencyFillMessage(fill),
              "Placed 2 of 4 frequencies: no more clean frequencies fit in 480.000–481.000 MHz. "
              "Channels 3 and 4 keep their frequencies (655.000, 480.500 MHz), and the new ones "
              "are clean beside them.");
}

// Conflicts the find does not touch (between other units) are left on the air: the result
// counts them before and after, and asks before it is taken.
TEST(FrequencyFillTest, ConflictsLeftAmongOtherUnitsAreCountedBeforeAndAfter)
{
    UnitRoster roster(sampleSettings());
    roster.applyList(roster.nextListNumber(),
                     {unitInfo("U1", withFrequencies("Left", {606000, 606025, 606050})),
                      unitInfo("U2", withFrequencies("Right", {500000, 500100})),
                      unitInfo("U3", withFrequencies("Side", {478000}))});
    ASSERT_TRUE(roster.select("U1"));
    const WorkingSettings before = WorkingSettings::fromUnitSettings(*roster.unit("U1")->settings);
    const FrequencyFill fill =
        planFrequencyFill(roster, before, frequencyCarriers(roster, before), FrequencyRules{});
    ASSERT_EQ(fill.found.size(), 3u);
    // Five before: U1's three at 25 kHz spacing and U2's two at 100 kHz. U1's are cured by the
    // fill, which leaves U2's two; U3 at 478.000 is clean throughout.
    EXPECT_EQ(fill.inConflictBefore, 5u);
    EXPECT_EQ(fill.inConflictAfter, 2u);
    EXPECT_TRUE(frequencyFillNeedsConsent(fill));
    EXPECT_EQ(frequencyFillConflictText(fill),
              "Channels in conflict: 5 now, 2 with the new frequencies. The new frequencies are "
              "clean; the conflicts left are among channels this find does not change.");
    WorkingSettings after = before;
    applyFrequencyFill(fill, after);
    // The figure the plan promised is measured again on the applied settings, so the prediction
    // and the real check cannot drift apart unnoticed.
    EXPECT_EQ(checkCarriers(frequencyCarriers(roster, after), 3, {}).carriersInConflict, 2u);
}

// Plans are put together by hand to reach each wording: all placed, some placed, none placed, old
// set kept, and no channel to place on.
TEST(FrequencyFillTest, TheMessageSaysHowManyWerePlaced)
{
    const struct {
        std::size_t asked, placed;
        bool keptOldSet;
        const char *message;
        const char *conflicts; // with 3 channels in conflict before, 1 after
    } cases[] = {
        {6, 6, false, "Placed 6 clean frequencies.",
         "Channels in conflict: 3 now, 1 with the new frequencies. The new frequencies are "
         "clean; the conflicts left are among channels this find does not change."},
        {1, 1, false, "Placed 1 clean frequency.", "Channels in conflict: 3 now"},
        {6, 4, false,
         "Placed 4 of 6 frequencies: no more clean frequencies fit in 470.000\u2013542.000 MHz. "
         "Channels 5 and 6 keep their frequencies (475.000, 476.000 MHz), and the new ones are "
         "clean beside them.",
         "Channels in conflict: 3 now"},
        {2, 1, false,
         "Placed 1 of 2 frequencies: no more clean frequencies fit in 470.000\u2013542.000 MHz. "
         "Channel 2 keeps its frequency (475.000 MHz), and the new ones are clean beside it.",
         "Channels in conflict: 3 now"},
        {2, 0, false, "No frequencies placed: no clean frequency fits in 470.000\u2013542.000 MHz.",
         ""},
        {2, 0, true,
         "Kept the old frequencies: with the ones found, 1 channel would be in "
         "conflict, 3 now.",
         ""},
        {0, 0, false, "No enabled channels to place frequencies on.", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        FrequencyFill fill;
        for (std::size_t i = 0; i < c.asked; ++i)
            fill.channels.push_back(i);
        // The found frequencies are left at zero, since the messages in this table depend on how
        // many there are and not on their values.
        fill.found.resize(c.placed);
        // The kept channels get 475.000, 476.000 and so on. With four of six placed, i is 4 and 5,
        // which gives the two frequencies named for channels 5 and 6.
        for (std::size_t i = c.placed; i < c.asked; ++i)
            fill.keptKhz.push_back(static_cast<std::uint32_t>(475000 + 1000 * (i - c.placed)));
        fill.lowKhz = 470000;
        fill.highKhz = 542000;
        fill.keptOldSet = c.keptOldSet;
        // The same counts go into every row, also where nothing was placed. Such a row must need
        // no consent although a conflict would remain.
        fill.inConflictBefore = 3;
        fill.inConflictAfter = 1;
        EXPECT_EQ(frequencyFillMessage(fill), c.message);
        // Only the start of the text is compared, over the length of the expected string, so a row
        // can give just its opening words. A row without such text is checked by the consent line
        // alone.
        EXPECT_EQ(frequencyFillConflictText(fill).substr(0, std::strlen(c.conflicts)), c.conflicts);
        EXPECT_EQ(frequencyFillNeedsConsent(fill), *c.conflicts != '\0');
    }
    // A find that lands where the channels are says so, or the user sees nothing change.
    FrequencyFill same;
    same.channels = {0, 1};
    same.found = {478000, 488875};
    // Equal to the number found, which is what brings in the second sentence of the message.
    same.unchanged = 2;
    EXPECT_EQ(frequencyFillMessage(same),
              "Placed 2 clean frequencies. Each is the frequency its channel has now.");
}

// A listener redoes its work on each announcement, so setting the rules to the value they already
// have must stay silent.
TEST(FrequencyRulesSettingTest, AnnouncesAChangeOnlyWhenTheRulesChange)
{
    FrequencyRulesSetting setting;
    EXPECT_EQ(setting.rules(), FrequencyRules{});
    // The spy counts the signal from here on, and the counts below are running totals.
    QSignalSpy changed(&setting, &ChangeNotifier::changed);
    setting.setRules(FrequencyRules{});
    EXPECT_EQ(changed.count(), 0);
    setting.setRules({200, 0, 50, 50});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(setting.rules(), (FrequencyRules{200, 0, 50, 50}));
    // Only the flag differs from the rules set before, and that alone has to count as a change.
    setting.setRules({200, 0, 50, 50, true});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(setting.rules().separateUnits);
}

// The loaders return nullopt on success and otherwise the reason as text. A refused file changes
// nothing and announces nothing.
TEST(AirInputsSettingTest, FilesAreReadOrRefusedWithTheReasonKeepingWhatWasThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a file into the temporary directory and returns its path. The QFile closes as the
    // lambda returns, so the bytes are on disk before a loader opens the path.
    const auto file = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    AirInputsSetting air;
    QSignalSpy changed(&air, &ChangeNotifier::changed);

    EXPECT_EQ(air.loadOtherSystems(file("intercom.csv", "Intercom A;478.200\n490,5\n")),
              std::nullopt);
    // Both forms were read: a name before a semicolon with a decimal point, and a bare number with
    // a decimal comma, where 490,5 becomes 490500 kHz.
    EXPECT_EQ(air.otherKhz(), (std::vector<std::uint32_t>{478200, 490500}));
    EXPECT_EQ(air.otherSource(), "intercom.csv");
    // One bad line refuses the whole file, even though 478.2 on the first line is readable. The
    // reason quotes the first bad line and counts the others.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } lists[] = {
        {"empty.csv", "# nothing yet\n", "it holds no frequency"},
        {"bad.csv", "478.2\nStage\nfoo\n", "line 2: no frequency in \"Stage\" (and 1 more lines)"},
    };
    // Should a file be accepted by mistake, value_or puts "(read)" in place of the reason, which
    // makes the failure easy to understand.
    for (const auto &c : lists)
        EXPECT_EQ(air.loadOtherSystems(file(c.name, c.bytes)).value_or("(read)"), c.reason);
    EXPECT_TRUE(air.loadOtherSystems(dir.filePath("missing.csv")).has_value());
#ifndef Q_OS_WIN
    // A FIFO picked in the window's file dialog is refused at once, never waited on.
    const QString fifo = dir.filePath("fifo.csv");
    // Nothing opens the other end of this FIFO, so a loader that opened it for reading in the
    // usual blocking way would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(air.loadOtherSystems(fifo), "it is not a regular file");
    EXPECT_EQ(air.loadScan(fifo), "it is not a regular file");
#endif
    EXPECT_EQ(air.otherKhz().size(), 2u); // the list there stays
    // One announcement, from intercom.csv. None of the refused files added to it.
    EXPECT_EQ(changed.count(), 1);

    // The scan keeps clear of its strong readings by the spacing rule, beside the user's ranges.
    EXPECT_EQ(air.loadScan(file("hall.csv", "MHz;dBm\n500,000;-60\n501,000;-95\n")), std::nullopt);
    air.addExcluded({{482000, 488000}});
    air.addExcluded({{486000, 489000}});
    // 482–488 and 486–489 overlap and are joined into one range.
    EXPECT_EQ(air.excluded(), (std::vector<FrequencyRange>{{482000, 489000}}));
    // The reading at 500.000 keeps 349 kHz clear on each side, one less than the spacing, because
    // a carrier exactly 350 kHz away is allowed. The one at 501.000 is too weak at −95 dBm.
    EXPECT_EQ(air.rangesToAvoid(350),
              (std::vector<FrequencyRange>{{482000, 489000}, {499651, 500349}}));
    // From 499.651 to 500.349 with both ends counted is 349 + 1 + 349 = 699 kHz, hence 0.699 and
    // not 0.698 MHz.
    EXPECT_EQ(air.scanSummary({470000, 608000}, 350),
              "2 readings, 1 above \u221280.0 dBm; they keep 0.699 MHz of "
              "470.000\u2013608.000 MHz clear");
    // At −100 the reading of −95 dBm counts as well and adds 500.651–501.349. That does not touch
    // the range around 500.000, so the two stay apart.
    air.setScanThresholdDbm(-100);
    EXPECT_EQ(air.rangesToAvoid(350).size(), 3u); // 501 MHz is strong now too
    EXPECT_EQ(air.loadScan(file("none.csv", "MHz;dBm\n")).value_or("(read)"),
              "it holds no reading");
    // The scan from hall.csv is cleared here; the excluded ranges are a separate input and stay.
    air.clearScan();
    air.clearOtherSystems();
    EXPECT_EQ(air.rangesToAvoid(350), air.excluded());
    EXPECT_TRUE(air.otherKhz().empty());
    // Seven in all: the list, the scan, two excluded ranges, the threshold and the two clears. The
    // refused none.csv adds nothing.
    EXPECT_EQ(changed.count(), 7);
}

} // namespace
} // namespace ktl::test
