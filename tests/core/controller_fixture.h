// A controller over the fake device library, with a clock the test sets and a record of what the
// controller announced: notifications counts the refreshes of a screen that reads every part.
#pragma once

#include "app_controller.h"
#include "fake_device_library.h"
#include "refresh_gate.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ktl {

// A batch's result as its lines, in test failures.
inline void PrintTo(const WriteBatchResult &result, std::ostream *os)
{
    *os << (result.allOk ? "ok" : "not ok") << " {";
    for (const std::string &line : result.lines)
        *os << " \"" << line << "\"";
    *os << " }";
}

} // namespace ktl

namespace ktl::test {

inline constexpr qint64 kSecond = 1'000'000;

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override { create(); }

    void TearDown() override
    {
        // Held calls end while the controller can still take their answers; what it reports
        // about them here is no part of any test.
        testing::internal::CaptureStderr();
        fake.dropUnanswered();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(controller->callsInFlight(), 0);
        controller.reset();
    }

    void create()
    {
        controller = std::make_unique<AppController>(fake, [this] { return now; });
        new RefreshGate(
            {&controller->roster(), &controller->editor(), &controller->batch()},
            [this] { ++notifications; }, controller.get());
        QObject::connect(&controller->batch(), &WriteBatch::finished,
                         [this](const WriteBatchResult &r) { batches.push_back(r); });
    }

    // Start-up with the library listing these units.
    void start(const std::vector<UnitInfo> &units)
    {
        QFuture<void> done = controller->connectToLibrary(false);
        fake.starts.back().promise.finish();
        fake.answerList(units);
        ASSERT_TRUE(done.isFinished());
    }

    // Delivers an event and answers the refresh it asks for with these units.
    void deliver(const KtlEvent &event, const std::vector<UnitInfo> &unitsAfter)
    {
        fake.stream->deliver(event);
        fake.answerList(unitsAfter);
    }

    // The lines of a write whose answer is already known, e.g. a refusal before any call.
    static std::vector<std::string> linesOf(const QFuture<std::vector<std::string>> &future)
    {
        EXPECT_TRUE(future.isFinished());
        return future.isFinished() ? future.result() : std::vector<std::string>{};
    }

    FakeDeviceLibrary fake;
    qint64 now = 0;
    std::unique_ptr<AppController> controller;
    int notifications = 0;
    std::vector<WriteBatchResult> batches;
};

// Three units with different settings and channel counts; U3 has no settings yet.
inline UnitInfo unitA() { return unitInfo("U1", sampleSettings("Alpha", 8, 470000, 650000)); }
inline UnitInfo unitB()
{
    UnitSettings s = sampleSettings("Bravo", 6, 520000, 698000);
    s.delayMs = 80;
    return unitInfo("U2", s);
}
inline UnitInfo unitC() { return unitInfo("U3", std::nullopt); }

// How often part occurs in text, e.g. how many failures were written to standard error.
inline std::size_t countOf(const std::string &text, const std::string &part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace ktl::test
