/*
 * Checks how messages travel from PortRuntime::postMessage, called here on the test's own thread
 * and on a second one, to the callback given to openPort. A post returns 1 when accepted and 0
 * when refused, and delivery comes later, so the tests run Qt's event loop before judging what
 * arrived. Passing true to openPort makes a port that takes a single message.
 */
#include "port_runtime.h"

#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace ktl;

TEST(PortRuntimeTest, DeliversCopiesInPostingOrderFromAnyThread)
{
    PortRuntime &runtime = PortRuntime::instance();
    std::vector<int> received;
    const std::int64_t port = runtime.openPort(
        [&](const QByteArray &message) { received.push_back(message.toInt()); }, false);

    std::vector<int> accepted;
    std::thread poster([&] {
        for (int i = 0; i < 1000; ++i) {
            std::string text = std::to_string(i);
            if (PortRuntime::postMessage(port, reinterpret_cast<const std::uint8_t *>(text.data()),
                                         static_cast<std::int32_t>(text.size())) == 1)
                accepted.push_back(i);
            text.assign(text.size(), 'x'); // the runtime must have copied the bytes
        }
    });
    poster.join();
    // All 1000 posts must be accepted and delivered, or this wait times out after ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1000; }, 10000));
    EXPECT_EQ(received, accepted);
    runtime.closePort(port);
}

TEST(PortRuntimeTest, RefusesUnknownClosedAndSpentPorts)
{
    PortRuntime &runtime = PortRuntime::instance();
    const std::uint8_t byte = 0;
    EXPECT_EQ(PortRuntime::postMessage(987654321, &byte, 1), 0);

    int calls = 0;
    const std::int64_t once = runtime.openPort([&](const QByteArray &) { ++calls; }, true);
    EXPECT_EQ(PortRuntime::postMessage(once, &byte, 1), 1);
    // No events have run since the first post, so the port is spent by accepting a message, not by
    // delivering it.
    EXPECT_EQ(PortRuntime::postMessage(once, &byte, 1), 0);
    EXPECT_FALSE(runtime.isOpen(once));

    const std::int64_t closed = runtime.openPort([&](const QByteArray &) { ++calls; }, false);
    EXPECT_EQ(PortRuntime::postMessage(closed, &byte, 1), 1);
    runtime.closePort(closed); // a message queued before the close is dropped with the port
    EXPECT_EQ(PortRuntime::postMessage(closed, &byte, 1), 0);
    EXPECT_EQ(PortRuntime::postMessage(closed, nullptr, -1), 0);

    QTest::qWait(50);
    EXPECT_EQ(calls, 1);
}
