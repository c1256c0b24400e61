/*
 * Encodes values in little-endian order into a buffer that grows through the given allocator.
 * Multi-byte values go through writeFixed and single bytes through writeByte, which differ in when
 * they grow. The writer never frees the buffer; whoever takes data() has to. Growth may move it,
 * so fetch data() after the last write.
 */
#include "wire_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace ktl {

namespace {

std::uint8_t *heapAllocate(std::int32_t size)
{
    // malloc(0) may return null, which the constructor would take for a failed allocation, so at
    // least one byte is requested.
    return static_cast<std::uint8_t *>(std::malloc(static_cast<std::size_t>(std::max(size, 1))));
}

std::uint8_t *heapResize(std::uint8_t *buffer, std::int32_t, std::int32_t newCapacity)
{
    return static_cast<std::uint8_t *>(std::realloc(buffer, static_cast<std::size_t>(newCapacity)));
}

} // namespace

BufferAllocator heapAllocator() { return {heapAllocate, heapResize}; }

WireWriter::WireWriter(BufferAllocator allocator, std::int32_t initialCapacity)
    : m_allocator(allocator), m_data(allocator.allocate(initialCapacity)),
      m_capacity(initialCapacity)
{
    if (!m_data)
        throw std::bad_alloc();
}

void WireWriter::growTo(std::int64_t end)
{
    // Doubles, or goes straight to end if that is more: from capacity 8, an end of 10 gives 16 and
    // an end of 40 gives 40. The 64-bit sum keeps the doubling from overflowing before the limit
    // check.
    const std::int64_t target = std::max<std::int64_t>(end, 2 * std::int64_t{m_capacity});
    if (target > std::numeric_limits<std::int32_t>::max())
        throw std::length_error("request buffer would exceed 2 GiB");
    const auto newCapacity = static_cast<std::int32_t>(target);
    std::uint8_t *grown = m_allocator.resize(m_data, m_capacity, newCapacity);
    if (!grown)
        throw std::bad_alloc();
    // Stored only after the resize succeeded, so a failure leaves the writer's pointer and
    // capacity as they were.
    m_data = grown;
    m_capacity = newCapacity;
}

void WireWriter::writeFixed(const std::uint8_t *bytes, std::int32_t size)
{
    const std::int64_t end = std::int64_t{m_used} + size;
    // Grows even when the value would fit exactly: with capacity 8 and 4 bytes used, a 32-bit
    // value gives end = 8 and the capacity becomes 16. writeByte instead fills the last byte
    // first.
    if (end >= m_capacity)
        growTo(end);
    std::memcpy(m_data + m_used, bytes, static_cast<std::size_t>(size));
    m_used += size;
}

void WireWriter::writeByte(std::uint8_t value)
{
    // A single byte only grows the buffer once it is full.
    if (m_used == m_capacity)
        growTo(std::int64_t{m_used} + 1);
    m_data[m_used++] = value;
}

void WireWriter::writeFlag(bool value) { writeByte(value ? 1 : 0); }

void WireWriter::writeU16(std::uint16_t value)
{
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value),
                                   static_cast<std::uint8_t>(value >> 8)};
    writeFixed(bytes, 2);
}

void WireWriter::writeU32(std::uint32_t value)
{
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    writeFixed(bytes, 4);
}

void WireWriter::writeCount(std::int32_t value) { writeU32(static_cast<std::uint32_t>(value)); }

void WireWriter::writeText(std::string_view utf8)
{
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("text too long for the wire");
    const auto size = static_cast<std::int32_t>(utf8.size());
    writeCount(size);
    // An empty view may hold a null pointer, which memcpy must not get, and a zero-size writeFixed
    // would still grow a full buffer.
    if (size > 0)
        writeFixed(reinterpret_cast<const std::uint8_t *>(utf8.data()), size);
}

} // namespace ktl
