// Announcing changes: a part announces only what changed, and a listener of several parts
// refreshes once per step however many of them announce it.
#include "refresh_gate.h"
#include "sample_settings.h"
#include "settings_editor.h"
#include "unit_roster.h"

#include <gtest/gtest.h>

using namespace ktl;
using namespace ktl::test;

namespace {

struct Parts {
    UnitRoster roster{factorySettings()};
    SettingsEditor editor{factorySettings(), true};
    int refreshes = 0;
    RefreshGate gate{{&roster, &editor}, [this] { ++refreshes; }, nullptr};
};

} // namespace

TEST(RefreshGate, OneStepThatChangesSeveralPartsRefreshesOnce)
{
    Parts p;
    p.roster.applyList(p.roster.nextListNumber(), {unitInfo("U1", sampleSettings("Alpha"))});
    p.roster.reconcile();
    p.editor.loadWorking(*p.roster.selectedUnit()->settings);
    EXPECT_EQ(p.refreshes, 0); // silent until announced
    p.roster.announce();
    EXPECT_EQ(p.refreshes, 1);
    p.editor.announce(); // nothing new since the refresh above
    EXPECT_EQ(p.refreshes, 1);
    p.roster.announce(); // nothing changed at all
    p.editor.announce();
    EXPECT_EQ(p.refreshes, 1);
}

TEST(RefreshGate, AChangeSeenEarlyIsNotRefreshedAgainWhenAnnounced)
{
    Parts p;
    p.roster.applyList(p.roster.nextListNumber(), {unitInfo("U1", std::nullopt)});
    p.editor.update([](WorkingSettings &w) { w.delayMs = 5; }); // announces at once
    EXPECT_EQ(p.refreshes, 1);
    p.roster.announce(); // already shown by the refresh above
    EXPECT_EQ(p.refreshes, 1);
    p.editor.setFieldError("Delay", "must be 0 to 400");
    EXPECT_EQ(p.refreshes, 2);
}

TEST(RefreshGate, AListenerThatThrowsDoesNotMakeTheChangeAnnouncedAgain)
{
    UnitRoster roster(factorySettings());
    int calls = 0;
    QObject::connect(&roster, &UnitRoster::changed, [&] {
        ++calls;
        throw std::runtime_error("panel broke");
    });
    roster.setOpenProblems({"COM3: busy"});
    EXPECT_THROW(roster.announce(), std::runtime_error);
    roster.announce();
    EXPECT_EQ(calls, 1);
}
