// Reads wire values from a received payload; every read that would pass the end fails with a
// range error, and texts must be well-formed UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ktl {

class WireReader {
public:
    WireReader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t readByte();
    bool readFlag();
    std::uint16_t readU16();
    std::uint32_t readU32();
    std::int32_t readCount();  // a length or union tag; negative lengths are refused by readLength
    std::int32_t readLength(); // a count that must be zero or more
    std::string readText();

    std::size_t offset() const { return m_pos; }
    std::size_t remaining() const { return m_size - m_pos; }

private:
    const std::uint8_t *take(std::size_t size);

    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// True when bytes form well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(const std::uint8_t *bytes, std::size_t size);

} // namespace ktl
