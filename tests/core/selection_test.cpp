// Start-up, the selection rules, the automatic first load and the controller's queries.
#include "controller_fixture.h"

using namespace ktl;
using namespace ktl::test;

TEST_F(ControllerTest, ConstructionFetchesFlagsAndDefaultsAndComparesRfModeInFull)
{
    // The flags are fetched while the controller is built, so it has to be created again after
    // they change.
    fake.flags.showRfMode = false;
    create();
    EXPECT_FALSE(controller->editor().showRfMode());
    EXPECT_EQ(controller->editor().factoryDefaults(), factorySettings());
    // The defaults are taken with the RF mode included even though the flag hides it. Settings
    // loaded from a unit leave it out in that case.
    EXPECT_EQ(controller->editor().working(),
              WorkingSettings::fromUnitSettings(factorySettings(), true));
    EXPECT_TRUE(controller->roster().autoLoadPending());
    // Filling in the defaults does not count as a load, so the automatic first load is still to
    // come.
    EXPECT_EQ(controller->editor().generation(), 0);
}

TEST_F(ControllerTest, StartWithoutUnitsSelectsNothingAndKeepsTheDefaults)
{
    QFuture<void> done = controller->connectToLibrary(true);
    ASSERT_EQ(fake.starts.size(), 1u);
    EXPECT_TRUE(fake.starts.back().args);
    EXPECT_TRUE(fake.lists.empty()); // listUnits waits for start
    // Once start is done, the controller subscribes to events and asks for the list.
    fake.starts.back().promise.finish();
    EXPECT_EQ(fake.subscriptions, 1);
    fake.answerList({});
    EXPECT_TRUE(done.isFinished());

    EXPECT_FALSE(controller->roster().selectedKey());
    EXPECT_FALSE(controller->roster().hasUnitSettings());
    EXPECT_EQ(controller->roster().referenceSettings(), factorySettings());
    EXPECT_EQ(controller->roster().commonFrequencyMin(), factorySettings().frequencyMin);
    EXPECT_EQ(controller->roster().commonFrequencyMax(), factorySettings().frequencyMax);
    EXPECT_EQ(controller->editor().generation(), 0);
    // An empty list is still announced, once, although nothing was selected or loaded.
    EXPECT_EQ(notifications, 1);
}

TEST_F(ControllerTest, StartSelectsTheFirstUnitByUuidAndLoadsItsSettings)
{
    fake.flags.showRfMode = false;
    create();
    // Listed with U2 first, so that picking the first of the list would choose the wrong unit.
    start({unitB(), unitA()});

    EXPECT_EQ(controller->roster().units()[0].uuid, "U2"); // the library's order is kept
    EXPECT_EQ(controller->roster().selectedKey(), "U1");
    EXPECT_EQ(controller->editor().working(),
              WorkingSettings::fromUnitSettings(*unitA().settings, /*includeRfMode=*/false));
    EXPECT_EQ(controller->editor().generation(), 1);
    EXPECT_FALSE(controller->roster().autoLoadPending());
    EXPECT_FALSE(controller->hasUnwrittenChanges());
}

