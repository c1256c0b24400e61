// "Read KTL": reload the working settings from the known unit settings, and ask a single unit to
// read them again.
#include "controller_fixture.h"

using namespace ktl;
using namespace ktl::test;

TEST_F(ControllerTest, ReadFromASingleUnitReloadsAndAsksItToReadAgain)
{
    start({unitA(), unitB()});
    controller->selectUnit("U2");
    controller->setName("Renamed");
    controller->setFieldError("Delay", "must be 0 to 400");
    controller->update([](WorkingSettings &w) { w.delayMs = 300; });
    const int generation = controller->generation();
    const int before = notifications;

    controller->readFromUnit();
    ASSERT_EQ(fake.reads.size(), 1u);
    EXPECT_EQ(fake.reads.back().args, "U2");
    EXPECT_EQ(controller->working(), WorkingSettings::fromUnitSettings(*unitB().settings));
    EXPECT_FALSE(controller->nameEdit());
    EXPECT_TRUE(controller->fieldErrors().empty());
    EXPECT_EQ(controller->generation(), generation + 1);
    EXPECT_FALSE(controller->hasUnwrittenChanges());
    EXPECT_EQ(notifications, before + 1);

    fake.reads.back().promise.finish(); // answered later; nothing more to do
    EXPECT_EQ(controller->generation(), generation + 1);
}

TEST_F(ControllerTest, ReadWithoutChangesStillReloads)
{
    start({unitA()});
    controller->readFromUnit();
    EXPECT_EQ(controller->generation(), 2);
}

TEST_F(ControllerTest, ReadForAllUnitsLoadsTheFirstUnitWithSettingsAndAsksNoUnit)
{
    start({unitC(), unitB()});
    controller->selectUnit(kAllUnitsKey);
    controller->update([](WorkingSettings &w) { w.delayMs = 300; });
    controller->readFromUnit();
    EXPECT_TRUE(fake.reads.empty());
    EXPECT_EQ(controller->working(), WorkingSettings::fromUnitSettings(*unitB().settings));
}

TEST_F(ControllerTest, ReadWithoutUnitSettingsDoesNothing)
{
    start({unitC()});
    const int before = notifications;
    controller->readFromUnit();
    EXPECT_TRUE(fake.reads.empty());
    EXPECT_EQ(controller->generation(), 0);
    EXPECT_EQ(notifications, before);
}

TEST_F(ControllerTest, AFailedReadRequestIsReportedOnceAndTheKnownSettingsStayLoaded)
{
    start({unitA()});
    controller->update([](WorkingSettings &w) { w.delayMs = 300; });
    controller->readFromUnit();
    testing::internal::CaptureStderr();
    fake.reads.back().fail("unit busy");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "KTL: "), 1u) << err;
    EXPECT_NE(err.find("unit busy"), std::string::npos) << err;
    EXPECT_EQ(controller->working(), WorkingSettings::fromUnitSettings(*unitA().settings));
}
