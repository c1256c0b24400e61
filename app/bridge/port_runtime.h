// Receive ports with 64-bit ids: the device library posts byte messages to them from any thread,
// and each message is handed to its port's handler on the thread that owns the runtime (the UI
// thread), in the order in which the messages were posted.
#pragma once

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace ktl {

class PortRuntime : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QByteArray &message)>;

    // The process's runtime, created on first use on the calling thread, which must be the thread
    // that runs the event loop.
    static PortRuntime &instance();

    // A single-shot port closes itself as it accepts its first message, so a second post is
    // refused.
    std::int64_t openPort(Handler handler, bool singleShot);
    void closePort(std::int64_t port);
    bool isOpen(std::int64_t port) const;

    // The posting function handed to the device library (BridgePostMessage). Copies the bytes
    // before returning; answers 1 when the message was queued, 0 when the port is unknown or
    // closed.
    static std::uint8_t postMessage(std::int64_t port, const std::uint8_t *data,
                                    std::int32_t length);

private:
    PortRuntime() = default;
    std::uint8_t post(std::int64_t port, const std::uint8_t *data, std::int32_t length);
    void deliver(std::int64_t port, const QByteArray &message);

    struct Port {
        Handler handler;
        bool singleShot = false;
    };

    mutable std::mutex m_mutex;
    std::unordered_map<std::int64_t, Port> m_ports;
    std::int64_t m_nextId = 1;
};

} // namespace ktl
