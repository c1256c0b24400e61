// Heap blocks that the library hands across the C interface (request buffers, synchronous reply
// bytes), with their capacities. Knowing every live block lets the library refuse a pointer it
// never handed out or already took back, instead of freeing it, and lets tests count leaks.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace ktl {

class BufferRegistry {
public:
    BufferRegistry() = default;
    BufferRegistry(const BufferRegistry &) = delete;
    BufferRegistry &operator=(const BufferRegistry &) = delete;

    // Null when size is negative or memory runs out.
    std::uint8_t *allocate(std::int32_t size);
    // Null, with the old block still live, when newCapacity is negative, the block is not ours
    // or memory runs out. A null block is allocated fresh.
    std::uint8_t *resize(std::uint8_t *block, std::int32_t newCapacity);
    // Forgets the block and returns its capacity; the caller frees it with std::free.
    // None when the block is not live.
    std::optional<std::int32_t> release(std::uint8_t *block);

    std::int32_t liveCount() const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::uint8_t *, std::int32_t> m_live;
};

} // namespace ktl
