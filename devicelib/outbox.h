// Delivers the library's messages through the host's posting function: call replies to their
// reply ports and events to the one subscribed event sink. Posting is serialised, and messages of
// an older generation (from before a reset) are dropped, so nothing stale reaches a new sink.
#pragma once

#include "ktl_bridge_api.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace ktl {

class Outbox {
public:
    using Bytes = std::vector<std::uint8_t>;

    void setPoster(BridgePostMessage post);

    std::uint64_t generation() const { return m_generation.load(); }
    // Starts a new generation and forgets the sink. whileBlocked runs with posting held off, so
    // once this returns nothing of an older generation can be posted any more.
    void newGeneration(const std::function<void()> &whileBlocked);

    void subscribe(std::uint64_t generation, std::int64_t port);
    void reply(std::uint64_t generation, std::int64_t port, const Bytes &message);
    // To the sink, when there is one. A sink whose port turns out closed is forgotten: ports are
    // never reopened, and the application subscribes anew when it wants events again.
    void event(std::uint64_t generation, const Bytes &message);
    // The stream's last message (error, close or panic); the sink is forgotten after it.
    void endStream(std::uint64_t generation, const Bytes &message);

private:
    bool post(std::int64_t port, const Bytes &message);

    std::mutex m_mutex;
    std::atomic<BridgePostMessage> m_post{nullptr};
    std::atomic<std::uint64_t> m_generation{1};
    std::optional<std::int64_t> m_sink;
};

} // namespace ktl
