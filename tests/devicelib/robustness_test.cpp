// Delivery under stress: closed ports, late and concurrent replies, stream endings, shutdown.
#include "devicelib_fixture.h"

#include <atomic>
#include <thread>

using namespace ktl;
using namespace ktl::test;
using ::testing::HasSubstr;

// Losing messages must cost neither state nor memory: the unit connected while nothing could be
// delivered is still listed later. The hub numbers its ports from 1000, so port 1 below was never
// open.
TEST_F(DevicelibTest, ClosedPortsDoNotBreakTheLibrary)
{
    // A posting function for which every port is closed: replies and events go nowhere.
    lib.registerPostMessage(PortHub::postNowhere);
    // Sent without waiting, since the reply can never arrive.
    lib.callAsync(12);
    lib.connect("U1", "ttyUSB3", "Booth", 4, 470000, 542000);
    const char *problem[] = {"lost"};
    lib.openProblems(problem, 1);
    lib.registerPostMessage(PortHub::post);

    // A reply port that was never opened, and a sink whose port has been closed.
    lib.dispatchAsync(12, 1, nullptr, 0, 0);
    PortHub::instance().close(sink);
    lib.openProblems(problem, 1);

    subscribe();
    const auto units = waitForUnits(
        [](const std::vector<UnitInfo> &list) { return list.size() == 1 && list[0].settings; });
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].uuid, "U1");
    flushEvents();
    // The requests whose replies went nowhere have had their buffers freed too.
    EXPECT_EQ(lib.liveRequestBuffers(), 0);
}

TEST_F(DevicelibTest, DelayedRepliesLetLaterCallsAnswerFirst)
{
    lib.connect("U1", "ttyUSB3", "Booth", 4, 470000, 542000);
    // Only call 12 is held back, by 20 steps of 10 ms, or 200 ms; call 7 is sent after it and must
    // overtake it.
    lib.setReplyDelay(12, 20 * kStepMs);
    const std::int64_t slow = lib.callAsync(12);
    const std::int64_t fast = lib.callAsync(7);
    const PortMessage fastReply = lib.awaitReply(fast);
    const PortMessage slowReply = lib.awaitReply(slow);
    // The two replies arrive on different ports, so the hub's sequence numbers decide which came
    // first, not the order in which the test awaits them.
    EXPECT_LT(fastReply.sequence, slowReply.sequence);
    const auto units =
        decodeCallReply<std::vector<UnitInfo>>(slowReply.bytes.data(), slowReply.bytes.size());
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].uuid, "U1");
}

TEST_F(DevicelibTest, StreamEndingsArePostedAndNothingFollowsThem)
{
    struct Case {
        const char *name;
        std::function<void()> end;
        Bytes expected;
    };
    // An ending is a tag byte, followed for error and panic by a text with a four-byte length,
    // lowest byte first: "cable" gives 5, 0, 0, 0 and its five letters. A close is its tag alone.
    const std::vector<Case> cases = {
        {"error", [&] { lib.streamError("cable"); }, {1, 5, 0, 0, 0, 'c', 'a', 'b', 'l', 'e'}},
        {"close", [&] { lib.streamClose(); }, {2}},
        {"panic", [&] { lib.streamPanic("died"); }, {3, 4, 0, 0, 0, 'd', 'i', 'e', 'd'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case ends the stream it uses, so each one begins with a new sink.
        subscribe();
        c.end();
        const char *after[] = {"after"};
        lib.openProblems(after, 1);
        const auto ending = PortHub::instance().next(sink);
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->bytes, c.expected);
        // A new subscriber sees the next event; the ended stream saw nothing after its end.
        subscribe();
        flushEvents();
        EXPECT_TRUE(PortHub::instance().take(sink).empty());
    }

    // Goes to the sink subscribed last in the loop and must arrive byte for byte, with nothing put
    // before or after it.
    const std::uint8_t raw[] = {0, 6, 0, 0, 0};
    lib.postRawEvent(raw, sizeof raw);
    const auto posted = PortHub::instance().next(sink);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->bytes, Bytes(std::begin(raw), std::end(raw)));
}

// Four threads make 50 calls each. Every call names a uuid of its own, such as T2-17, and the
// refusal repeats that uuid, so a reply delivered to the wrong caller shows in its text.
TEST_F(DevicelibTest, ConcurrentCallersEachGetTheirOwnReply)
{
    lib.connect("U1", "ttyUSB3", "Booth", 4, 470000, 542000);
    std::vector<std::thread> callers;
    // Atomic because all four threads may count a mismatch at the same time.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                const std::string uuid = "T" + std::to_string(t) + "-" + std::to_string(i);
                const Bytes reply = lib.callAsyncAndWait(14, [&](WireWriter &w) {
                    encode(w, WriteUnitArgs{uuid, UnitSettings{}, true, true});
                });
                const auto reasons =
                    decodeCallReply<std::vector<std::string>>(reply.data(), reply.size());
                if (reasons !=
                    std::vector<std::string>{"No KTL with the id " + uuid + " is connected"})
                    ++wrong;
                // Mixes synchronous calls in between, so that both kinds of reply are in use while
                // other threads call.
                lib.callSync(1);
            }
        });
    for (std::thread &caller : callers)
        caller.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(lib.liveRequestBuffers(), 0);
    EXPECT_EQ(lib.liveSyncReplies(), 0);
}

TEST_F(DevicelibTest, ShutdownStopsTheWorkerUntilReset)
{
    const BridgeShutdown shutdown = lib.shutdownCallback();
    ASSERT_NE(shutdown, nullptr);
    // Called twice to show that a repeated shutdown is harmless and that each call is counted.
    shutdown(nullptr);
    shutdown(nullptr);
    EXPECT_EQ(lib.shutdownCount(), 2);

    // A call that needs the worker is answered with a panic text instead of being left without a
    // reply, so its caller does not wait in vain.
    EXPECT_THAT(panicText(lib.callAsyncAndWait(12)), HasSubstr("has been shut down"));
    EXPECT_EQ(lib.callSync(1), (Bytes{0, 1})); // needs no worker

    lib.reset();
    EXPECT_EQ(lib.shutdownCount(), 0);
    lib.registerPostMessage(PortHub::post);
    // An answered list shows that the worker runs again after the reset.
    EXPECT_TRUE(listUnits().empty());
}
