// One row of a unit's channel table; its channel number is its position in the list plus one.
#pragma once

#include "hash_combine.h"

#include <cstdint>

namespace ktl {

struct ChannelSettings {
    std::uint32_t frequency = 0; // kHz
    bool delayEnable = false;
    bool votingEnable = false;
    bool channelEnable = false;

    bool operator==(const ChannelSettings &) const = default;
};

} // namespace ktl

template <> struct std::hash<ktl::ChannelSettings> {
    std::size_t operator()(const ktl::ChannelSettings &c) const;
};
