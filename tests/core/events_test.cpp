// Device events: each is applied, then the unit list is refreshed, the selection reconciled and
// the listeners notified; overlapping refreshes and failures never set the controller back.
#include "controller_fixture.h"

using namespace ktl;
using namespace ktl::test;

// The tests deliver device events by hand and also choose when, and in which order, the lists they
// ask for are answered. That makes the moments in between visible: an event whose list is still
// open, two lists that overtake each other, a list that fails. Failures are caught from standard
// error and counted by their prefix, to show that each is reported just once. The closing checks
// tell whether later events still get through.
TEST_F(ControllerTest, EveryEventRefreshesTheUnitsThenNotifies)
{
    start({});
    const int before = notifications;
    fake.stream->deliver(ConnectedEvent{"U1", "ttyUSB0"});
    EXPECT_EQ(fake.unansweredLists(), 1);
    EXPECT_EQ(notifications, before); // not before the list has arrived
    fake.answerList({unitA()});
    EXPECT_EQ(controller->roster().selectedKey(), "U1");
    EXPECT_EQ(notifications, before + 1);
}

TEST_F(ControllerTest, OpenProblemsAreReplacedNotMerged)
{
    start({});
    deliver(OpenProblemsEvent{{"COM3: Permission denied", "COM4: busy"}}, {});
    EXPECT_EQ(controller->roster().openProblems().size(), 2u);
    // An event without problems has to empty the list; merging would leave the two from before.
    deliver(OpenProblemsEvent{{}}, {});
    EXPECT_TRUE(controller->roster().openProblems().empty());
}

TEST_F(ControllerTest, AnEventDuringTheFirstListGetsItsOwnRefresh)
{
    // Start-up is spelled out here instead of using start(), so that an event can arrive before
    // the first list is answered.
    QFuture<void> done = controller->connectToLibrary(false);
    fake.starts.back().promise.finish();
    fake.stream->deliver(ConnectedEvent{"U2", "ttyUSB1"});
    // One list for start-up and one for the event, answered below by their index.
    ASSERT_EQ(fake.lists.size(), 2u);
    fake.answerList({unitA()}, 0);
    EXPECT_TRUE(done.isFinished());
    fake.answerList({unitA(), unitB()}, 1);
    EXPECT_EQ(controller->roster().units().size(), 2u);
}

TEST_F(ControllerTest, AnOlderListArrivingLateIsDropped)
{
    start({unitA()});
    fake.stream->deliver(ConnectedEvent{"U2", "ttyUSB1"});
    fake.stream->deliver(DisconnectedEvent{"U1", "unplugged"});
    ASSERT_EQ(fake.unansweredLists(), 2);
    // Start-up asked for one list and the two events for one each, so there are three and the
    // older open one has index 1.
    const std::size_t older = fake.lists.size() - 2;

    fake.answerList({unitB()}); // the newer answer first
    const int before = notifications;
    fake.answerList({unitA(), unitB()}, static_cast<int>(older));

    ASSERT_EQ(controller->roster().units().size(), 1u);
    EXPECT_EQ(controller->roster().units()[0].uuid, "U2");
    EXPECT_EQ(controller->roster().selectedKey(), "U2");
    // The late list may cause one more notification or none; what matters is that the units do not
    // change.
    EXPECT_LE(notifications, before + 1);
}

TEST_F(ControllerTest, AFailedRefreshIsReportedOnceAndLaterEventsStillApply)
{
    start({unitA(), unitB()});
    testing::internal::CaptureStderr();
    fake.stream->deliver(DisconnectedEvent{"U1", "unplugged"});
    fake.lists.back().fail("list went wrong");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "KTL: "), 1u) << err;
    EXPECT_NE(err.find("list went wrong"), std::string::npos) << err;
    // The disconnection itself took effect and was shown.
    EXPECT_EQ(controller->roster().selectedKey(), "U2");

    // U1 is absent from this answer, so the two units are U2 and the new U3.
    deliver(ConnectedEvent{"U3", "ttyUSB2"}, {unitB(), unitC()});
    EXPECT_EQ(controller->roster().units().size(), 2u);
    EXPECT_FALSE(fake.stream->isEnded());
}

TEST_F(ControllerTest, AListenerThatThrowsIsReportedAndDoesNotStopLaterEvents)
{
    start({unitA()});
    bool throwOnce = true;
    QObject::connect(&controller->roster(), &UnitRoster::changed, [&] {
        // The exchange returns the old value and stores false, so only the first call throws and a
        // single report is expected.
        if (std::exchange(throwOnce, false))
            throw std::runtime_error("panel broke");
    });
    testing::internal::CaptureStderr();
    deliver(VersionEvent{"U1", "2.0"}, {unitA()});
    deliver(ConnectedEvent{"U2", "ttyUSB1"}, {unitA(), unitB()});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "KTL: "), 1u) << err;
    EXPECT_NE(err.find("panel broke"), std::string::npos);
    // The second event's list was taken over, although the listener threw earlier.
    EXPECT_EQ(controller->roster().units().size(), 2u);
}

TEST_F(ControllerTest, AStreamErrorIsReportedOnceAndEndsTheStream)
{
    start({unitA()});
    testing::internal::CaptureStderr();
    fake.stream->fail(BridgeError(BridgeError::Kind::Panic, "library panicked"));
    // This event comes after the error. Had it been handled, it would have asked for a list, and
    // none is open at the end.
    fake.stream->deliver(ConnectedEvent{"U2", "ttyUSB1"});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "KTL: "), 1u) << err;
    // The kind of error stands in front of its message.
    EXPECT_NE(err.find("panic: library panicked"), std::string::npos) << err;
    EXPECT_EQ(fake.unansweredLists(), 0);
}
