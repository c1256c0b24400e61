// The one instance of the device library inside a process: the C entry points and the test
// exports forward to it. It owns the worker that answers asynchronous calls and drives the
// simulation, the posting of replies and events, and the memory handed across the interface.
#pragma once

#include "buffer_registry.h"
#include "call_log.h"
#include "device_simulation.h"
#include "ktl_bridge_api.h"
#include "messages.h"
#include "outbox.h"
#include "task_queue.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

class LibraryRuntime {
public:
    static constexpr std::int32_t kDefaultStepMs = 300;
    static constexpr std::int32_t kMaxDelayMs = 60 * 60 * 1000;
    // Names a step length in milliseconds for the simulation, e.g. to let units arrive late.
    static constexpr const char *kStepVariable = "KTL_SIMULATION_STEP_MS";

    // kDefaultStepMs, or the whole number 0 to kMaxDelayMs that kStepVariable holds.
    static std::int32_t startStepMs();

    static LibraryRuntime &instance();

    LibraryRuntime();
    ~LibraryRuntime();
    LibraryRuntime(const LibraryRuntime &) = delete;
    LibraryRuntime &operator=(const LibraryRuntime &) = delete;

    // C interface.
    void registerPoster(BridgePostMessage post) { m_outbox.setPoster(post); }
    BridgeReply dispatchSync(std::int32_t function, std::uint8_t *buffer, std::int32_t capacity,
                             std::int32_t used);
    void dispatchAsync(std::int32_t function, std::int64_t port, std::uint8_t *buffer,
                       std::int32_t capacity, std::int32_t used);
    std::uint8_t *newBuffer(std::int32_t size) { return m_requests.allocate(size); }
    std::uint8_t *resizeBuffer(std::uint8_t *buffer, std::int32_t newCapacity)
    {
        return m_requests.resize(buffer, newCapacity);
    }
    void freeSyncReply(BridgeReply reply);
    // Stops the worker; asynchronous calls made after it are answered at once with a panic.
    void shutdown();
    CallLog &callLog() { return m_callLog; }

    // Test controls; see devicelib_test_api.h.
    void reset();
    void setStepMs(std::int32_t ms);
    void setShowRfMode(bool show) { m_showRfMode.store(show); }
    void connect(SimulatedUnitProfile profile);
    void disconnect(std::string uuid, std::string reason);
    void failNextWrite(const std::string &uuid, const std::string &message);
    void refuseNextWrite(const std::string &uuid, const std::string &reason);
    void dropNextConfirmation(const std::string &uuid);
    void openProblems(std::vector<std::string> problems);
    void endStream(Bytes message);
    void postRawEvent(Bytes message);
    void setRawReply(std::int32_t function, Bytes reply);
    void setReplyDelay(std::int32_t function, std::int32_t ms);
    void failNextCall(std::int32_t function, std::string reason);
    std::int32_t liveSyncReplies() const { return m_syncReplies.liveCount(); }
    std::int32_t liveRequestBuffers() const { return m_requests.liveCount(); }
    std::int32_t shutdownCount() const { return m_shutdownCount.load(); }

private:
    // A request's bytes, copied out of its buffer (which is freed), or why it was refused.
    struct Request {
        Bytes bytes;
        std::string problem;
    };

    static constexpr const char *kShutDownText = "The KTL device library has been shut down";

    Request takeRequest(std::uint8_t *buffer, std::int32_t capacity, std::int32_t used);
    std::optional<Bytes> takeRawReply(std::int32_t function);
    // A sync reply block holding these bytes; throws when none can be allocated.
    BridgeReply handOut(const Bytes &reply);
    // Answers an async call that failed with the panic reply of its failure.
    void replyFailure(std::uint64_t generation, std::int64_t port, std::int32_t function,
                      const std::exception_ptr &failure);
    Bytes answerSync(std::int32_t function, const Request &request);
    // On the worker. None when a reset has made the call stale.
    std::optional<Bytes> answerAsync(std::int32_t function, const Request &request,
                                     std::uint64_t generation);
    // Runs work on the worker after delay, under the state lock, then posts the events it
    // produced. Work of an earlier generation (before a reset) is dropped.
    void runLater(std::chrono::milliseconds delay, DeviceSimulation::Later work);
    void postEvents(std::uint64_t generation, const DeviceSimulation::Events &events);
    std::chrono::milliseconds steps(int count) const;
    // Throws the failure scripted for this call, if any.
    void failIfScripted(std::int32_t function);

    std::atomic<std::int32_t> m_stepMs{startStepMs()};
    std::atomic<bool> m_showRfMode{true};
    std::atomic<std::int32_t> m_shutdownCount{0};
    std::atomic<bool> m_shutDown{false};

    BufferRegistry m_requests;
    BufferRegistry m_syncReplies;
    CallLog m_callLog;
    Outbox m_outbox;
    // Built while memory is plentiful, for a failure that leaves none to build its own reply.
    const Bytes m_lastResortReply =
        panicReply("The KTL device library failed and had no memory left to say why");

    std::mutex m_stateMutex; // guards everything below; taken after the outbox's lock
    DeviceSimulation m_simulation;
    std::map<std::int32_t, Bytes> m_rawReplies;
    std::map<std::int32_t, std::int32_t> m_replyDelays;
    std::map<std::int32_t, std::string> m_failures;

    TaskQueue m_queue; // last: stopped and destroyed first
};

} // namespace ktl
