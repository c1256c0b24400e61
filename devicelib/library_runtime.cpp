/*
 * Answers calls to the library and runs the simulation behind them. Synchronous calls are answered
 * on the caller's thread; asynchronous ones are copied into a task for the worker, which replies
 * through the outbox. The simulation and the scripted replies, delays and failures share one state
 * lock, which is released before events are posted. Tasks carry the generation in which they were
 * made, so that work from before a reset can be told apart. Exceptions raised while a call is
 * answered are turned into panic replies.
 */
#include "library_runtime.h"

#include "factory_settings.h"
#include "simulated_rig.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace ktl {

namespace {

// Lets a unique_ptr give a request block back with std::free, as freeSyncReply does for reply
// blocks, instead of delete.
struct FreeBlock {
    void operator()(std::uint8_t *block) const { std::free(block); }
};

// The event sink arrives as the decimal text of its port id.
std::optional<std::int64_t> parsePort(const std::string &text)
{
    std::int64_t port = 0;
    const char *end = text.data() + text.size();
    // The whole text must be a number that fits: "12x" stops before the x and is refused, as are a
    // leading space or plus sign.
    const auto [stop, error] = std::from_chars(text.data(), end, port);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return port;
}

std::string unknownFunction(std::int32_t function)
{
    return "The KTL device library has no function " + std::to_string(function);
}

} // namespace

LibraryRuntime &LibraryRuntime::instance()
{
    static LibraryRuntime runtime;
    return runtime;
}

// The scheduler uses m_queue, which is declared after m_simulation and so is not yet built here;
// it must not be called while the simulation is being constructed.
LibraryRuntime::LibraryRuntime()
    : m_simulation([this](int count, DeviceSimulation::Later work) {
          runLater(steps(count), std::move(work));
      })
{
    // Started in the body, when the members that tasks use have all been built.
    m_queue.start();
}

LibraryRuntime::~LibraryRuntime() { m_queue.stop(); }

BridgeReply LibraryRuntime::dispatchSync(std::int32_t function, std::uint8_t *buffer,
                                         std::int32_t capacity, std::int32_t used)
{
    // The request is taken first, so its buffer is used up whatever the answer is.
    try {
        const Request request = takeRequest(buffer, capacity, used);
        m_callLog.add("sync:" + std::to_string(function));
        // A scripted reply bypasses answerSync, so a failure scripted for the same function stays
        // waiting for the next call.
        std::optional<Bytes> raw = takeRawReply(function);
        return handOut(raw ? std::move(*raw) : answerSync(function, request));
    } catch (...) {
        // A failed call is answered like any other: with a panic that says why.
        try {
            // Building the panic or allocating its block can throw as well, for instance when
            // memory has run out, hence the inner try.
            return handOut(failureReply(function, std::current_exception()));
        } catch (...) {
            // The reply built at load time; it is not live, so releasing it leaves it alone.
            return {const_cast<std::uint8_t *>(m_lastResortReply.data()),
                    static_cast<std::int32_t>(m_lastResortReply.size())};
        }
    }
}

void LibraryRuntime::dispatchAsync(std::int32_t function, std::int64_t port, std::uint8_t *buffer,
                                   std::int32_t capacity, std::int32_t used)
{
    // Read on entry and carried through the task, so that a reset while the call waits can be
    // noticed.
    const std::uint64_t generation = m_outbox.generation();
    try {
        Request request = takeRequest(buffer, capacity, used);
        m_callLog.add("async:" + std::to_string(function));
        // Tested after the request is taken, so a call made after shutdown still gives up its
        // buffer and appears in the call log.
        if (m_shutDown.load()) {
            m_outbox.reply(generation, port, panicReply(kShutDownText));
            return;
        }
        // Taken at dispatch, so a reply scripted later does not affect this call. A scripted
        // failure, in contrast, is looked up when the task runs. This call locks the state mutex
        // itself and must stay outside the block below.
        std::optional<Bytes> raw = takeRawReply(function);
        std::chrono::milliseconds delay{0};
        {
            std::lock_guard lock(m_stateMutex);
            if (const auto found = m_replyDelays.find(function); found != m_replyDelays.end())
                delay = std::chrono::milliseconds(found->second);
        }
        const bool scheduled =
            m_queue.schedule(delay, [this, generation, function, port, request = std::move(request),
                                     raw = std::move(raw)] {
                try {
                    // A scripted reply stands in for the whole call: nothing of it is carried out.
                    const std::optional<Bytes> reply =
                        raw ? raw : answerAsync(function, request, generation);
                    // No value means that a reset overtook the call, which then gets no reply.
                    if (reply)
                        m_outbox.reply(generation, port, *reply);
                } catch (...) {
                    replyFailure(generation, port, function, std::current_exception());
                }
            });
        if (!scheduled) // the shutdown function stopped the worker meanwhile
            m_outbox.reply(generation, port, panicReply(kShutDownText));
    } catch (...) {
        replyFailure(generation, port, function, std::current_exception());
    }
}

