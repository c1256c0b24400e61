// A fresh bridge over the stand-in device library, and helpers to wait for its futures.
#pragma once

#include "bridge.h"
#include "bridge_device_library.h"
#include "devicelib_control.h"

#include <QTest>

#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <optional>

namespace ktl::test {

inline constexpr int kWaitMs = 10000;

template <typename T> bool waitFinished(const QFuture<T> &future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, kWaitMs);
}

template <typename T> T awaitResult(QFuture<T> future)
{
    EXPECT_TRUE(waitFinished(future));
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// The BridgeError the future failed with, or none when it succeeded or never finished.
template <typename T> std::optional<BridgeError> awaitFailure(QFuture<T> future)
{
    if (!waitFinished(future))
        return std::nullopt;
    try {
        future.waitForFinished();
    } catch (const BridgeError &error) {
        return error;
    }
    return std::nullopt;
}

// A bridge whose library has not been opened by the test itself: a library already loaded in the
// process would satisfy a later open by bare file name.
class BridgeLoadTest : public ::testing::Test {
protected:
    void SetUp() override { useLibraryDir(KTL_DEVICELIB_DIR); }

    static void useLibraryDir(const QByteArray &dir) { qputenv(Bridge::kLibraryDirVariable, dir); }

    Bridge bridge;
};

class BridgeTest : public BridgeLoadTest {
protected:
    void SetUp() override
    {
        control.reset();
        control.setStepMs(20);
        BridgeLoadTest::SetUp();
    }

    void startBridge() { awaitResult(bridge.start()); }

    DevicelibControl control{KTL_DEVICELIB_PATH};
    BridgeDeviceLibrary library{bridge};
};

} // namespace ktl::test
