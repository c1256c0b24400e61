/*
 * Decodes little-endian numbers, flags and length-prefixed texts from a payload. Each read goes
 * through take, which checks the bounds and moves the position, so values must be read in the
 * order they were written. Bad input ends in a BridgeError of kind Decode. The reader keeps a bare
 * pointer and frees nothing, so the payload must outlive it.
 */
#include "wire_reader.h"

#include "bridge_error.h"

namespace ktl {

namespace {

[[noreturn]] void rangeError(std::size_t offset, std::size_t needed, std::size_t available)
{
    throw BridgeError(BridgeError::Kind::Decode, "Range error: " + std::to_string(needed) +
                                                     " bytes needed at offset " +
                                                     std::to_string(offset) + ", but only " +
                                                     std::to_string(available) + " remain");
}

} // namespace

const std::uint8_t *WireReader::take(std::size_t size)
{
    // Comparing with the remainder avoids an overflow that m_pos + size could have with a huge
    // size. With 10 bytes and the position at 8, take(4) finds 2 left and throws before the
    // position moves.
    if (size > remaining())
        rangeError(m_pos, size, remaining());
    const std::uint8_t *at = m_data + m_pos;
    m_pos += size;
    return at;
}

std::uint8_t WireReader::readByte() { return *take(1); }

bool WireReader::readFlag() { return readByte() != 0; }

std::uint16_t WireReader::readU16()
{
    const std::uint8_t *b = take(2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t WireReader::readU32()
{
    const std::uint8_t *b = take(4);
    // Widened before shifting: a plain byte promotes to signed int, where a top byte of 0x80 or
    // more shifted by 24 would reach the sign bit.
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
}

std::int32_t WireReader::readCount() { return static_cast<std::int32_t>(readU32()); }

std::int32_t WireReader::readLength()
{
    // Kept from before the read, so that the error names where the count starts.
    const std::size_t at = m_pos;
    const std::int32_t count = readCount();
    if (count < 0)
        throw BridgeError(BridgeError::Kind::Decode, "Range error: negative count " +
                                                         std::to_string(count) + " at offset " +
                                                         std::to_string(at));
    return count;
}

std::string WireReader::readText()
{
    const auto size = static_cast<std::size_t>(readLength());
    const std::size_t at = m_pos;
    const std::uint8_t *bytes = take(size);
    if (!isValidUtf8(bytes, size))
        throw BridgeError(BridgeError::Kind::Decode,
                          "Malformed UTF-8 in the text at offset " + std::to_string(at));
    return std::string(reinterpret_cast<const char *>(bytes), size);
}

// Takes one character per round: the lead byte sets how many bytes follow and narrows the range of
// the second. E2 82 AC, for instance, gives extra = 2, passes both checks and advances i by 3.
bool isValidUtf8(const std::uint8_t *s, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        std::uint8_t lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                lo = 0xA0; // overlong
            else if (c == 0xED)
                hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                lo = 0x90; // overlong
            else if (c == 0xF4)
                hi = 0x8F; // past U+10FFFF
        } else {
            // Reached by stray continuation bytes (80 to BF), by C0 and C1, which could only start
            // overlong forms, and by F5 to FF.
            return false;
        }
        // size - i counts the lead byte too, so a character needs extra + 1 bytes. This must come
        // before s[i + 1] is read.
        if (size - i <= extra)
            return false;
        if (s[i + 1] < lo || s[i + 1] > hi)
            return false;
        for (std::size_t k = 2; k <= extra; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

} // namespace ktl