void LibraryRuntime::freeSyncReply(BridgeReply reply)
{
    // A block that is not live (never handed out, or released already) is left alone.
    if (reply.data && m_syncReplies.release(reply.data))
        std::free(reply.data);
}

void LibraryRuntime::shutdown()
{
    m_shutdownCount.fetch_add(1);
    // Set before the worker stops, so new calls are turned away at once. A call that passed the
    // test just before is caught when schedule refuses its task.
    m_shutDown.store(true);
    m_queue.stop();
}

// Takes the buffer over from the caller and copies its used bytes. A bad request is returned as a
// problem text, not thrown; answerSync and answerAsync turn it into a panic reply.
LibraryRuntime::Request LibraryRuntime::takeRequest(std::uint8_t *buffer, std::int32_t capacity,
                                                    std::int32_t used)
{
    if (!buffer) {
        // A null buffer is a valid way to pass no arguments, but not together with a used count
        // other than 0.
        if (used == 0 && capacity >= 0)
            return {};
        return {{}, "the request buffer is missing"};
    }
    // Releasing removes the block from the registry, so a buffer passed a second time is reported
    // here and not freed twice.
    const std::optional<std::int32_t> allocated = m_requests.release(buffer);
    if (!allocated)
        return {{},
                "the request buffer was not allocated by bridge_buffer_new or has been passed "
                "to a call already"};
    // From here on the block is freed on every way out, including the refusals below and a failed
    // copy.
    const std::unique_ptr<std::uint8_t, FreeBlock> owned(buffer);
    if (used < 0 || used > capacity)
        return {{},
                "the request claims " + std::to_string(used) + " bytes used of a capacity of " +
                    std::to_string(capacity)};
    // The capacity is just the caller's claim; the registered size limits the copy. With 16 bytes
    // allocated, 20 used of a claimed 32 passes the test above and is refused here.
    if (used > *allocated)
        return {{},
                "the request claims " + std::to_string(used) +
                    " bytes used, but its buffer holds only " + std::to_string(*allocated)};
    return {Bytes(buffer, buffer + used), {}};
}

Bytes LibraryRuntime::answerSync(std::int32_t function, const Request &request)
{
    // Comes before the other checks, so a scripted failure also wins over a bad request or an
    // unknown function number.
    failIfScripted(function);
    const std::string name = functionName(function);
    if (!request.problem.empty())
        return panicReply(name + ": " + request.problem);
    // These answers depend on an atomic flag or on constants, so they need no state lock.
    switch (static_cast<FunctionId>(function)) {
    case FunctionId::FeatureFlags:
        return successReply(FeatureFlags{m_showRfMode.load()});
    case FunctionId::SettingOptions:
        return successReply(settingOptions());
    case FunctionId::DefaultSettings:
        return successReply(defaultSettings());
    default:
        break;
    }
    if (isAsyncFunction(function))
        return panicReply(name + " is asynchronous: call it through bridge_dispatch_async");
    return panicReply(unknownFunction(function));
}

