// One editable row of the channel table; its channel number is its position in the list plus one.
#pragma once

#include <cstdint>

namespace ktl {

struct WorkingChannel {
    std::uint32_t frequency = 0; // kHz
    bool delayEnable = false;
    bool votingEnable = false;
    bool channelEnable = false;

    bool operator==(const WorkingChannel &) const = default;
};

} // namespace ktl
