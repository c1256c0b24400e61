/*
 * Runs a test against the device library by calling its numbered functions and decoding the
 * replies. Each helper encodes its arguments, waits for the reply on a port of its own and decodes
 * it, which throws when the library reports an error. Events arrive separately on the sink port
 * that subscribe opens. Both waiting methods take messages off that port and append them to the
 * events list, so an event consumed by one is not seen again by the other.
 */
#include "devicelib_fixture.h"

#include <chrono>
#include <cstdlib>

namespace ktl::test {

void DevicelibTest::SetUp()
{
    lib.reset();
    lib.setStepMs(kStepMs);
    // Has to precede subscribe, which waits for a reply that arrives through this function.
    lib.registerPostMessage(PortHub::post);
    subscribe();
}

void DevicelibTest::TearDown()
{
    // Puts the hub's function back in case the test registered another one, before the ports are
    // closed.
    lib.registerPostMessage(PortHub::post);
    PortHub::instance().closeAll();
}

void DevicelibTest::subscribe()
{
    sink = PortHub::instance().open();
    // The port number of the event stream travels as text in the arguments, separate from the port
    // that takes the reply to the call itself.
    const std::string text = std::to_string(sink);
    const Bytes reply =
        lib.callAsyncAndWait(5, [&](WireWriter &w) { encode(w, SubscribeEventsArgs{text}); });
    decodeEmptyCallReply(reply.data(), reply.size());
}

void DevicelibTest::start(bool simulate)
{
    const Bytes reply =
        lib.callAsyncAndWait(11, [&](WireWriter &w) { encode(w, StartArgs{simulate}); });
    decodeEmptyCallReply(reply.data(), reply.size());
}

std::vector<UnitInfo> DevicelibTest::listUnits()
{
    const Bytes reply = lib.callAsyncAndWait(12);
    return decodeCallReply<std::vector<UnitInfo>>(reply.data(), reply.size());
}

void DevicelibTest::readSettings(const std::string &uuid)
{
    const Bytes reply =
        lib.callAsyncAndWait(8, [&](WireWriter &w) { encode(w, ReadSettingsArgs{uuid}); });
    decodeEmptyCallReply(reply.data(), reply.size());
}

std::vector<std::string> DevicelibTest::writeUnit(const std::string &uuid,
                                                  const UnitSettings &settings, bool keepName,
                                                  bool keepCharge)
{
    const Bytes reply = lib.callAsyncAndWait(14, [&](WireWriter &w) {
        encode(w, WriteUnitArgs{uuid, settings, keepName, keepCharge});
    });
    return decodeCallReply<std::vector<std::string>>(reply.data(), reply.size());
}

std::vector<UnitCheckResult> DevicelibTest::writeAll(const UnitSettings &settings, bool keepCharge)
{
    const Bytes reply = lib.callAsyncAndWait(13, [&](WireWriter &w) {
        encode(w, WriteAllArgs{settings, keepCharge});
    });
    return decodeCallReply<std::vector<UnitCheckResult>>(reply.data(), reply.size());
}

UnitInfo DevicelibTest::connectAndRead(const char *uuid, const char *name, std::int32_t channels,
                                       std::uint32_t frequencyMin, std::uint32_t frequencyMax)
{
    lib.connect(uuid, "ttyUSB9", name, channels, frequencyMin, frequencyMax);
    // Being listed is not enough: the wait goes on until the unit's settings have been read too.
    const auto units = waitForUnits([&](const std::vector<UnitInfo> &list) {
        for (const UnitInfo &unit : list)
            if (unit.uuid == uuid)
                return unit.settings.has_value();
        return false;
    });
    for (const UnitInfo &unit : units)
        if (unit.uuid == uuid)
            return unit;
    // Reached only after a timed-out wait in which the unit never appeared. A unit that was listed
    // but not read is returned above without settings.
    return {};
}

std::vector<UnitInfo>
DevicelibTest::waitForUnits(const std::function<bool(const std::vector<UnitInfo> &)> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    std::vector<UnitInfo> units = listUnits();
    // Each event announces a change of the list, so wait for the next event between tries.
    while (!done(units)) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the units never reached the expected state";
            return units;
        }
        // The wait is cut into steps of 100 ms, so the list is asked for again and the deadline
        // checked even when no event comes. Events taken here are kept for the test to inspect.
        if (auto message = PortHub::instance().next(sink, std::chrono::milliseconds(100)))
            if (auto event = decodeStreamMessage(message->bytes.data(), message->bytes.size()))
                events.push_back({message->sequence, *event});
        units = listUnits();
    }
    return units;
}

// Looks only at events still waiting on the port, not at those already in the events list. The
// hub's time limit applies to each wait for a message, so a steady flow of other events can make
// the whole call last longer.
ReceivedEvent DevicelibTest::waitForEvent(const std::function<bool(const KtlEvent &)> &wanted)
{
    while (auto message = PortHub::instance().next(sink)) {
        const std::optional<KtlEvent> event =
            decodeStreamMessage(message->bytes.data(), message->bytes.size());
        if (!event) {
            ADD_FAILURE() << "the event stream was closed";
            break;
        }
        events.push_back({message->sequence, *event});
        if (wanted(*event))
            return events.back();
    }
    ADD_FAILURE() << "the expected event did not arrive";
    // A placeholder for the failed wait, with sequence 0; the failure recorded above does not stop
    // the test.
    return {0, OpenProblemsEvent{}};
}

// Sends a recognisable event and reads until it comes back, which moves events posted before it
// into the events list, given that the port hands messages out in order. The marker itself ends up
// in the list as well.
void DevicelibTest::flushEvents()
{
    const char *marker[] = {"flush marker"};
    lib.openProblems(marker, 1);
    waitForEvent([](const KtlEvent &event) {
        const auto *problems = std::get_if<OpenProblemsEvent>(&event);
        return problems && problems->problems == std::vector<std::string>{"flush marker"};
    });
}

void setVariable(const char *name, const std::optional<std::string> &value)
{
#ifdef _WIN32
    _putenv_s(name, value ? value->c_str() : "");
#else
    // The final 1 makes setenv replace a value that is already there.
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
#endif
}

// Clears the serial number and the frequency limits so that settings read from a unit can be
// compared with settings that carry zeros there. A unit without settings gives default ones.
UnitSettings asSent(const UnitInfo &unit)
{
    UnitSettings settings = unit.settings.value_or(UnitSettings{});
    settings.serial = 0;
    settings.frequencyMin = 0;
    settings.frequencyMax = 0;
    return settings;
}

std::function<bool(const KtlEvent &)> isWriteFinished(const std::string &uuid)
{
    // The uuid is captured by value, so the returned function stays valid after the caller's
    // string is gone. Other kinds of event give a null pointer below and do not match.
    return [uuid](const KtlEvent &event) {
        const auto *done = std::get_if<WriteFinishedEvent>(&event);
        return done && done->uuid == uuid;
    };
}

std::function<bool(const KtlEvent &)> isSettingsOf(const std::string &uuid)
{
    return [uuid](const KtlEvent &event) {
        const auto *read = std::get_if<SettingsEvent>(&event);
        return read && read->uuid == uuid;
    };
}

} // namespace ktl::test
