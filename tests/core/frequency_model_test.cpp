// The frequency model: one check per change of what it runs over, however many readers, and an
// announcement for every change of its inputs.
#include "controller_fixture.h"
#include "sample_settings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace ktl;
using namespace ktl::test;

namespace {

// Starts each test with two units, U1 selected and its settings in the working copy. No check has
// run for a reader yet, so the first read of the model costs one.
class FrequencyModelTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        start({unitA(), unitB()});
        controller->selectUnit("U1");
        controller->readFromUnit();
    }

    const FrequencyModel &model() const { return controller->frequencies(); }

    // Every reader the window has reads the model after the change; gives the checks it ran.
    std::uint64_t checksFor(const std::function<void()> &change)
    {
        // The counter is compared before and after, because it runs on over the whole test. The
        // check runs when the model is read, so a change has to be followed by reads to be
        // counted.
        const std::uint64_t before = model().checkRuns();
        change();
        // Eight reads follow each change. A result of 1 means that the first of them ran the check
        // and the others shared its result.
        for (int reader = 0; reader < 4; ++reader) {
            static_cast<void>(model().report());
            static_cast<void>(model().carriers());
        }
        return model().checkRuns() - before;
    }

    // The report as a fresh check would give it.
    FrequencyReport freshReport() const
    {
        // Works the report out from the roster and the working copy as they are now, so a report
        // that the model kept too long would differ from it.
        const FrequencyRulesSetting &rules = model().rules();
        return checkCarriers(
            frequencyCarriers(controller->roster(), controller->editor().working()),
            controller->editor().working().channels.size(), rules.rules(), rules.airContext());
    }

    void editFrequency(std::size_t channel, std::uint32_t kHz)
    {
        controller->editor().update(
            [&](WorkingSettings &w) { w.channels[channel].frequency = kHz; });
    }
};

TEST_F(FrequencyModelTest, OneEditRunsTheCheckOnceAndEveryReaderSeesItsResult)
{
    EXPECT_EQ(checksFor([] {}), 1u); // the first read
    EXPECT_EQ(checksFor([] {}), 0u);
    // Channel 1 moved: the report is the check of the channels as they are now.
    EXPECT_EQ(checksFor([&] { editFrequency(0, 606050 + 100); }), 1u);
    EXPECT_EQ(model().report(), freshReport());
    // Rules out that the two reports are equal merely because neither found a conflict.
    EXPECT_GT(model().report().carriersInConflict, 0u);
    EXPECT_EQ(model().carriers().front().kHz, 606150u);
    EXPECT_EQ(model().carriers(),
              frequencyCarriers(controller->roster(), controller->editor().working()));
}

TEST_F(FrequencyModelTest, AChangeThatLeavesTheAirAsItWasRunsNoCheck)
{
    // Uses up the check of the first read, which would otherwise be counted against the first
    // case.
    checksFor([] {});
    // The cases run one after another on the same controller, so their changes add up. Setting
    // 606000 is no change only because no case before it moves channel 1.
    const struct {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"a delay",
         [&] { controller->editor().update([](WorkingSettings &w) { w.delayMs = 5; }); }},
        {"a channel's delay switch",
         [&] {
             // Toggled rather than set, so that the working copy really changes whatever the
             // switch was before.
             controller->editor().update([](WorkingSettings &w) {
                 w.channels[0].delayEnable = !w.channels[0].delayEnable;
             });
         }},
        {"a frequency set to what it is", [&] { editFrequency(0, 606000); }},
        {"the same rules again",
         [&] { controller->frequencies().rules().setRules(model().rules().rules()); }},
        {"spares",
         [&] {
             controller->frequencies().setSpares({480000, 490000});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checksFor(c.change), 0u);
    }
}

TEST_F(FrequencyModelTest, EachInputOfTheCheckRunsItOnceAndIsAnnounced)
{
    // Again the first read is taken beforehand, so that each case below starts from a finished
    // check.
    checksFor([] {});
    QSignalSpy announced(&controller->frequencies(), &ChangeNotifier::changed);
    FrequencyRulesSetting &rules = controller->frequencies().rules();
    const struct {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"a frequency", [&] { editFrequency(1, 500000); }},
        {"a channel switched off",
         [&] {
             controller->editor().update(
                 [](WorkingSettings &w) { w.channels[2].channelEnable = false; });
         }},
        {"the rules",
         [&] {
             // The rules are replaced as a whole: copy, alter, set. Adding to the present spacing
             // makes sure that they differ from those in force.
             FrequencyRules wider = rules.rules();
             wider.spacingKhz += 100;
             rules.setRules(wider);
         }},
        {"an excluded range",
         [&] {
             rules.air().addExcluded({{480000, 490000}});
         }},
        {"another unit read",
         [&] {
             // U1 is the selected unit here, yet new settings of U2 must run the check, since the
             // carriers come from the roster as well as from the working copy.
             UnitInfo read = unitB();
             read.settings->channels[0].frequency = 500025;
             deliver(SettingsEvent{"U2", *read.settings}, {unitA(), read});
         }},
        {"the selection", [&] { controller->selectUnit("U2"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, as the spy keeps collecting; with two announcements so far,
        // the next case must bring it to exactly three.
        const qsizetype before = announced.size();
        EXPECT_EQ(checksFor(c.change), 1u);
        EXPECT_EQ(announced.size(), before + 1);
        EXPECT_EQ(model().report(), freshReport());
    }
}

TEST_F(FrequencyModelTest, AnnouncesEveryChangeOfItsInputsOnceAndSparesAsTheyChange)
{
    QSignalSpy announced(&controller->frequencies(), &ChangeNotifier::changed);
    // A delay runs no check, as the test of unchanged air shows, but it is still announced:
    // announcements follow the inputs, not the result.
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 7; });
    EXPECT_EQ(announced.size(), 1);
    controller->frequencies().setSpares({480000});
    EXPECT_EQ(announced.size(), 2);
    EXPECT_EQ(model().spares(), std::vector<std::uint32_t>{480000});
    // Setting the spares that are already there is no change, so the count stays at 2.
    controller->frequencies().setSpares({480000});
    EXPECT_EQ(announced.size(), 2);
    // A step that changes the roster and the editor (a unit disconnecting while edited) is one
    // announcement.
    deliver(DisconnectedEvent{"U1", "unplugged"}, {unitB()});
    EXPECT_EQ(announced.size(), 3);
}

} // namespace