std::optional<Bytes> LibraryRuntime::answerAsync(std::int32_t function, const Request &request,
                                                 std::uint64_t generation)
{
    failIfScripted(function);
    const std::string name = functionName(function);
    if (!request.problem.empty())
        return panicReply(name + ": " + request.problem);
    if (!isAsyncFunction(function))
        return panicReply(isSyncFunction(function)
                              ? name + " is synchronous: call it through bridge_dispatch_sync"
                              : unknownFunction(function));
    WireReader reader(request.bytes.data(), request.bytes.size());
    const auto id = static_cast<FunctionId>(function);
    // Handled before the state mutex is taken, because the outbox's lock comes first in the
    // locking order.
    if (id == FunctionId::SubscribeEvents) {
        const std::string sink = decodeValue<SubscribeEventsArgs>(reader).sink;
        const std::optional<std::int64_t> port = parsePort(sink);
        if (!port)
            return panicReply(name + ": the event sink \"" + sink + "\" is not a port id");
        m_outbox.subscribe(generation, *port);
        return emptySuccessReply();
    }
    if (id == FunctionId::Initialise)
        return emptySuccessReply();

    std::lock_guard lock(m_stateMutex);
    // Compared under the lock that reset holds while clearing, so a stale call cannot slip in
    // between the check and its use of the simulation.
    if (generation != m_outbox.generation())
        return std::nullopt;
    switch (id) {
    case FunctionId::ReadSettings:
        m_simulation.readSettings(decodeValue<ReadSettingsArgs>(reader).uuid);
        return emptySuccessReply();
    case FunctionId::Start: {
        const bool simulate = decodeValue<StartArgs>(reader).simulate;
        // Read at every start, so that a test can change it between runs. A rig that cannot be
        // built as asked is refused rather than replaced by another.
        SimulatedRigSetup rig = simulate ? simulatedRigFromEnvironment() : SimulatedRigSetup{};
        // Returning here leaves the simulation as it was, since start has not been called yet.
        if (!rig.problem.empty())
            return panicReply(name + ": " + rig.problem);
        m_simulation.start(simulate, std::move(rig.units), std::move(rig.store));
        return emptySuccessReply();
    }
    case FunctionId::ListUnits:
        return successReply(m_simulation.listUnits());
    // The replies to both kinds of write carry refusals; an accepted write is completed a step
    // later, and its outcome arrives as events.
    case FunctionId::WriteAll:
        return successReply(m_simulation.writeAll(decodeValue<WriteAllArgs>(reader)));
    case FunctionId::WriteUnit:
        return successReply(m_simulation.writeUnit(decodeValue<WriteUnitArgs>(reader)));
    default:
        return panicReply(unknownFunction(function));
    }
}

// Removes the script as it returns it, so it serves one call. A value holding zero bytes is a
// scripted empty message, which differs from no value.
std::optional<Bytes> LibraryRuntime::takeRawReply(std::int32_t function)
{
    std::lock_guard lock(m_stateMutex);
    const auto found = m_rawReplies.find(function);
    if (found == m_rawReplies.end())
        return std::nullopt;
    std::optional<Bytes> raw = std::move(found->second);
    m_rawReplies.erase(found);
    return raw;
}

// The block stays registered as live until freeSyncReply releases it.
BridgeReply LibraryRuntime::handOut(const Bytes &reply)
{
    const auto length = static_cast<std::int32_t>(reply.size());
    std::uint8_t *block = m_syncReplies.allocate(length);
    if (!block)
        throw std::bad_alloc();
    // An empty vector may have a null data pointer, which memcpy does not allow even for zero
    // bytes.
    if (length > 0)
        std::memcpy(block, reply.data(), reply.size());
    return {block, length};
}

void LibraryRuntime::replyFailure(std::uint64_t generation, std::int64_t port,
                                  std::int32_t function, const std::exception_ptr &failure)
{
    try {
        m_outbox.reply(generation, port, failureReply(function, failure));
    } catch (...) {
        // Needs no new reply to be built, so it still works when failureReply itself has thrown.
        m_outbox.reply(generation, port, m_lastResortReply);
    }
}

void LibraryRuntime::runLater(std::chrono::milliseconds delay, DeviceSimulation::Later work)
{
    const std::uint64_t generation = m_outbox.generation();
    m_queue.schedule(delay, [this, generation, work = std::move(work)] {
        DeviceSimulation::Events events;
        {
            // The lock ends with this block, before the events are posted, because the outbox's
            // lock may not be taken while the state lock is held.
            std::lock_guard lock(m_stateMutex);
            if (generation != m_outbox.generation())
                return;
            work(m_simulation, events);
        }
        // The state already shows every event, so a listUnits answered after one of them
        // reflects it.
        postEvents(generation, events);
    });
}

void LibraryRuntime::postEvents(std::uint64_t generation, const DeviceSimulation::Events &events)
{
    for (const KtlEvent &event : events)
        m_outbox.event(generation, eventMessage(event));
}

std::chrono::milliseconds LibraryRuntime::steps(int count) const
{
    // Widened before multiplying: at the longest step of 3600000 ms, 600 steps exceed 32 bits. The
    // step length is read when work is scheduled, so changing it does not move work already
    // waiting.
    return std::chrono::milliseconds(std::int64_t{m_stepMs.load()} * count);
}

void LibraryRuntime::reset()
{
    // Clearing inside the callback keeps the locking order, outbox before state. Waiting tasks are
    // removed from the queue; one that is already running is left to the generation checks.
    m_outbox.newGeneration([this] {
        std::lock_guard lock(m_stateMutex);
        m_queue.clear();
        m_simulation.reset();
        m_rawReplies.clear();
        m_replyDelays.clear();
        m_failures.clear();
    });
    m_stepMs.store(startStepMs());
    m_showRfMode.store(true);
    m_callLog.clear();
    m_shutdownCount.store(0);
    // Starts the worker again only if shutdown had stopped it, so a running one is not started
    // twice.
    if (m_shutDown.exchange(false))
        m_queue.start();
}

