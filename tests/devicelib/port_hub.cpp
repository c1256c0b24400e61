/*
 * Plays the receiving side of the bridge with one queue per open port, shared by the whole
 * process. The static posting function hands each message to deliver, which copies it into the
 * port's queue under the mutex and wakes the waiters in next; take empties a queue without
 * waiting. A port is open exactly while the map has an entry for it, so open has to come before
 * anything can be delivered.
 */
#include "port_hub.h"

namespace ktl::test {

PortHub &PortHub::instance()
{
    static PortHub hub;
    return hub;
}

std::uint8_t PortHub::post(std::int64_t port, const std::uint8_t *data, std::int32_t length)
{
    return instance().deliver(port, data, length);
}

std::uint8_t PortHub::postNowhere(std::int64_t, const std::uint8_t *, std::int32_t) { return 0; }

std::int64_t PortHub::open()
{
    std::lock_guard lock(m_mutex);
    const std::int64_t port = m_nextPort++;
    // Indexing creates the empty queue; without it deliver would turn messages for this port away.
    m_ports[port];
    return port;
}

void PortHub::close(std::int64_t port)
{
    std::lock_guard lock(m_mutex);
    m_ports.erase(port);
}

void PortHub::closeAll()
{
    std::lock_guard lock(m_mutex);
    m_ports.clear();
}

std::optional<PortMessage> PortHub::next(std::int64_t port, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // A port that is not open also ends the wait, so next returns at once instead of using up the
    // limit.
    const bool arrived = m_arrived.wait_for(lock, limit, [&] {
        const auto found = m_ports.find(port);
        return found == m_ports.end() || !found->second.empty();
    });
    // Looked up again because the mutex was free during the wait and the port may have been
    // closed.
    const auto found = m_ports.find(port);
    if (!arrived || found == m_ports.end())
        return std::nullopt;
    PortMessage message = std::move(found->second.front());
    found->second.pop_front();
    return message;
}

std::vector<PortMessage> PortHub::take(std::int64_t port)
{
    std::lock_guard lock(m_mutex);
    std::vector<PortMessage> messages;
    const auto found = m_ports.find(port);
    if (found != m_ports.end()) {
        messages.assign(std::make_move_iterator(found->second.begin()),
                        std::make_move_iterator(found->second.end()));
        found->second.clear();
    }
    return messages;
}

std::uint8_t PortHub::deliver(std::int64_t port, const std::uint8_t *data, std::int32_t length)
{
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_ports.find(port);
        if (found == m_ports.end() || length < 0 || (!data && length > 0))
            return 0;
        // Numbered under the same lock that queues it, so sequence order is delivery order across
        // all ports.
        found->second.push_back({m_nextSequence++, Bytes(data, data + length)});
    }
    // Waiters for all ports share one condition; waking only one could pick a waiter for another
    // port.
    m_arrived.notify_all();
    return 1;
}

} // namespace ktl::test
