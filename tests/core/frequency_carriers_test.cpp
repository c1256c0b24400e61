#include "frequency_carriers.h"
#include "frequency_fill.h"
#include "frequency_rules_setting.h"
#include "sample_settings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ktl::test {
namespace {

UnitSettings withFrequencies(const std::string &name, const std::vector<std::uint32_t> &khz)
{
    UnitSettings s = sampleSettings(name, static_cast<int>(khz.size()));
    for (std::size_t i = 0; i < khz.size(); ++i)
        s.channels[i].frequency = khz[i];
    return s;
}

struct RosterCase {
    const char *what;
    std::vector<UnitInfo> units;
    const char *selected; // null: none
    std::vector<FrequencyCarrier> expected;
};

TEST(FrequencyCarriersTest, EditedUnitsTakeTheWorkingCopyAndTheOthersTheirReadSettings)
{
    // The working copy: three channels, the second disabled.
    WorkingSettings working =
        WorkingSettings::fromUnitSettings(withFrequencies("", {500000, 510000, 520000}));
    working.channels[1].channelEnable = false;
    const UnitInfo two = unitInfo("U1", withFrequencies("Left", {600000, 610000}));
    const UnitInfo four =
        unitInfo("U2", withFrequencies("Right", {470000, 480000, 490000, 495000}));
    const UnitInfo unread = unitInfo("U3", std::nullopt);
    const std::vector<RosterCase> cases = {
        {"no unit: the working copy alone",
         {},
         nullptr,
         {{500000, "ch 1", 0, "", 0}, {520000, "ch 3", 2, "", 2}}},
        {"one unit edited, up to its own count; the other as read",
         {two, four},
         "U1",
         {{500000, "Left ch 1", 0, "U1", 0},
          {470000, "Right ch 1", std::nullopt, "U2", 0},
          {480000, "Right ch 2", std::nullopt, "U2", 1},
          {490000, "Right ch 3", std::nullopt, "U2", 2},
          {495000, "Right ch 4", std::nullopt, "U2", 3}}},
        {"all units: the working copy on each",
         {four, two},
         "*",
         {{500000, "Left ch 1", 0, "U1", 0},
          {500000, "Right ch 1", 0, "U2", 0},
          {520000, "Right ch 3", 2, "U2", 2}}},
        {"a unit still being read counts for nothing",
         {two, unread},
         "U1",
         {{500000, "Left ch 1", 0, "U1", 0}}},
        {"the edited unit still being read: the working copy once, under its uuid",
         {two, unread},
         "U3",
         {{500000, "U3 ch 1", 0, "U3", 0},
          {520000, "U3 ch 3", 2, "U3", 2},
          {600000, "Left ch 1", std::nullopt, "U1", 0},
          {610000, "Left ch 2", std::nullopt, "U1", 1}}},
    };
    for (const RosterCase &c : cases) {
        SCOPED_TRACE(c.what);
        UnitRoster roster(sampleSettings());
        roster.applyList(roster.nextListNumber(), c.units);
        if (c.selected) {
            ASSERT_TRUE(roster.select(c.selected));
        }
        EXPECT_EQ(frequencyCarriers(roster, working), c.expected);
    }
}

TEST(FrequencyCarriersTest, TheReportCountsCarriersAndWordsTheConflictsOfEachChannel)
{
    // Working channels 0 and 1 on two units each; channel 1 is 100 kHz from another unit's.
    const std::vector<FrequencyCarrier> carriers = {{500000, "A ch 1", 0, "A", 0},
                                                    {600000, "A ch 2", 1, "A", 1},
                                                    {500000, "B ch 1", 0, "B", 0},
                                                    {600100, "C ch 1", std::nullopt, "C", 0},
                                                    {700000, "C ch 2", std::nullopt, "C", 1}};
    const FrequencyRules spacingOnly{350, 0, 0, 0};
    const FrequencyReport report = checkCarriers(carriers, 3, spacingOnly);
    EXPECT_EQ(report.carrierCount, 5u);
    EXPECT_EQ(report.carriersInConflict, 4u);
    ASSERT_EQ(report.channelConflicts.size(), 3u);
    EXPECT_EQ(
        report.channelConflicts[0],
        (std::vector<std::string>{"A ch 1: 500.000 MHz, 0.000 MHz from this channel (B ch 1)",
                                  "B ch 1: 500.000 MHz, 0.000 MHz from this channel (A ch 1)"}));
    EXPECT_EQ(report.channelConflicts[1],
              (std::vector<std::string>{"600.100 MHz, 0.100 MHz from this channel (C ch 1)"}));
    EXPECT_TRUE(report.channelConflicts[2].empty());
    // Every carrier's own conflicts, a unit's channel that is not edited included.
    ASSERT_EQ(report.carrierConflicts.size(), 5u);
    EXPECT_EQ(report.carrierConflicts[3],
              (std::vector<std::string>{"600.000 MHz, 0.100 MHz from this channel (A ch 2)"}));
    EXPECT_TRUE(report.carrierConflicts[4].empty());
    EXPECT_EQ(frequencyReportLine(report), "Frequency check: 4 channels in conflict");

    // A long list is cut short and says how much is left out.
    std::vector<FrequencyCarrier> crowd;
    for (std::uint32_t i = 0; i < 20; ++i)
        crowd.push_back(
            {500000 + 10 * i, "ch", i == 0 ? std::optional<std::size_t>(0) : std::nullopt, "A", i});
    const FrequencyReport crowded = checkCarriers(crowd, 1, spacingOnly);
    ASSERT_EQ(crowded.channelConflicts[0].size(), kConflictLinesPerChannel + 1);
    EXPECT_EQ(crowded.channelConflicts[0].back(),
              "and " + std::to_string(19 - kConflictLinesPerChannel) + " more");
    EXPECT_EQ(crowded.carrierConflicts[0], crowded.channelConflicts[0]);
}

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
        FrequencyReport report;
        report.carrierCount = c.carriers;
        report.carriersInConflict = c.inConflict;
        EXPECT_EQ(frequencyReportLine(report), c.line);
    }
}

