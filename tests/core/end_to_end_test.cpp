// The controller over the real bridge and the stand-in device library with simulated units.
#include "app_controller.h"
#include "bridge_fixture.h"

#include <gmock/gmock.h>

using namespace ktl;
using namespace ktl::test;
using ::testing::UnorderedElementsAre;

namespace {

// Settings travel the whole way here: from the controller through the bridge to simulated units
// and back as what the units report. One test writes a single working copy to all units, the other
// gives each unit its own settings while one of them refuses. Both connect the units before the
// controller, wait until their settings are read, write, and then wait for the batch result. The
// answers arrive through the event loop, so each stage is awaited before its outcome is checked.
class EndToEnd : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        control.setStepMs(5);
        startBridge();
    }
};

bool allUnitsRead(const AppController &controller, std::size_t count)
{
    // Without the count an empty or partial list would pass, as the loop would find no unit
    // lacking settings.
    if (controller.roster().units().size() != count)
        return false;
    for (const UnitInfo &unit : controller.roster().units())
        if (!unit.settings)
            return false;
    return true;
}

} // namespace

TEST_F(EndToEnd, EditedSettingsAreWrittenToAllUnitsAndEachConfirms)
{
    control.connect("KTL-E2E-A", "Alpha", 8, 470000, 698000);
    control.connect("KTL-E2E-B", "Bravo", 6, 470000, 698000);
    auto controller = std::make_unique<AppController>(library);
    std::vector<WriteBatchResult> batches;
    QObject::connect(&controller->batch(), &WriteBatch::finished,
                     [&](const WriteBatchResult &result) { batches.push_back(result); });

    awaitResult(controller->connectToLibrary(false));
    // Being connected does not mean that the settings have arrived, so they are awaited
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return allUnitsRead(*controller, 2); }, kWaitMs));
    // Read well inside the auto-load window: the first unit by uuid was adopted.
    EXPECT_EQ(controller->roster().selectedKey(), "KTL-E2E-A");
    EXPECT_EQ(controller->editor().generation(), 1);
    EXPECT_EQ(controller->editor().working().name, "Alpha");

    // With all units selected the edits below go to both, not just to the adopted Alpha.
    controller->selectUnit(kAllUnitsKey);
    controller->editor().update([](WorkingSettings &w) {
        w.delayMs = 150;
        w.channels[0].frequency = 500000;
    });
    // Makes the check after the write meaningful: the changes must have been there to disappear.
    ASSERT_TRUE(controller->hasUnwrittenChanges());

    // The future only tells what was refused before sending. Whether the units saved anything
    // comes later, with the finished signal.
    const std::vector<std::string> refused = awaitResult(controller->write());
    ASSERT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batches.empty(); }, kWaitMs));
    // One line about the channels left out and one for each of the two units.
    ASSERT_EQ(batches[0].lines.size(), 3u) << ::testing::PrintToString(batches[0].lines);
    EXPECT_EQ(batches[0].lines[0], "Bravo has 6 channels: channels 7\u20138 not written");
    // The units may confirm in either order, so only the first line has a fixed place. The line
    // about left-out channels does not spoil allOk.
    EXPECT_THAT(std::vector<std::string>(batches[0].lines.begin() + 1, batches[0].lines.end()),
                UnorderedElementsAre("Alpha: saved and confirmed", "Bravo: saved and confirmed"));
    EXPECT_TRUE(batches[0].allOk);

    // The units report what they now hold, which is what was edited.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const UnitInfo &unit : controller->roster().units())
                if (!unit.settings || unit.settings->delayMs != 150)
                    return false;
            return true;
        },
        kWaitMs));
    EXPECT_FALSE(controller->hasUnwrittenChanges());
    EXPECT_EQ(controller->roster().unit("KTL-E2E-B")->settings->channels[0].frequency, 500000u);

    // The listener refers to a local list, so no call should be open when the test's locals go
    // away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->callsInFlight() == 0; }, kWaitMs));
}

TEST_F(EndToEnd, ARigWriteGivesEachUnitItsOwnSettingsAndGoesOnPastARefusal)
{
    const char *const uuids[] = {"KTL-RIG-A", "KTL-RIG-B", "KTL-RIG-C", "KTL-RIG-D"};
    const char *const names[] = {"Alpha", "Bravo", "Charlie", "Delta"};
    // Gives the units 4, 6, 8 and 10 channels.
    for (int i = 0; i < 4; ++i)
        control.connect(uuids[i], names[i], 4 + 2 * i, 470000, 698000);
    auto controller = std::make_unique<AppController>(library);
    std::vector<WriteBatchResult> batches;
    QObject::connect(&controller->batch(), &WriteBatch::finished,
                     [&](const WriteBatchResult &result) { batches.push_back(result); });
    awaitResult(controller->connectToLibrary(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return allUnitsRead(*controller, 4); }, kWaitMs));

    std::vector<RigWriteItem> items;
    for (int i = 0; i < 4; ++i) {
        // The wait above has shown that each of the four units is listed with settings, so both
        // can be dereferenced.
        const UnitInfo *unit = controller->roster().unit(uuids[i]);
        WorkingSettings settings = WorkingSettings::fromUnitSettings(*unit->settings);
        // Delays of 40 to 43 ms, a different one for each unit, so settings sent to the wrong unit
        // would be noticed.
        settings.delayMs = static_cast<std::uint16_t>(40 + i);
        items.push_back({uuids[i], settings, i == 0 ? "Lead" : names[i]});
    }
    // A copy and not a reference, because the roster's entry can change once the write has begun.
    const UnitSettings charlieBefore = *controller->roster().unit(uuids[2])->settings;
    control.refuseNextWrite("KTL-RIG-C", "Battery door open");
    const std::vector<std::string> notSent = awaitResult(controller->writeRig(items));
    ASSERT_TRUE(notSent.empty()) << ::testing::PrintToString(notSent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batches.empty(); }, kWaitMs));
    // Charlie's refusal comes in the batch result and not in notSent, since it was sent. The first
    // unit is still reported as Alpha, although this write renames it to Lead.
    EXPECT_THAT(batches[0].lines,
                UnorderedElementsAre("Alpha: saved and confirmed", "Bravo: saved and confirmed",
                                     "Charlie: refused: Battery door open",
                                     "Delta: saved and confirmed"));
    EXPECT_FALSE(batches[0].allOk);

    // Each written unit holds its own delay, the renamed one its new name; Charlie is unchanged.
    const auto settingsOf = [&](int i) {
        // A unit without settings yields default ones, so the wait below goes on instead of
        // reading an empty optional.
        return controller->roster().unit(uuids[i])->settings.value_or(UnitSettings{});
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return settingsOf(0).name == "Lead" && settingsOf(3).delayMs == 43; }, kWaitMs));
    EXPECT_EQ(settingsOf(1).delayMs, 41);
    EXPECT_EQ(settingsOf(2), charlieBefore);
    EXPECT_EQ(settingsOf(0).delayMs, 40);

    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->callsInFlight() == 0; }, kWaitMs));
}
