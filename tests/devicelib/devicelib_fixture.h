// Each test starts from a reset library with a short simulation step, this process's posting
// function and a subscribed event sink, and gets typed helpers for the operations.
#pragma once

#include "devicelib_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ktl::test {

struct ReceivedEvent {
    std::uint64_t sequence;
    KtlEvent event;
};

class DevicelibTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kStepMs = 10;

    void SetUp() override;
    void TearDown() override;

    // Opens a new sink port and subscribes it.
    void subscribe();

    void start(bool simulate);
    std::vector<UnitInfo> listUnits();
    void readSettings(const std::string &uuid);
    std::vector<std::string> writeUnit(const std::string &uuid, const UnitSettings &settings,
                                       bool keepName, bool keepCharge);
    std::vector<UnitCheckResult> writeAll(const UnitSettings &settings, bool keepCharge);

    // Connects a unit and waits until listUnits shows its settings.
    UnitInfo connectAndRead(const char *uuid, const char *name, std::int32_t channels,
                            std::uint32_t frequencyMin, std::uint32_t frequencyMax);
    // Waits until listUnits satisfies the condition; returns the last list.
    std::vector<UnitInfo>
    waitForUnits(const std::function<bool(const std::vector<UnitInfo> &)> &done);

    // Receives events until one satisfies the condition and returns it; every event received
    // is kept in `events`. Fails the test when none arrives within the limit.
    ReceivedEvent waitForEvent(const std::function<bool(const KtlEvent &)> &wanted);
    // Sends an openProblems marker and receives every event up to it, so that anything the
    // library posted before the marker is in `events`.
    void flushEvents();

    DevicelibClient &lib = DevicelibClient::instance();
    std::int64_t sink = 0;
    std::vector<ReceivedEvent> events;
};

// Sets or (nullopt) removes an environment variable of this process, which the library reads.
void setVariable(const char *name, const std::optional<std::string> &value);

// A unit's settings as the application sends them back: serial and tuning range zero.
UnitSettings asSent(const UnitInfo &unit);

// Event predicates.
std::function<bool(const KtlEvent &)> isWriteFinished(const std::string &uuid);
std::function<bool(const KtlEvent &)> isSettingsOf(const std::string &uuid);

} // namespace ktl::test
