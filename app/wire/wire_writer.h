// Writes wire values into a buffer owned by an allocator of the device library's kind, growing it
// exactly as the library expects from the application's request buffers.
#pragma once

#include <cstdint>
#include <string_view>

namespace ktl {

struct BufferAllocator {
    std::uint8_t *(*allocate)(std::int32_t size) = nullptr;
    std::uint8_t *(*resize)(std::uint8_t *buffer, std::int32_t oldCapacity,
                            std::int32_t newCapacity) = nullptr;
};

// malloc/realloc, for buffers the writer's user frees itself with std::free.
BufferAllocator heapAllocator();

class WireWriter {
public:
    static constexpr std::int32_t kInitialCapacity = 8;

    explicit WireWriter(BufferAllocator allocator, std::int32_t initialCapacity = kInitialCapacity);
    WireWriter(const WireWriter &) = delete;
    WireWriter &operator=(const WireWriter &) = delete;

    void writeByte(std::uint8_t value); // an action byte; grows like a flag
    void writeFlag(bool value);
    void writeU16(std::uint16_t value);
    void writeU32(std::uint32_t value);
    void writeCount(std::int32_t value);
    void writeText(std::string_view utf8);

    std::uint8_t *data() const { return m_data; }
    std::int32_t capacity() const { return m_capacity; }
    std::int32_t used() const { return m_used; }

private:
    void writeFixed(const std::uint8_t *bytes, std::int32_t size);
    void growTo(std::int64_t end);

    BufferAllocator m_allocator;
    std::uint8_t *m_data;
    std::int32_t m_capacity;
    std::int32_t m_used = 0;
};

} // namespace ktl
