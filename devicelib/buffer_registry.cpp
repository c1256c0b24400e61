/*
 * Pairs malloc and realloc with a mutex-guarded map from block address to capacity, and touches a
 * block passed back in only after finding it there. The capacity kept is the one asked for: a size
 * of 0 takes one byte but is recorded as 0.
 */
#include "buffer_registry.h"

#include <algorithm>
#include <cstdlib>

namespace ktl {

namespace {

// malloc(0) may give null, which would read as a failure.
std::size_t bytesFor(std::int32_t size) { return static_cast<std::size_t>(std::max(size, 1)); }

} // namespace

std::uint8_t *BufferRegistry::allocate(std::int32_t size)
{
    if (size < 0)
        return nullptr;
    auto *block = static_cast<std::uint8_t *>(std::malloc(bytesFor(size)));
    if (!block)
        return nullptr;
    std::lock_guard lock(m_mutex);
    m_live.emplace(block, size);
    return block;
}

std::uint8_t *BufferRegistry::resize(std::uint8_t *block, std::int32_t newCapacity)
{
    if (!block)
        return allocate(newCapacity);
    if (newCapacity < 0)
        return nullptr;
    // Held across lookup, realloc and map update, so no other thread can release the block while
    // it moves.
    std::lock_guard lock(m_mutex);
    const auto found = m_live.find(block);
    if (found == m_live.end())
        return nullptr;
    auto *grown = static_cast<std::uint8_t *>(std::realloc(block, bytesFor(newCapacity)));
    if (!grown)
        return nullptr;
    // Erased first because realloc may return the same address, and emplace would then keep the
    // old capacity.
    m_live.erase(found);
    m_live.emplace(grown, newCapacity);
    return grown;
}

std::optional<std::int32_t> BufferRegistry::release(std::uint8_t *block)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_live.find(block);
    if (found == m_live.end())
        return std::nullopt;
    const std::int32_t capacity = found->second;
    m_live.erase(found);
    return capacity;
}

std::int32_t BufferRegistry::liveCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::int32_t>(m_live.size());
}

} // namespace ktl
