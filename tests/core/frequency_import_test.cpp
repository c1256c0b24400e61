/*
 * Checks the way from the text of a frequency list into a unit's channels, and from the channels
 * back to text. An import runs in three steps: the text is parsed, the parsed list is planned
 * against the roster and the working settings, and the plan is applied to the working copy. The
 * roster needs its list and a selection before the planning, because the range that a frequency is
 * held against follows the selected units. Plans are compared whole, so the order of the taken
 * entries and of the messages counts too.
 */
#include "frequency_carriers.h"
#include "frequency_import.h"
#include "sample_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ktl::test {
namespace {

// `file` holds the text of the list itself, not a path. Channels in `taken` count from 0, while
// the messages in `notTaken` count channels and lines from 1.
struct ImportCase {
    const char *what;
    const char *file;
    std::vector<ImportedFrequency> taken;
    std::vector<std::string> notTaken;
};

// One unit tuning 470–542 MHz with four channels, all disabled.
TEST(FrequencyImportTest, EachFrequencyGoesIntoTheChannelOfItsPlaceInTheList)
{
    UnitSettings unit = sampleSettings("Left", 4, 470000, 542000);
    // With every channel off at the start, a channel found on after the import can only have been
    // switched on by it.
    for (ChannelSettings &c : unit.channels)
        c.channelEnable = false;
    const std::vector<ImportCase> cases = {
        {"labels, decimal commas and a header",
         "Name;MHz\nVox;470,125\nDrums;486,000\n",
         {{0, 470125, "Vox"}, {1, 486000, "Drums"}},
         {}},
        {"a refused line leaves its channel, and the labels after it keep theirs",
         "IEM 1;470.125\nIEM 2;600.000\nIEM 3;480.000\n",
         {{0, 470125, "IEM 1"}, {2, 480000, "IEM 3"}},
         {"line 2 (IEM 2): 600.000 MHz is outside 470.000\u2013542.000 MHz; channel 2 is left "
          "as it was"}},
        {"outside the range, either side, and the bounds themselves",
         "469.995\n470.000\n542.000\nIEM 3;542.005\n",
         {{1, 470000, ""}, {2, 542000, ""}},
         {"line 1: 469.995 MHz is outside 470.000\u2013542.000 MHz; channel 1 is left as it was",
          "line 4 (IEM 3): 542.005 MHz is outside 470.000\u2013542.000 MHz; channel 4 is left "
          "as it was"}},
        {"off the 5 kHz grid",
         "470.001\n470.005\n",
         {{1, 470005, ""}},
         {"line 1: 470.001 MHz is not on the 5 kHz grid; channel 1 is left as it was"}},
        {"more than the channels, with an unusable line between, in the list's order",
         "470\n471\n# spare\nStage\n472\n473\n474\n",
         {{0, 470000, ""}, {1, 471000, ""}, {2, 472000, ""}, {3, 473000, ""}},
         {"line 4: no frequency in \"Stage\"",
          "line 7: 474.000 MHz: no channel left, the unit has 4 channels"}},
    };
    for (const ImportCase &c : cases) {
        SCOPED_TRACE(c.what);
        UnitRoster roster(factorySettings());
        roster.applyList(roster.nextListNumber(), {unitInfo("U1", unit)});
        ASSERT_TRUE(roster.select("U1"));
        WorkingSettings working = WorkingSettings::fromUnitSettings(unit);
        const FrequencyImport import =
            planFrequencyImport(parseFrequencyList(c.file), roster, working);
        EXPECT_EQ(import.taken, c.taken);
        EXPECT_EQ(import.notTaken, c.notTaken);

        applyFrequencyImport(import, working);
        for (std::size_t i = 0; i < working.channels.size(); ++i) {
            // Looked up in the expected entries, not in the plan, so applying is checked on its
            // own. A channel without an entry must stay off and keep the unit's frequency.
            const auto filled =
                std::find_if(c.taken.begin(), c.taken.end(),
                             [&](const ImportedFrequency &f) { return f.channel == i; });
            const bool isFilled = filled != c.taken.end();
            EXPECT_EQ(working.channels[i].channelEnable, isFilled) << "channel " << i + 1;
            EXPECT_EQ(working.channels[i].frequency,
                      isFilled ? filled->kHz : unit.channels[i].frequency)
                << "channel " << i + 1;
        }
    }
}

TEST(FrequencyImportTest, UnderAllUnitsTheCommonRangeHolds)
{
    UnitRoster roster(factorySettings());
    // The ranges 470 to 542 and 500 to 600 MHz share only 500 to 542, which is what the message
    // for 480 must name.
    roster.applyList(roster.nextListNumber(),
                     {unitInfo("U1", sampleSettings("Left", 2, 470000, 542000)),
                      unitInfo("U2", sampleSettings("Right", 2, 500000, 600000))});
    ASSERT_TRUE(roster.select("*"));
    // Loaded from the first unit, whose own range would admit 480 MHz; the refusal therefore has
    // to come from the roster's selection.
    const WorkingSettings working =
        WorkingSettings::fromUnitSettings(sampleSettings("Left", 2, 470000, 542000));
    const FrequencyImport import =
        planFrequencyImport(parseFrequencyList("480\n510\n520\n"), roster, working);
    EXPECT_EQ(import.taken, (std::vector<ImportedFrequency>{{1, 510000, ""}}));
    EXPECT_EQ(import.notTaken,
              (std::vector<std::string>{
                  "line 1: 480.000 MHz is outside 500.000\u2013542.000 MHz; channel 1 is left as "
                  "it was",
                  "line 3: 520.000 MHz: no channel left, the units have 2 channels"}));
}

TEST(FrequencyImportTest, TheReportNamesEachLabelWithItsChannel)
{
    FrequencyImport import;
    EXPECT_EQ(frequencyImportReport(import), std::vector<std::string>{"No frequency was taken."});
    import.taken = {{ 0, 470000, "" }};
    EXPECT_EQ(frequencyImportReport(import),
              (std::vector<std::string>{"Took 1 frequency:", "470.000 MHz into channel 1"}));
    import.taken = {{0, 470125, "IEM 1"}, { 2, 480000, "IEM 3" }};
    import.notTaken = {"line 2 (IEM 2): 600.000 MHz is outside 470.000\u2013542.000 MHz; channel "
                       "2 is left as it was"};
    // The "Not taken:" heading comes only with messages to list; the report above, without any,
    // ends after its channels.
    EXPECT_EQ(frequencyImportReport(import),
              (std::vector<std::string>{"Took 2 frequencies:", "IEM 1: 470.125 MHz into channel 1",
                                        "IEM 3: 480.000 MHz into channel 3",
                                        "Not taken:", import.notTaken.front()}));
}

TEST(FrequencyExportTest, WritesTheEnabledEditedChannelsAndReadsBackTheSame)
{
    // The name holds the separator, so splitting a line at its first semicolon would cut the label
    // down to "Left".
    UnitSettings left = sampleSettings("Left; FOH", 3);
    left.channels[0].frequency = 470125;
    // The disabled channel is left out of the text without renumbering the rest: the second line
    // still says "ch 3".
    left.channels[1].channelEnable = false;
    UnitRoster roster(factorySettings());
    roster.applyList(roster.nextListNumber(),
                     {unitInfo("U1", left), unitInfo("U2", sampleSettings("Right", 3))});
    ASSERT_TRUE(roster.select("U1"));
    const WorkingSettings working = WorkingSettings::fromUnitSettings(left);

    const std::string text = frequencyExportText(frequencyCarriers(roster, working));
    // The other unit's channels are not the edited unit's, and a label may hold the separator.
    EXPECT_EQ(text, "Left; FOH ch 1;470.125\nLeft; FOH ch 3;606.050\n");
    const FrequencyList back = parseFrequencyList(text);
    EXPECT_TRUE(back.problems.empty());
    EXPECT_EQ(back.frequencies, (std::vector<ListedFrequency>{{470125, "Left; FOH ch 1", 1},
                                                              {606050, "Left; FOH ch 3", 2}}));

    WorkingSettings none = working;
    for (ChannelSettings &c : none.channels)
        c.channelEnable = false;
    EXPECT_EQ(frequencyExportText(frequencyCarriers(roster, none)), "");
}

} // namespace
} // namespace ktl::test
