/*
 * Takes frequencies from a text list into the edited channels and writes them out again. The text
 * is parsed, planned against the roster's selection and then applied to the working copy; what
 * cannot be used comes back as a line of text with its reason. The last test runs the opposite way
 * and parses the exported text again, so that both directions agree on the format.
 */
#include "frequency_import.h"
#include "sample_settings.h"

#include <gtest/gtest.h>

namespace ktl::test {
namespace {

// One list with what must come of it. The file field holds the text itself, not a path.
struct ImportCase {
    const char *what;
    const char *file;
    std::vector<std::uint32_t> kHz; // taken, into channels 1, 2, …
    std::vector<std::string> notTaken;
};

// One unit tuning 470–542 MHz with four channels, all disabled.
TEST(FrequencyImportTest, FillsTheChannelsInOrderWithWhatTheUnitCanTune)
{
    UnitSettings unit = sampleSettings("Left", 4, 470000, 542000);
    // Starting with all channels disabled shows which ones the import enables.
    for (ChannelSettings &c : unit.channels)
        c.channelEnable = false;
    const std::vector<ImportCase> cases = {
        {"labels, decimal commas and a header",
         "Name;MHz\nVox;470,125\nDrums;486,000\n",
         {470125, 486000},
         {}},
        {"outside the range, either side, and the bounds themselves",
         "469.995\n470.000\n542.000\nIEM 3;542.005\n",
         {470000, 542000},
         {"line 1: 469.995 MHz is outside 470.000\u2013542.000 MHz",
          "line 4 (IEM 3): 542.005 MHz is outside 470.000\u2013542.000 MHz"}},
        {"off the 5 kHz grid",
         "470.001\n470.005\n",
         {470005},
         {"line 1: 470.001 MHz is not on the 5 kHz grid"}},
        {"more than the channels, with an unusable line between, in the list's order",
         "470\n471\n# spare\nStage\n472\n473\n474\n",
         {470000, 471000, 472000, 473000},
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
        EXPECT_EQ(import.kHz, c.kHz);
        EXPECT_EQ(import.notTaken, c.notTaken);

        // Enables and tunes the first channels, as many as were taken. The rest must keep both
        // their disabled state and their frequency.
        applyFrequencyImport(import, working);
        for (std::size_t i = 0; i < working.channels.size(); ++i) {
            const bool filled = i < c.kHz.size();
            EXPECT_EQ(working.channels[i].channelEnable, filled) << "channel " << i + 1;
            // The condition also guards the index, since kHz may be shorter than the channel list.
            EXPECT_EQ(working.channels[i].frequency, filled ? c.kHz[i] : unit.channels[i].frequency)
                << "channel " << i + 1;
        }
    }
}

TEST(FrequencyImportTest, UnderAllUnitsTheCommonRangeHolds)
{
    UnitRoster roster(factorySettings());
    roster.applyList(roster.nextListNumber(),
                     {unitInfo("U1", sampleSettings("Left", 2, 470000, 542000)),
                      unitInfo("U2", sampleSettings("Right", 2, 500000, 600000))});
    // A frequency must suit both units: the highest lower bound, 500 MHz, and the lowest upper
    // bound, 542 MHz, give the range in the message.
    ASSERT_TRUE(roster.select("*"));
    const WorkingSettings working =
        WorkingSettings::fromUnitSettings(sampleSettings("Left", 2, 470000, 542000));
    const FrequencyImport import =
        planFrequencyImport(parseFrequencyList("480\n510\n520\n530\n"), roster, working);
    // 480 is refused for its range and uses up no channel, so 510 and 520 fill the two there are
    // and 530, though in range, finds none left.
    EXPECT_EQ(import.kHz, (std::vector<std::uint32_t>{510000, 520000}));
    EXPECT_EQ(import.notTaken,
              (std::vector<std::string>{
                  "line 1: 480.000 MHz is outside 500.000\u2013542.000 MHz",
                  "line 4: 530.000 MHz: no channel left, the units have 2 channels"}));
}

TEST(FrequencyImportTest, TheReportSaysWhatWasTakenAndWhatNot)
{
    FrequencyImport import;
    // An empty plan still gives a line, so the user is not left without an answer.
    EXPECT_EQ(frequencyImportReport(import), std::vector<std::string>{"No frequency was taken."});
    import.kHz = {470000};
    EXPECT_EQ(frequencyImportReport(import),
              std::vector<std::string>{"Took 1 frequency into channel 1."});
    import.kHz = {470000, 471000, 472000};
    import.notTaken = {"line 4: 474.000 MHz: no channel left, the unit has 3 channels"};
    // The "Not taken:" heading appears when there is something under it; the single-frequency
    // report above has none.
    EXPECT_EQ(frequencyImportReport(import),
              (std::vector<std::string>{
                  "Took 3 frequencies into channels 1\u20133.",
                  "Not taken:", "line 4: 474.000 MHz: no channel left, the unit has 3 channels"}));
}

TEST(FrequencyExportTest, WritesTheEnabledEditedChannelsAndReadsBackTheSame)
{
    // The name holds the separator on purpose. Reading back must take the frequency from behind
    // the last semicolon, or " FOH ch 1" would be taken for one.
    UnitSettings left = sampleSettings("Left; FOH", 3);
    left.channels[0].frequency = 470125;
    left.channels[1].channelEnable = false;
    UnitRoster roster(factorySettings());
    roster.applyList(roster.nextListNumber(),
                     {unitInfo("U1", left), unitInfo("U2", sampleSettings("Right", 3))});
    ASSERT_TRUE(roster.select("U1"));
    const WorkingSettings working = WorkingSettings::fromUnitSettings(left);

    const std::string text = frequencyExportText(roster, working);
    // The other unit's channels are not the edited unit's, and a label may hold the separator.
    EXPECT_EQ(text, "Left; FOH ch 1;470.125\nLeft; FOH ch 3;606.050\n");
    const FrequencyList back = parseFrequencyList(text);
    EXPECT_TRUE(back.problems.empty());
    EXPECT_EQ(back.frequencies, (std::vector<ListedFrequency>{{470125, "Left; FOH ch 1", 1},
                                                              {606050, "Left; FOH ch 3", 2}}));

    WorkingSettings none = working;
    for (ChannelSettings &c : none.channels)
        c.channelEnable = false;
    // With no enabled channel the text is empty, without even a header.
    EXPECT_EQ(frequencyExportText(roster, none), "");
}

} // namespace
} // namespace ktl::test
