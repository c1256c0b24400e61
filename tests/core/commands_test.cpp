// The editing commands: rename, update, field errors, the preset seam, and what counts as a
// change that has not been written.
#include "controller_fixture.h"

#include <functional>
#include <ostream>

using namespace ktl;
using namespace ktl::test;

// Each test drives the controller or its editor the way a screen would and then reads back the
// state: the edits, whether the auto-load is still pending, the editor generation and the number
// of notifications. Some first list a unit, so there are loaded settings to compare with; others
// work on the fresh controller. The table at the end makes one edit per case and checks only
// whether it counts as unwritten.
TEST_F(ControllerTest, SetNameKeepsOnlyRealRenames)
{
    start({unitA()});
    controller->setName("Stage left");
    EXPECT_EQ(controller->editor().nameEdit(), "Stage left");
    EXPECT_EQ(controller->effectiveName(), "Stage left");
    EXPECT_FALSE(controller->roster().autoLoadPending());

    // Start-up and the first rename have notified already, so only the difference is checked.
    const int before = notifications;
    // Typing the name the unit already has removes the edit instead of storing an equal one, and
    // the effective name falls back to the unit's.
    controller->setName("Alpha"); // the unit's own name
    EXPECT_FALSE(controller->editor().nameEdit());
    EXPECT_EQ(controller->effectiveName(), "Alpha");
    EXPECT_EQ(notifications, before + 1);
}

TEST_F(ControllerTest, SetNameWithoutUnitSettingsAlwaysKeepsTheName)
{
    start({unitC()});
    // This unit has no settings and so no name to compare with. Even an empty text is kept as an
    // edit, which is not the same as having no edit.
    controller->setName("");
    EXPECT_EQ(controller->editor().nameEdit(), "");
}

TEST_F(ControllerTest, UpdateChangesInPlaceAndEndsTheAutoLoad)
{
    controller->editor().update([](WorkingSettings &w) { w.channels[0].frequency = 512125; });
    EXPECT_EQ(controller->editor().working().channels[0].frequency, 512125u);
    EXPECT_FALSE(controller->roster().autoLoadPending());
    // An update in place leaves the generation alone; applying a preset raises it, as a test below
    // shows.
    EXPECT_EQ(controller->editor().generation(), 0);
    EXPECT_EQ(notifications, 1);
}

TEST_F(ControllerTest, SetFieldErrorNotifiesOnlyOnChangeAndKeepsInsertionOrder)
{
    struct Step {
        const char *label;
        std::optional<std::string> message;
        bool notifies;
    };
    // The steps build on each other: the third repeats the second's message and the last clears
    // what is already cleared, so their order matters.
    const Step steps[] = {
        {"Encryption", "must be 6 hex digits", true},
        {"Delay", "must be 0 to 400", true},
        {"Delay", "must be 0 to 400", false}, // same again
        {"Encryption", "must be hex", true},  // new message keeps its place
        {"Name", std::nullopt, false},        // nothing to clear
        {"Delay", std::nullopt, true},
        {"Delay", std::nullopt, false},
    };
    for (const Step &step : steps) {
        const int before = notifications;
        controller->editor().setFieldError(step.label, step.message);
        EXPECT_EQ(notifications - before, step.notifies ? 1 : 0) << step.label;
    }
    // Only Encryption is left after the steps, with its newer message. Delay is entered afresh and
    // comes after it.
    controller->editor().setFieldError("Delay", "must be 0 to 400");
    EXPECT_EQ(controller->editor().fieldErrors(),
              (SettingsEditor::FieldErrors{{"Encryption", "must be hex"},
                                           {"Delay", "must be 0 to 400"}}));
}

TEST_F(ControllerTest, ApplyPresetRunsTheMappingAndRebuildsTheEditors)
{
    // An error is left standing so that its removal by the preset can be seen.
    controller->editor().setFieldError("Delay", "must be 0 to 400");
    const int before = notifications;
    const std::vector<std::string> unusable =
        controller->editor().applyPreset([](WorkingSettings &w) {
            // The mapping may change some settings and report others as unusable; the change stays
            // and the report is handed back to the caller.
            w.delayMs = 42;
            return std::vector<std::string>{"channels"};
        });
    EXPECT_EQ(unusable, std::vector<std::string>{"channels"});
    EXPECT_EQ(controller->editor().working().delayMs, 42);
    EXPECT_FALSE(controller->roster().autoLoadPending());
    EXPECT_TRUE(controller->editor().fieldErrors().empty());
    EXPECT_EQ(controller->editor().generation(), 1);
    EXPECT_EQ(notifications, before + 1);
}

// hasUnwrittenChanges against a single unit whose settings were loaded.
struct ChangeCase {
    const char *what;
    // The controller is passed in and not captured, because the cases are created before any
    // fixture exists.
    std::function<void(AppController &)> act;
    bool changed;
};

// Without this a failing case would be listed by its bytes.
void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.what; }

class UnwrittenChanges : public ControllerTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(UnwrittenChanges, FollowsTheComparedFieldsTheRenameAndAnExplicitCharge)
{
    start({unitB()});
    // If there were a change already, the cases that expect one would pass without their edit.
    ASSERT_FALSE(controller->hasUnwrittenChanges());
    GetParam().act(*controller);
    EXPECT_EQ(controller->hasUnwrittenChanges(), GetParam().changed);
}

// The charge counts only once it is marked as chosen and also differs: "Slow" without the mark is
// no change, and the mark without a new value is none either.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwrittenChanges,
    ::testing::Values(
        ChangeCase{"a compared field",
                   [](AppController &c) { c.editor().update([](auto &w) { w.hphMode = "Mono"; }); },
                   true},
        ChangeCase{"a typed rename", [](AppController &c) { c.setName("New"); }, true},
        ChangeCase{"an invalid entry alone",
                   [](AppController &c) { c.editor().setFieldError("Delay", "must be 0 to 400"); },
                   false},
        ChangeCase{"charge not chosen",
                   [](AppController &c) { c.editor().update([](auto &w) { w.charge = "Slow"; }); },
                   false},
        ChangeCase{"charge chosen",
                   [](AppController &c) {
                       c.editor().update([](auto &w) {
                           w.charge = "Slow";
                           w.chargeSet = true;
                       });
                   },
                   true},
        ChangeCase{"charge chosen but equal",
                   [](AppController &c) { c.editor().update([](auto &w) { w.chargeSet = true; }); },
                   false}));
