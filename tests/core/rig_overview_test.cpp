/*
 * Checks the rows, texts and summary line of the rig overview against a roster of three units, two
 * with settings and one without. The fixture fills the roster through applyList and the editor
 * through loadWorking; rows() turns both, with a made-up frequency report, into rows, and the
 * tests compare those rows and the strings built from them. Roster and editor are separate
 * objects, so selecting a unit and loading its settings have to go together, which select() does.
 * A test that replaces the list must load the editor again if the working copy is to match. The
 * last test compares rows updated in place with rows built afresh.
 */
#include "rig_overview.h"

#include "sample_settings.h"
#include "settings_editor.h"
#include "unit_roster.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ktl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// sampleSettings makes as many channels as there are frequencies, so the loop stays in bounds. The
// range is fixed at 470000 to 608000 kHz, which the tests expect back as 470.000 to 608.000 MHz.
UnitSettings withFrequencies(const std::string &name, std::uint32_t serial,
                             const std::vector<std::uint32_t> &khz)
{
    UnitSettings s = sampleSettings(name, static_cast<int>(khz.size()), 470000, 608000);
    s.serial = serial;
    for (std::size_t i = 0; i < khz.size(); ++i)
        s.channels[i].frequency = khz[i];
    return s;
}

// Two read units and one whose settings have not arrived, listed out of uuid order.
class RigOverviewTest : public ::testing::Test {
protected:
    RigOverviewTest()
    {
        // U1 comes last here, so finding it in the first row shows that the order does not come
        // from the input.
        roster.applyList(roster.nextListNumber(),
                         {unitInfo("U2", withFrequencies("Right", 222, {480000, 490000})),
                          unitInfo("U3", std::nullopt),
                          unitInfo("U1", withFrequencies("Left", 111, {500000, 510000, 520000}))});
    }

    // The rows over the carriers the check runs on, with a made-up report.
    std::vector<RigRow> rows(const std::vector<std::vector<std::string>> &conflicts = {})
    {
        // The carriers come from the same roster and working copy as the rows, so the report's
        // conflict lists and the rows' frequencies can be matched by index.
        const std::vector<TunedChannel> carriers = frequencyCarriers(roster, editor.working());
        FrequencyReport report;
        report.carrierCount = carriers.size();
        report.carrierConflicts = conflicts;
        // Leaves one conflict list per carrier: the empty default becomes empty lists for all of
        // them, and a test may pass more lists than there are carriers.
        report.carrierConflicts.resize(carriers.size());
        return rigOverviewRows(roster, editor, carriers, report);
    }

    // A failed ASSERT_TRUE returns from this function and not from the calling test.
    void select(const std::string &key)
    {
        ASSERT_TRUE(roster.select(key));
        const UnitInfo *unit = roster.selectedUnit();
        // Under all units selectedUnit() gives Left, whose three channels become the shared table.
        // A unit without settings, such as U3, loads the factory defaults: eight channels, all
        // disabled.
        editor.loadWorking(unit && unit->settings ? *unit->settings : factorySettings());
    }

    UnitRoster roster{factorySettings()};
    SettingsEditor editor{factorySettings(), true};
};

TEST_F(RigOverviewTest, ARowPerUnitInUuidOrderWithWhatIdentifiesIt)
{
    select("U1");
    const std::vector<RigRow> shown = rows();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].number, 1u);
    EXPECT_EQ(shown[0].uuid, "U1");
    EXPECT_EQ(shown[0].name, "Left");
    EXPECT_EQ(shown[0].serial, 111u);
    EXPECT_EQ(std::pair(shown[0].frequencyMin, shown[0].frequencyMax), std::pair(470000u, 608000u));
    EXPECT_EQ(shown[0].channelCount, 3u);
    // edited means that the editor's values apply to this unit, not that they differ: nothing has
    // been changed yet, so unwritten is false.
    EXPECT_TRUE(shown[0].edited);
    EXPECT_FALSE(shown[0].unwritten);
    EXPECT_EQ(shown[1].uuid, "U2");
    EXPECT_FALSE(shown[1].edited);
    ASSERT_EQ(shown[1].frequencies.size(), 2u);
    // In order: the channel index from 0, the unit's frequency, the one after the write, whether
    // they differ, and the conflicts. U2 is not being edited, so both are 490000.
    EXPECT_EQ(shown[1].frequencies[1], (RigFrequency{1, 490000, 490000, false, {}}));
    // Not read yet: named by its uuid, nothing else known.
    EXPECT_EQ(shown[2].number, 3u);
    EXPECT_EQ(shown[2].name, "U3");
    EXPECT_FALSE(shown[2].settingsKnown);
    EXPECT_TRUE(shown[2].frequencies.empty());
    EXPECT_EQ(rigRowSpokenText(shown[2]), "KTL 3, U3, settings not read yet");
}