TEST(FrequencyFillTest, FillsTheEditedChannelsAroundTheOthersWithinTheRange)
{
    UnitRoster roster(sampleSettings());
    roster.applyList(roster.nextListNumber(),
                     {unitInfo("U1", withFrequencies("Left", {606000, 606025, 606050})),
                      unitInfo("U2", withFrequencies("Right", {478000, 486000}))});
    ASSERT_TRUE(roster.select("U1"));
    WorkingSettings working = WorkingSettings::fromUnitSettings(*roster.unit("U1")->settings);
    working.channels[1].channelEnable = false; // keeps its frequency

    const FrequencyFill fill = planFrequencyFill(roster, working, FrequencyRules{});
    EXPECT_EQ(fill.channels, (std::vector<std::size_t>{0, 2}));
    ASSERT_EQ(fill.found.size(), 2u);
    EXPECT_EQ(fill.lowKhz, 470000u);
    EXPECT_EQ(fill.highKhz, 698000u);
    applyFrequencyFill(fill, working);
    EXPECT_EQ(working.channels[1].frequency, 606025u);
    const std::vector<std::uint32_t> all = {working.channels[0].frequency,
                                            working.channels[2].frequency, 478000, 486000};
    EXPECT_TRUE(checkFrequencies(all, FrequencyRules{}).empty());
    for (std::uint32_t f : fill.found)
        EXPECT_EQ(f % kFillStepKhz, 0u);
    EXPECT_EQ(frequencyFillMessage(fill), "Placed 2 clean frequencies.");
    // The same question, the same answer.
    EXPECT_EQ(planFrequencyFill(roster, working, FrequencyRules{}).found.size(), 2u);
}

TEST(FrequencyFillTest, TheMessageSaysHowManyWerePlaced)
{
    const struct {
        std::size_t asked, placed;
        const char *message;
    } cases[] = {
        {6, 6, "Placed 6 clean frequencies."},
        {1, 1, "Placed 1 clean frequency."},
        {6, 4,
         "Placed 4 of 6 frequencies: no more clean frequencies fit in "
         "470.000\u2013542.000 MHz."},
        {0, 0, "No enabled channels to place frequencies on."},
    };
    for (const auto &c : cases) {
        FrequencyFill fill;
        fill.channels.resize(c.asked);
        fill.found.resize(c.placed);
        fill.lowKhz = 470000;
        fill.highKhz = 542000;
        EXPECT_EQ(frequencyFillMessage(fill), c.message);
    }
}

TEST(FrequencyRulesSettingTest, AnnouncesAChangeOnlyWhenTheRulesChange)
{
    FrequencyRulesSetting setting;
    EXPECT_EQ(setting.rules(), FrequencyRules{});
    QSignalSpy changed(&setting, &ChangeNotifier::changed);
    setting.setRules(FrequencyRules{});
    EXPECT_EQ(changed.count(), 0);
    setting.setRules({200, 0, 50, 50});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(setting.rules(), (FrequencyRules{200, 0, 50, 50}));
}

} // namespace
} // namespace ktl::test
