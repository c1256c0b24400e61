// Helpers shared by the codec tests: hand-built byte strings, encoding into a plain byte vector,
// and sample records whose fields all differ so that a swapped field shows up.
#pragma once

#include "codec.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ktl::test {

using Bytes = std::vector<std::uint8_t>;

// Builds an expected wire image independently of WireWriter.
class ByteBuilder {
public:
    ByteBuilder &raw(std::initializer_list<std::uint8_t> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes);
        return *this;
    }
    ByteBuilder &flag(bool value) { return raw({static_cast<std::uint8_t>(value ? 1 : 0)}); }
    ByteBuilder &u16(std::uint16_t value)
    {
        return raw({static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)});
    }
    ByteBuilder &u32(std::uint32_t value)
    {
        return raw({static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                    static_cast<std::uint8_t>(value >> 16),
                    static_cast<std::uint8_t>(value >> 24)});
    }
    ByteBuilder &count(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    ByteBuilder &text(std::string_view utf8)
    {
        count(static_cast<std::int32_t>(utf8.size()));
        m_bytes.insert(m_bytes.end(), utf8.begin(), utf8.end());
        return *this;
    }
    Bytes bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// Copies what the writer produced and releases the heap buffer it wrote into.
inline Bytes takeBytes(WireWriter &w)
{
    Bytes bytes(w.data(), w.data() + w.used());
    std::free(w.data());
    return bytes;
}

template <typename T> Bytes encodeBytes(const T &value)
{
    WireWriter w(heapAllocator());
    encode(w, value);
    return takeBytes(w);
}

template <typename T> Bytes encodeSuccessBytes(const T &value)
{
    WireWriter w(heapAllocator());
    encodeSuccessReply(w, value);
    return takeBytes(w);
}

// Decodes exactly the given bytes; fails the test when bytes are left over, since an encoder and
// decoder that disagree on a field's width would otherwise still round-trip by accident.
template <typename T> T decodeAll(const Bytes &bytes)
{
    WireReader r(bytes.data(), bytes.size());
    T value = decodeValue<T>(r);
    if (r.remaining() != 0)
        throw std::logic_error(std::to_string(r.remaining()) + " bytes left after decoding");
    return value;
}

inline ChannelSettings sampleChannel(std::uint32_t frequency)
{
    return ChannelSettings{frequency, true, false, true};
}

inline UnitSettings sampleSettings(std::size_t channelCount = 3)
{
    UnitSettings s{};
    s.name = "Bühne links";
    s.serial = 4294967295u;
    s.voicePromptsEnable = "ON";
    s.bootAnnounce = true;
    s.delayMs = 65535;
    s.hphMode = "STEREO";
    s.led = "DIM";
    s.charge = "FAST";
    s.squelch = "MED";
    s.abButton = "SCAN";
    s.starButton = "MUTE";
    s.rfMode = "NARROW";
    s.compander = "ON";
    s.batteryType = "NIMH";
    s.encryption = "0A1B2C";
    s.audioEq = "BASS+";
    s.gainBoost = true;
    s.frequencyMin = 470000;
    s.frequencyMax = 608000;
    for (std::size_t i = 0; i < channelCount; ++i)
        s.channels.push_back(ChannelSettings{470125u + 25u * static_cast<std::uint32_t>(i),
                                             i % 2 == 0, i % 3 == 0, i % 2 == 1});
    return s;
}

inline UnitInfo sampleUnit(std::size_t channelCount = 3)
{
    return UnitInfo{"U1-5F3A", "COM3", "2.4.1 (ß)", sampleSettings(channelCount), "usb 1-2"};
}

} // namespace ktl::test