std::int32_t LibraryRuntime::startStepMs()
{
    const char *text = std::getenv(kStepVariable);
    if (!text || !*text)
        return kDefaultStepMs;
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise be mistaken for a new one.
    errno = 0;
    const long ms = std::strtol(text, &end, 10);
    // A value that does not fit is replaced by the default, not limited: "300ms", "-1" and
    // "3600001" all give 300.
    if (errno != 0 || *end != '\0' || ms < 0 || ms > kMaxDelayMs)
        return kDefaultStepMs;
    return static_cast<std::int32_t>(ms);
}

// Out-of-range values are limited here: -5 becomes 0 and 4000000 becomes 3600000.
void LibraryRuntime::setStepMs(std::int32_t ms) { m_stepMs.store(std::clamp(ms, 0, kMaxDelayMs)); }

// The unit is connected by a task on the worker, so this can return before listUnits shows it.
void LibraryRuntime::connect(SimulatedUnitProfile profile)
{
    runLater(std::chrono::milliseconds(0),
             [profile = std::move(profile)](DeviceSimulation &simulation,
                                            DeviceSimulation::Events &events) {
                 simulation.connect(profile, events);
             });
}

void LibraryRuntime::disconnect(std::string uuid, std::string reason)
{
    runLater(std::chrono::milliseconds(0),
             [uuid = std::move(uuid), reason = std::move(reason)](
                 DeviceSimulation &simulation, DeviceSimulation::Events &events) {
                 simulation.disconnect(uuid, reason, events);
             });
}

// Takes effect before this returns, unlike connect. A write that is still queued can therefore be
// the one that uses up the script.
void LibraryRuntime::failNextWrite(const std::string &uuid, const std::string &message)
{
    std::lock_guard lock(m_stateMutex);
    m_simulation.failNextWrite(uuid, message);
}

void LibraryRuntime::refuseNextWrite(const std::string &uuid, const std::string &reason)
{
    std::lock_guard lock(m_stateMutex);
    m_simulation.refuseNextWrite(uuid, reason);
}

void LibraryRuntime::dropNextConfirmation(const std::string &uuid)
{
    std::lock_guard lock(m_stateMutex);
    m_simulation.dropNextConfirmation(uuid);
}

// Uses no simulation state, but going through runLater gives it the same generation check and
// posting as other events.
void LibraryRuntime::openProblems(std::vector<std::string> problems)
{
    runLater(
        std::chrono::milliseconds(0),
        [problems = std::move(problems)](DeviceSimulation &, DeviceSimulation::Events &events) {
            events.push_back(OpenProblemsEvent{problems});
        });
}

// Goes to the queue directly, without the state lock, because it touches the outbox alone.
void LibraryRuntime::endStream(Bytes message)
{
    const std::uint64_t generation = m_outbox.generation();
    m_queue.schedule(std::chrono::milliseconds(0),
                     [this, generation, message = std::move(message)] {
                         m_outbox.endStream(generation, message);
                     });
}

void LibraryRuntime::postRawEvent(Bytes message)
{
    const std::uint64_t generation = m_outbox.generation();
    m_queue.schedule(
        std::chrono::milliseconds(0),
        [this, generation, message = std::move(message)] { m_outbox.event(generation, message); });
}

void LibraryRuntime::setRawReply(std::int32_t function, Bytes reply)
{
    std::lock_guard lock(m_stateMutex);
    // One reply is kept per function number: scripting a second before the call replaces the
    // first.
    m_rawReplies[function] = std::move(reply);
}

void LibraryRuntime::setReplyDelay(std::int32_t function, std::int32_t ms)
{
    std::lock_guard lock(m_stateMutex);
    // Stays in force until it is changed or reset, unlike scripted replies and failures, which
    // serve one call. Setting 0 removes the delay.
    m_replyDelays[function] = std::clamp(ms, 0, kMaxDelayMs);
}

void LibraryRuntime::failNextCall(std::int32_t function, std::string reason)
{
    std::lock_guard lock(m_stateMutex);
    m_failures[function] = std::move(reason);
}

// Locks the state mutex itself, so callers must not hold it. The script is erased before the
// throw, so the following call is carried out normally.
void LibraryRuntime::failIfScripted(std::int32_t function)
{
    std::string reason;
    {
        std::lock_guard lock(m_stateMutex);
        const auto found = m_failures.find(function);
        if (found == m_failures.end())
            return;
        reason = std::move(found->second);
        m_failures.erase(found);
    }
    throw std::runtime_error(reason);
}

} // namespace ktl
