/*
 * Posts messages under m_mutex after comparing the caller's generation with the current one.
 * newGeneration raises the number and clears the sink under the same mutex, so a late message
 * fails the comparison and is dropped.
 */
#include "outbox.h"

#include <limits>

namespace ktl {

void Outbox::setPoster(BridgePostMessage post) { m_post.store(post); }

void Outbox::newGeneration(const std::function<void()> &whileBlocked)
{
    std::lock_guard lock(m_mutex);
    m_generation.fetch_add(1);
    m_sink.reset();
    // Runs with the non-recursive m_mutex held: a callback that calls subscribe, reply, event or
    // endStream would deadlock.
    whileBlocked();
}

void Outbox::subscribe(std::uint64_t generation, std::int64_t port)
{
    std::lock_guard lock(m_mutex);
    if (generation == m_generation.load())
        m_sink = port;
}

void Outbox::reply(std::uint64_t generation, std::int64_t port, const Bytes &message)
{
    std::lock_guard lock(m_mutex);
    if (generation == m_generation.load())
        post(port, message);
}

void Outbox::event(std::uint64_t generation, const Bytes &message)
{
    std::lock_guard lock(m_mutex);
    if (generation != m_generation.load() || !m_sink)
        return;
    if (!post(*m_sink, message))
        m_sink.reset();
}

void Outbox::endStream(std::uint64_t generation, const Bytes &message)
{
    std::lock_guard lock(m_mutex);
    if (generation != m_generation.load() || !m_sink)
        return;
    post(*m_sink, message);
    m_sink.reset();
}

bool Outbox::post(std::int64_t port, const Bytes &message)
{
    // Loaded once, because setPoster takes no lock and could change the pointer between the null
    // test and the call.
    const BridgePostMessage post = m_post.load();
    if (!post ||
        message.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    // The host copies the bytes before it returns, so the message may go away right after.
    return post(port, message.data(), static_cast<std::int32_t>(message.size())) != 0;
}

} // namespace ktl