TEST_F(ControllerTest, StartFailuresFailTheFutureAndAreReportedOnce)
{
    // Start-up has two steps that can fail, the start itself and the first list. Both have to end
    // the same future.
    for (bool failStart : {true, false}) {
        testing::internal::CaptureStderr();
        QFuture<void> done = controller->connectToLibrary(false);
        if (failStart) {
            fake.starts.back().fail("no port");
        } else {
            // The list is asked for after a successful start, so start has to succeed before the
            // list can fail.
            fake.starts.back().promise.finish();
            fake.lists.back().fail("no list");
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(done.isFinished());
        // The future is known to be finished, so this does not block; it throws the error the
        // future holds.
        EXPECT_THROW(done.waitForFinished(), BridgeError);
        EXPECT_EQ(countOf(err, "KTL: "), 1u) << err;
        EXPECT_NE(err.find(failStart ? "no port" : "no list"), std::string::npos) << err;
    }
}

TEST_F(ControllerTest, SortedUnitsUsePlainByteOrderAndLaterDuplicatesReplaceInPlace)
{
    UnitInfo lower = unitInfo("a1", std::nullopt);
    UnitInfo upper = unitInfo("B1", std::nullopt);
    UnitInfo digit = unitInfo("9z", std::nullopt);
    UnitInfo lowerAgain = unitInfo("a1", sampleSettings("Later"));
    start({lower, upper, digit, lowerAgain});

    ASSERT_EQ(controller->roster().units().size(), 3u);
    // The second "a1" takes the place of the first at index 0 and brings its settings along. It is
    // not appended.
    EXPECT_EQ(controller->roster().units()[0], lowerAgain);
    std::vector<std::string> order;
    for (const UnitInfo *u : controller->roster().sortedUnits())
        order.push_back(u->uuid);
    // In byte order digits come before capitals and capitals before small letters: "9" is 0x39,
    // "B" 0x42 and "a" 0x61. An order that ignores case would put "a1" before "B1".
    EXPECT_EQ(order, (std::vector<std::string>{"9z", "B1", "a1"}));
}

TEST_F(ControllerTest, AllUnitsSelectionFallsBackOneUnitAtATime)
{
    start({unitA(), unitB(), unitC()});
    controller->selectUnit(kAllUnitsKey);
    ASSERT_TRUE(controller->roster().isAllUnits());

    deliver(DisconnectedEvent{"U1", "unplugged"}, {unitB(), unitC()});
    // Two units remain, which is the fewest that the selection of all units needs.
    EXPECT_TRUE(controller->roster().isAllUnits());
    deliver(DisconnectedEvent{"U2", "unplugged"}, {unitC()});
    // With one unit left, the selection moves to that unit rather than to nothing.
    EXPECT_EQ(controller->roster().selectedKey(), "U3");
    deliver(DisconnectedEvent{"U3", "unplugged"}, {});
    EXPECT_FALSE(controller->roster().selectedKey());
}

TEST_F(ControllerTest, SelectedUnitGoneSelectsTheFirstRemainingAndDropsTheRename)
{
    start({unitA(), unitB(), unitC()});
    controller->setName("Renamed");
    // The new list starts with U3, but the selection goes by uuid and lands on U2.
    deliver(DisconnectedEvent{"U1", "unplugged"}, {unitC(), unitB()});
    EXPECT_EQ(controller->roster().selectedKey(), "U2");
    EXPECT_FALSE(controller->editor().nameEdit());
}

TEST_F(ControllerTest, SelectUnitChangesOnlyToOfferedKeysAndNeverReloads)
{
    start({unitA(), unitB()});
    const WorkingSettings loaded = controller->editor().working();
    controller->setName("Renamed");
    const int before = notifications;

    controller->selectUnit("U1"); // already selected
    controller->selectUnit("U9"); // not connected
    EXPECT_EQ(notifications, before);
    // Neither call changed the selection, so the rename must survive both.
    EXPECT_EQ(controller->editor().nameEdit(), "Renamed");

    controller->selectUnit("U2");
    EXPECT_EQ(notifications, before + 1);
    EXPECT_FALSE(controller->editor().nameEdit());
    // The working copy still holds Alpha's values, although Bravo is selected now.
    EXPECT_EQ(controller->editor().working(), loaded);
    // Comparing addresses shows that the reference is the roster's own entry for the unit and not
    // a copy.
    EXPECT_EQ(&controller->roster().referenceSettings(),
              &*controller->roster().unit("U2")->settings);
    // Nobody edited anything: Alpha's loaded values differ from Bravo's, and that alone counts as
    // unwritten.
    EXPECT_TRUE(controller->hasUnwrittenChanges());

    deliver(DisconnectedEvent{"U1", ""}, {unitB()});
    controller->selectUnit(kAllUnitsKey); // needs two units
    EXPECT_EQ(controller->roster().selectedKey(), "U2");
}

TEST_F(ControllerTest, AllUnitsQueriesCombineTheUnitsWithSettings)
{
    start({unitC(), unitB(), unitA()});
    controller->selectUnit(kAllUnitsKey);

    EXPECT_EQ(controller->roster().selectedUnit()->uuid, "U1");
    // The common range is where the units' ranges overlap: it starts at the largest lower end and
    // stops at the smallest upper end, here 520000 to 650000 kHz.
    EXPECT_EQ(controller->roster().commonFrequencyMin(), 520000u); // largest lower end
    EXPECT_EQ(controller->roster().commonFrequencyMax(), 650000u); // smallest upper end
    EXPECT_EQ(controller->roster().smallestChannelCount(), 6u);
    // U3 is a target although it has no settings. The range and the channel count above leave it
    // out.
    EXPECT_EQ(controller->roster().targetUnits().size(), 3u);
    EXPECT_EQ(controller->roster().targetUnits()[2]->uuid, "U3");

    controller->selectUnit("U3");
    EXPECT_FALSE(controller->roster().hasUnitSettings());
    EXPECT_EQ(controller->roster().referenceSettings(), factorySettings());
    // Unlike the frequency range, the channel count has no default to fall back on and stays
    // empty.
    EXPECT_FALSE(controller->roster().smallestChannelCount());
    EXPECT_EQ(controller->roster().commonFrequencyMin(), factorySettings().frequencyMin);
}

TEST_F(ControllerTest, AllUnitsWithoutSettingsFallBackToTheDefaults)
{
    UnitInfo other = unitInfo("U4", std::nullopt);
    start({unitC(), other});
    controller->selectUnit(kAllUnitsKey);
    // Two units are connected, so all units can be selected, but neither has settings that could
    // represent them.
    EXPECT_FALSE(controller->roster().selectedUnit());
    EXPECT_FALSE(controller->roster().hasUnitSettings());
    EXPECT_EQ(controller->roster().referenceSettings(), factorySettings());
    EXPECT_EQ(controller->roster().commonFrequencyMax(), factorySettings().frequencyMax);
}

// The automatic first load: the unit's settings arrive by a settings event at `at` microseconds
// after start-up, possibly after an edit.
struct AutoLoadCase {
    const char *what;
    qint64 at;
    bool editFirst;
    bool loads;
};

// Makes a failing case print its description. The test library finds this function by the
// argument's type, so it has to stand in the same namespace as the struct.
void PrintTo(const AutoLoadCase &c, std::ostream *os) { *os << c.what; }

class AutoLoad : public ControllerTest, public ::testing::WithParamInterface<AutoLoadCase> {};

TEST_P(AutoLoad, AdoptsLateSettingsOnlyInsideTheWindowAndBeforeAnyEdit)
{
    // The clock does not stand at zero when the start runs, so the window has to be counted from
    // the start and not from the clock's origin.
    now = 5 * kSecond;
    start({unitC()});
    ASSERT_EQ(controller->roster().selectedKey(), "U3");
    if (GetParam().editFirst)
        controller->editor().update([](WorkingSettings &w) { w.delayMs = 7; });
    // The factory defaults, or those with the 7 ms edit.
    const WorkingSettings before = controller->editor().working();

    now = 5 * kSecond + GetParam().at;
    UnitInfo read = unitInfo("U3", sampleSettings("Late"));
    // The same unit, now with settings, both in the event and in the list that follows it.
    deliver(SettingsEvent{"U3", *read.settings}, {read});

    if (GetParam().loads) {
        EXPECT_EQ(controller->editor().working(),
                  WorkingSettings::fromUnitSettings(*read.settings));
        EXPECT_EQ(controller->editor().generation(), 1);
    } else {
        EXPECT_EQ(controller->editor().working(), before);
        EXPECT_EQ(controller->editor().generation(), 0);
        // The working copy was left alone, so it differs from the settings that have just arrived.
        EXPECT_TRUE(controller->hasUnwrittenChanges());
    }
}

// The end of the window is outside it: one microsecond earlier the settings are still adopted,
// exactly at the end they are not.
INSTANTIATE_TEST_SUITE_P(
    Window, AutoLoad,
    ::testing::Values(AutoLoadCase{"just inside", AppController::kAutoLoadWindowUs - 1, false,
                                   true},
                      AutoLoadCase{"at the end", AppController::kAutoLoadWindowUs, false, false},
                      AutoLoadCase{"30 s later", 30 * kSecond, false, false},
                      AutoLoadCase{"after an edit", 1 * kSecond, true, false}));

TEST_F(ControllerTest, AutoLoadHappensOnceThenSelectionChangesNeverReload)
{
    start({unitA(), unitB()});
    ASSERT_EQ(controller->editor().generation(), 1);
    controller->selectUnit("U2");
    // An event that brings a new list but no new settings, a further occasion on which a reload
    // must not happen.
    deliver(VersionEvent{"U2", "1.2"}, {unitA(), unitB()});
    EXPECT_EQ(controller->editor().generation(), 1);
    EXPECT_EQ(controller->editor().working(), WorkingSettings::fromUnitSettings(*unitA().settings));
}
