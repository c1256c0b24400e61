// An in-memory device library whose every asynchronous call waits until the test answers it,
// in any order, and whose event stream the test feeds.
#pragma once

#include "device_library.h"
#include "sample_settings.h"

#include <QPromise>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace ktl::test {

// One call held by the fake: its arguments and the promise the test fulfils or fails.
template <typename T, typename Args> struct HeldCall {
    Args args;
    QPromise<T> promise;

    bool isAnswered() const { return promise.future().isFinished(); }
    void fail(const std::string &message = "refused by the test")
    {
        promise.setException(
            std::make_exception_ptr(BridgeError(BridgeError::Kind::ErrorReply, message)));
        promise.finish();
    }
};

template <typename T, typename Args>
QFuture<T> hold(std::deque<HeldCall<T, Args>> &calls, Args args)
{
    HeldCall<T, Args> &call = calls.emplace_back(HeldCall<T, Args>{std::move(args), {}});
    call.promise.start();
    return call.promise.future();
}

struct NoArgs {};
struct WriteAllArgs {
    UnitSettings settings;
    bool keepCharge;
};
struct WriteUnitArgs {
    std::string uuid;
    UnitSettings settings;
    bool keepName;
    bool keepCharge;
};

class FakeDeviceLibrary : public DeviceLibrary {
public:
    using ListCall = HeldCall<std::vector<UnitInfo>, NoArgs>;
    using WriteAllCall = HeldCall<std::vector<UnitCheckResult>, WriteAllArgs>;
    using WriteUnitCall = HeldCall<std::vector<std::string>, WriteUnitArgs>;
    using ReadCall = HeldCall<void, std::string>;
    using StartCall = HeldCall<void, bool>;

    FeatureFlags featureFlags() override { return flags; }
    SettingOptions settingOptions() override { return {}; }
    UnitSettings defaultSettings() override { return defaults; }
    std::shared_ptr<KtlEventStream> subscribeEvents() override
    {
        ++subscriptions;
        return stream;
    }
    QFuture<void> initialise() override { return QtFuture::makeReadyFuture(); }
    QFuture<void> readSettings(const std::string &uuid) override { return hold(reads, uuid); }
    QFuture<void> start(bool simulate) override { return hold(starts, simulate); }
    QFuture<std::vector<UnitInfo>> listUnits() override { return hold(lists, NoArgs{}); }
    QFuture<std::vector<UnitCheckResult>> writeAll(const UnitSettings &settings,
                                                   bool keepCharge) override
    {
        return hold(writeAlls, WriteAllArgs{settings, keepCharge});
    }
    QFuture<std::vector<std::string>> writeUnit(const std::string &uuid,
                                                const UnitSettings &settings, bool keepName,
                                                bool keepCharge) override
    {
        return hold(writeUnits, WriteUnitArgs{uuid, settings, keepName, keepCharge});
    }

    // Answers a listUnits call (the latest by default) with these units.
    void answerList(const std::vector<UnitInfo> &units, int index = -1)
    {
        ListCall &call = at(lists, index);
        call.promise.addResult(units);
        call.promise.finish();
    }
    void answerWriteAll(const std::vector<UnitCheckResult> &refused = {})
    {
        writeAlls.back().promise.addResult(refused);
        writeAlls.back().promise.finish();
    }
    // Answers a writeUnit call (the latest by default).
    void answerWriteUnit(const std::vector<std::string> &refused = {}, int index = -1)
    {
        WriteUnitCall &call = at(writeUnits, index);
        call.promise.addResult(refused);
        call.promise.finish();
    }
    // Calls still waiting for an answer.
    int unansweredLists() const
    {
        int n = 0;
        for (const ListCall &call : lists)
            n += call.isAnswered() ? 0 : 1;
        return n;
    }

    // Ends every call still held, as a library that goes away would; the controller must still
    // be alive, since its continuations run now.
    void dropUnanswered()
    {
        lists.clear();
        writeAlls.clear();
        writeUnits.clear();
        reads.clear();
        starts.clear();
    }

    FeatureFlags flags{true};
    UnitSettings defaults = factorySettings();
    std::shared_ptr<KtlEventStream> stream = std::make_shared<KtlEventStream>();
    int subscriptions = 0;
    std::deque<ListCall> lists;
    std::deque<WriteAllCall> writeAlls;
    std::deque<WriteUnitCall> writeUnits;
    std::deque<ReadCall> reads;
    std::deque<StartCall> starts;

private:
    template <typename Call> static Call &at(std::deque<Call> &calls, int index)
    {
        return index < 0 ? calls.back() : calls.at(static_cast<std::size_t>(index));
    }
};

} // namespace ktl::test
