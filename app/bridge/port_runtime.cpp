#include "port_runtime.h"

#include <atomic>

namespace ktl {

namespace {
std::atomic<PortRuntime *> g_runtime{nullptr};
}

PortRuntime &PortRuntime::instance()
{
    static PortRuntime *runtime = [] {
        auto *created =
            new PortRuntime; // lives for the whole process: library threads may post late
        g_runtime.store(created);
        return created;
    }();
    return *runtime;
}

std::int64_t PortRuntime::openPort(Handler handler, bool singleShot)
{
    std::lock_guard lock(m_mutex);
    const std::int64_t id = m_nextId++;
    m_ports.emplace(id, Port{std::move(handler), singleShot});
    return id;
}

void PortRuntime::closePort(std::int64_t port)
{
    std::lock_guard lock(m_mutex);
    m_ports.erase(port);
}

bool PortRuntime::isOpen(std::int64_t port) const
{
    std::lock_guard lock(m_mutex);
    return m_ports.count(port) != 0;
}

std::uint8_t PortRuntime::postMessage(std::int64_t port, const std::uint8_t *data,
                                      std::int32_t length)
{
    PortRuntime *runtime = g_runtime.load();
    return runtime ? runtime->post(port, data, length) : 0;
}

std::uint8_t PortRuntime::post(std::int64_t port, const std::uint8_t *data, std::int32_t length)
{
    if (length < 0 || (length > 0 && !data))
        return 0;
    QByteArray message(reinterpret_cast<const char *>(data), length);

    // Queueing under the lock keeps the delivery order equal to the order of acceptance, also
    // when several library threads post to the same port.
    std::lock_guard lock(m_mutex);
    auto it = m_ports.find(port);
    if (it == m_ports.end())
        return 0;
    if (it->second.singleShot) {
        Handler handler = std::move(it->second.handler);
        m_ports.erase(it);
        QMetaObject::invokeMethod(
            this, [handler = std::move(handler), message] { handler(message); },
            Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(
            this, [this, port, message] { deliver(port, message); }, Qt::QueuedConnection);
    }
    return 1;
}

void PortRuntime::deliver(std::int64_t port, const QByteArray &message)
{
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_ports.find(port);
        if (it == m_ports.end())
            return; // closed after the message was queued: it is dropped with the port
        handler = it->second.handler;
    }
    handler(message);
}

} // namespace ktl
