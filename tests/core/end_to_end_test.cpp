// The controller over the real bridge and the stand-in device library with simulated units.
#include "app_controller.h"
#include "bridge_fixture.h"

#include <gmock/gmock.h>

using namespace ktl;
using namespace ktl::test;
using ::testing::UnorderedElementsAre;

namespace {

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return allUnitsRead(*controller, 2); }, kWaitMs));
    // Read well inside the auto-load window: the first unit by uuid was adopted.
    EXPECT_EQ(controller->roster().selectedKey(), "KTL-E2E-A");
    EXPECT_EQ(controller->editor().generation(), 1);
    EXPECT_EQ(controller->editor().working().name, "Alpha");

    controller->selectUnit(kAllUnitsKey);
    controller->editor().update([](WorkingSettings &w) {
        w.delayMs = 150;
        w.channels[0].frequency = 500000;
    });
    ASSERT_TRUE(controller->hasUnwrittenChanges());

    const std::vector<std::string> refused = awaitResult(controller->write());
    ASSERT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batches.empty(); }, kWaitMs));
    ASSERT_EQ(batches[0].lines.size(), 3u) << ::testing::PrintToString(batches[0].lines);
    EXPECT_EQ(batches[0].lines[0], "Bravo has 6 channels: channels 7\u20138 not written");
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

    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->callsInFlight() == 0; }, kWaitMs));
}