TEST_F(RigOverviewTest, TheEditedUnitShowsItsOwnValuesAndWhatTheWriteWouldChange)
{
    select("U1");
    editor.update([](WorkingSettings &w) {
        w.channels[1].frequency = 515000;    // changed
        w.channels[2].channelEnable = false; // no longer listed
    });
    editor.editName("Drums");
    const std::vector<RigRow> shown = rows();
    EXPECT_EQ(shown[0].name, "Drums");
    EXPECT_TRUE(shown[0].unwritten);
    // Channel 3 is enabled on the unit and disabled in the working copy, so it keeps its entry
    // with 520000 now and nullopt after the write.
    EXPECT_EQ(shown[0].frequencies,
              (std::vector<RigFrequency>{{0, 500000, 500000, false, {}},
                                         {1, 510000, 515000, true, {}},
                                         {2, 520000, std::nullopt, true, {}}}));
    EXPECT_EQ(shown[1].frequencies[0], (RigFrequency{0, 480000, 480000, false, {}}));
    EXPECT_FALSE(shown[1].unwritten);
    EXPECT_EQ(rigFrequencyText(shown[0].frequencies[0]), "500.000");
    EXPECT_EQ(rigFrequencyText(shown[0].frequencies[1]), "510.000 \u2192 515.000");
    EXPECT_EQ(rigFrequencyText(shown[0].frequencies[2]), "520.000 \u2192 off");

    const std::string spoken = rigRowSpokenText(shown[0]);
    // The spoken form puts words in place of the arrow and counts channels from 1, so index 1 is
    // read as channel 2.
    EXPECT_EQ(spoken, "KTL 1, Drums, serial 111, 470.000 to 608.000 MHz, 3 channels, in the "
                      "editor, unwritten changes, enabled frequencies: channel 1 500.000 MHz, "
                      "channel 2 510.000 MHz to be written as 515.000 MHz, channel 3 520.000 MHz "
                      "to be written as off");
    EXPECT_EQ(rigFrequencySpokenText(shown[0], shown[0].frequencies[1]),
              "Drums channel 2, 510.000 MHz to be written as 515.000 MHz");

    EXPECT_EQ(rigOverviewSummary(shown),
              "3 units, waiting for the settings of 1 unit, 1 with unwritten changes");

    // A change that touches no frequency marks the unit all the same; undoing it clears it.
    editor.editName(std::nullopt);
    // Both channel edits go back to the unit's values while the delay becomes 5, so the delay
    // alone keeps the unit unwritten.
    editor.update([](WorkingSettings &w) {
        w.channels[1].frequency = 510000;
        w.channels[2].channelEnable = true;
        w.delayMs = 5;
    });
    EXPECT_TRUE(rows()[0].unwritten);
    // 120 is the delay from sampleSettings, so the copy equals the unit again: the flag follows
    // from comparing values, not from an edit having happened.
    editor.update([](WorkingSettings &w) { w.delayMs = 120; });
    EXPECT_FALSE(rows()[0].unwritten);

    // A channel only the write enables is off on the unit.
    UnitSettings left = withFrequencies("Left", 111, {500000, 510000, 520000});
    left.channels[2].channelEnable = false;
    roster.applyList(roster.nextListNumber(), {unitInfo("U1", left)});
    editor.loadWorking(left);
    editor.update([](WorkingSettings &w) { w.channels[2].channelEnable = true; });
    EXPECT_EQ(rigFrequencyText(rows()[0].frequencies[2]), "off \u2192 520.000");
}

TEST_F(RigOverviewTest, UnderAllUnitsEveryReadUnitIsEditedUpToItsOwnChannelCount)
{
    select(kAllUnitsKey);
    editor.editName("Ignored"); // a rename goes to one unit only
    const std::vector<RigRow> shown = rows();
    ASSERT_EQ(shown.size(), 3u);
    // U3 counts as edited as well, although its settings have not arrived.
    EXPECT_TRUE(shown[0].edited && shown[1].edited && shown[2].edited);
    EXPECT_EQ(shown[0].name, "Left");
    // The working copy is Left's own settings, so there is nothing to write to it, and the rename
    // does not count.
    EXPECT_FALSE(shown[0].unwritten);
    // Right takes the shared table (Left's, loaded) for its two channels.
    EXPECT_EQ(shown[1].frequencies, (std::vector<RigFrequency>{{0, 480000, 500000, true, {}},
                                                               {1, 490000, 510000, true, {}}}));
    EXPECT_TRUE(shown[1].unwritten);
    // Left's third channel, past the shared table's two, is not written and keeps its frequency.
    editor.loadWorking(*roster.unit("U2")->settings);
    EXPECT_EQ(rows()[0].frequencies[2], (RigFrequency{2, 520000, 520000, false, {}}));
}

