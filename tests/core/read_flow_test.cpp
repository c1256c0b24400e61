// "Read KTL": reload the working settings from the known unit settings, and ask a single unit to
// read them again.
#include "controller_fixture.h"

using namespace ktl;
using namespace ktl::test;

TEST_F(ControllerTest, ReadFromASingleUnitReloadsAndAsksItToReadAgain)
{
    start({unitA(), unitB()});
    controller->selectUnit("U2");
    // Three kinds of unsaved state are set up, a typed name, a field error and an edited value,
    // and the read has to drop all of them.
    controller->setName("Renamed");
    controller->editor().setFieldError("Delay", "must be 0 to 400");
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 300; });
    // Both counters are noted after the edits, so the increases of one below belong to the read
    // alone.
    const int generation = controller->editor().generation();
    const int before = notifications;

    controller->readFromUnit();
    // An assertion, not an expectation, because `back()` on an empty list is undefined.
    ASSERT_EQ(fake.reads.size(), 1u);
    EXPECT_EQ(fake.reads.back().args, "U2");
    // Holds before the unit has answered: the reload uses the settings already known, and the
    // request only runs beside it.
    EXPECT_EQ(controller->editor().working(), WorkingSettings::fromUnitSettings(*unitB().settings));
    EXPECT_FALSE(controller->editor().nameEdit());
    EXPECT_TRUE(controller->editor().fieldErrors().empty());
    EXPECT_EQ(controller->editor().generation(), generation + 1);
    EXPECT_FALSE(controller->hasUnwrittenChanges());
    EXPECT_EQ(notifications, before + 1);

    fake.reads.back().promise.finish(); // answered later; nothing more to do
    EXPECT_EQ(controller->editor().generation(), generation + 1);
}

TEST_F(ControllerTest, ReadWithoutChangesStillReloads)
{
    start({unitA()});
    controller->readFromUnit();
    // The load at the start is the first generation and the read is the second, although nothing
    // was edited in between.
    EXPECT_EQ(controller->editor().generation(), 2);
}

TEST_F(ControllerTest, ReadForAllUnitsLoadsTheFirstUnitWithSettingsAndAsksNoUnit)
{
    // The unit without settings is put first, so the reload has to pass over it to reach the
    // second.
    start({unitC(), unitB()});
    controller->selectUnit(kAllUnitsKey);
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 300; });
    controller->readFromUnit();
    EXPECT_TRUE(fake.reads.empty());
    EXPECT_EQ(controller->editor().working(), WorkingSettings::fromUnitSettings(*unitB().settings));
}

TEST_F(ControllerTest, ReadWithoutUnitSettingsDoesNothing)
{
    start({unitC()});
    // Noted after the start, whose own notifications must not count against the read.
    const int before = notifications;
    controller->readFromUnit();
    EXPECT_TRUE(fake.reads.empty());
    EXPECT_EQ(controller->editor().generation(), 0);
    EXPECT_EQ(notifications, before);
}

TEST_F(ControllerTest, AFailedReadRequestIsReportedOnceAndTheKnownSettingsStayLoaded)
{
    start({unitA()});
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 300; });
    controller->readFromUnit();
    // Capturing starts after the request and just before its failure, so the single "KTL: "
    // counted below is the report of the failure.
    testing::internal::CaptureStderr();
    fake.reads.back().fail("unit busy");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "KTL: "), 1u) << err;
    EXPECT_NE(err.find("unit busy"), std::string::npos) << err;
    // The edit to 300 was dropped when the read was asked for, and the failure does not bring it
    // back.
    EXPECT_EQ(controller->editor().working(), WorkingSettings::fromUnitSettings(*unitA().settings));
}

// The working copy remembers the unit it came from: chosen another unit, it is only compared,
// and "Read KTL" would lose nothing until something is changed in it.
TEST_F(ControllerTest, TheWorkingCopyKnowsItsUnitAndWhatWasChangedSinceItsLoad)
{
    start({unitA(), unitB()});
    const std::string a = controller->roster().displayName("U1");
    const std::string b = controller->roster().displayName("U2");
    EXPECT_EQ(controller->editor().loadedFrom(), (SettingsEditor::LoadedFrom{"U1", a}));
    EXPECT_EQ(controller->workingCopyText(), "Working copy of " + a);
    EXPECT_EQ(controller->otherUnitToLoad(), std::nullopt);

    // Selecting does not load. The values are still those of U1, so they count as unwritten
    // against U2, while nothing was edited since the load.
    controller->selectUnit("U2");
    EXPECT_EQ(controller->workingCopyText(), "Working copy from " + a + ", compared with " + b);
    EXPECT_EQ(controller->otherUnitToLoad(), std::optional<std::string>("U2"));
    EXPECT_TRUE(controller->hasUnwrittenChanges());
    EXPECT_FALSE(controller->hasEditsSinceLoad());

    // A change, and the same change undone; a rename counts as well.
    const int delay = controller->editor().working().delayMs;
    // Edits are judged by comparing values, not by remembering that an update took place: 399
    // counts as an edit, and putting the old delay back clears it.
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 399; });
    EXPECT_TRUE(controller->hasEditsSinceLoad());
    controller->editor().update([delay](WorkingSettings &w) { w.delayMs = delay; });
    EXPECT_FALSE(controller->hasEditsSinceLoad());
    controller->setName("Typed");
    EXPECT_TRUE(controller->hasEditsSinceLoad());

    // Reading now loads U2, the selected unit, and that load becomes the new base for edits, so
    // the typed name no longer counts.
    controller->readFromUnit();
    EXPECT_EQ(controller->editor().loadedFrom(), (SettingsEditor::LoadedFrom{"U2", b}));
    EXPECT_EQ(controller->workingCopyText(), "Working copy of " + b);
    EXPECT_FALSE(controller->hasEditsSinceLoad());
    controller->selectUnit(kAllUnitsKey);
    EXPECT_EQ(controller->workingCopyText(),
              "Working copy from " + b + ", compared with all 2 units");
    // With all units selected, the unit offered is U1, the first in the list, as the working copy
    // now comes from U2.
    EXPECT_EQ(controller->otherUnitToLoad(), std::optional<std::string>("U1"));
}
