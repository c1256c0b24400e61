// The host side of message delivery, as a test needs it: receive ports with 64-bit ids, a
// posting function that the library may call from any thread, and waits with generous limits.
// Every message is stamped with a process-wide sequence number, so that the order of messages
// on different ports can be compared.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace ktl::test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::chrono::milliseconds kWaitLimit{10000};

struct PortMessage {
    std::uint64_t sequence;
    Bytes bytes;
};

class PortHub {
public:
    static PortHub &instance();

    // The posting function handed to bridge_register_post_message.
    static std::uint8_t post(std::int64_t port, const std::uint8_t *data, std::int32_t length);
    // A posting function for which every port is closed.
    static std::uint8_t postNowhere(std::int64_t port, const std::uint8_t *data,
                                    std::int32_t length);

    std::int64_t open();
    void close(std::int64_t port);
    void closeAll();

    // The next message on the port, or none when nothing arrives within the limit.
    std::optional<PortMessage> next(std::int64_t port,
                                    std::chrono::milliseconds limit = kWaitLimit);
    // The messages that have arrived so far, taken off the port.
    std::vector<PortMessage> take(std::int64_t port);

private:
    std::uint8_t deliver(std::int64_t port, const std::uint8_t *data, std::int32_t length);

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::map<std::int64_t, std::deque<PortMessage>> m_ports;
    std::int64_t m_nextPort = 1000;
    std::uint64_t m_nextSequence = 1;
};

} // namespace ktl::test