TEST_F(RigOverviewTest, EachFrequencyCarriesItsCarriersConflicts)
{
    select("U2");
    // Carriers: Left ch 1-3, then Right ch 1-2 (uuid order).
    const std::vector<RigRow> shown =
        rows({{"near Right ch 1"}, {}, {}, {"near Left ch 1", "and 2 more"}, {}});
    // Carrier 0 is Left's first channel. Left has three channels, so carrier 3 is Right's first,
    // and its list must land in the second row.
    EXPECT_EQ(shown[0].frequencies[0].conflicts, std::vector<std::string>{"near Right ch 1"});
    EXPECT_TRUE(shown[0].inConflict());
    EXPECT_EQ(shown[1].frequencies[0].conflicts,
              (std::vector<std::string>{"near Left ch 1", "and 2 more"}));
    EXPECT_TRUE(shown[1].frequencies[1].conflicts.empty());
    EXPECT_THAT(rigRowSpokenText(shown[1]), HasSubstr("channel 1 480.000 MHz in conflict,"));
    EXPECT_THAT(rigRowSpokenText(shown[1]), Not(HasSubstr("490.000 MHz in conflict")));
    EXPECT_EQ(rigFrequencySpokenText(shown[1], shown[1].frequencies[0]),
              "Right channel 1, 480.000 MHz, in frequency conflict");
    // The 2 counts units, not messages: Right has two conflict lines and counts once.
    EXPECT_EQ(rigOverviewSummary(shown),
              "3 units, waiting for the settings of 1 unit, 2 in frequency conflict so far");
}

// Until every unit is read the summary says what it waits for, never an all-clear; conflicts
// among the units read are counted once the unit being edited is one of them (before that the
// working copy holds factory defaults).
TEST_F(RigOverviewTest, WhileSettingsAreNotReadTheSummarySaysWhatItWaitsFor)
{
    const std::vector<std::vector<std::string>> clash = {{"near Right ch 1"}, {}, {}, {"x"}, {}};
    select("U1");
    EXPECT_EQ(unitsAwaitingSettings(roster), 1u);
    EXPECT_TRUE(editedUnitsRead(roster));
    EXPECT_EQ(rigOverviewSummary(rows()), "3 units, waiting for the settings of 1 unit");
    EXPECT_EQ(rigOverviewSummary(rows(clash)),
              "3 units, waiting for the settings of 1 unit, 2 in frequency conflict so far");

    select("U3");
    EXPECT_FALSE(editedUnitsRead(roster));
    // U3 is selected and unread, so even a conflict on each carrier is left out of the summary.
    EXPECT_EQ(rigOverviewSummary(rows({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}, {"g"}})),
              "3 units, waiting for the settings of 1 unit");

    // Read at last: the check counts the whole rig.
    roster.applyList(roster.nextListNumber(),
                     {unitInfo("U1", withFrequencies("Left", 111, {500000})),
                      unitInfo("U2", withFrequencies("Right", 222, {480000})),
                      unitInfo("U3", withFrequencies("Side", 333, {490000}))});
    EXPECT_EQ(unitsAwaitingSettings(roster), 0u);
    // A new list does not load the editor, which still holds the factory defaults from
    // select("U3").
    editor.loadWorking(*roster.unit("U3")->settings);
    EXPECT_EQ(rigOverviewSummary(rows()), "3 units, no frequency conflict");

    // None read: all of them.
    roster.applyList(roster.nextListNumber(),
                     {unitInfo("U1", std::nullopt), unitInfo("U2", std::nullopt)});
    // Two unread units read as "all 2", while a rig of one reads as "1 unit".
    EXPECT_EQ(rigOverviewSummary(rows()), "2 units, waiting for the settings of all 2");
    roster.applyList(roster.nextListNumber(), {unitInfo("U1", std::nullopt)});
    EXPECT_EQ(rigOverviewSummary(rows()), "1 unit, waiting for the settings of 1 unit");
}

TEST_F(RigOverviewTest, UpdatingOnlyTheEditsGivesWhatAFullRebuildGives)
{
    select("U2");
    std::vector<RigRow> updated = rows();
    // Neither edit touches a frequency, so the conflicts in the old rows still hold. The update is
    // given no report from which it could renew them.
    editor.update([](WorkingSettings &w) { w.delayMs = 5; });
    editor.editName("Drums");
    // The result holds the indexes of the rows that changed; U2 is second in uuid order, hence 1.
    EXPECT_EQ(updateRigRowEdits(updated, roster, editor), std::vector<std::size_t>{1});
    EXPECT_EQ(updated, rows());
    // With the rows up to date a second call reports no change.
    EXPECT_TRUE(updateRigRowEdits(updated, roster, editor).empty());
}

} // namespace
} // namespace ktl::test
