/*
 * Groups channels into carriers in one pass, looking each channel up by a key and opening a
 * carrier when the key is new. Repeats are tracked in a second map, apart from the grouping, so
 * separateUnits has no effect on them.
 */
#include "shared_carriers.h"

#include <map>
#include <tuple>

namespace ktl {

SharedCarriers shareCarriers(std::span<const TunedChannel> channels, bool separateUnits)
{
    // A carrier is known by its frequency and, with separate units, by its unit or its line.
    using Key = std::tuple<std::uint32_t, std::string, std::size_t>;
    std::map<Key, std::size_t> carrierOfKey;
    // The first channel of each unit on each frequency.
    std::map<std::pair<std::string, std::uint32_t>, std::size_t> firstOfUnit;

    SharedCarriers shared;
    shared.carrierOf.reserve(channels.size());
    shared.repeats.reserve(channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const TunedChannel &c = channels[i];
        Key key{c.kHz, {}, 0};
        if (separateUnits) {
            // A line's key ends in its position plus one, never 0, so it can't equal a unit's key,
            // which ends in 0.
            if (c.unit)
                std::get<1>(key) = *c.unit;
            else
                std::get<2>(key) = i + 1;
        }
        // The size of kHz is the next carrier's index, so the lists by carrier must grow together.
        const auto [at, added] = carrierOfKey.try_emplace(key, shared.kHz.size());
        if (added) {
            shared.kHz.push_back(c.kHz);
            shared.labels.push_back(c.label);
            shared.channels.emplace_back();
        } else {
            shared.labels[at->second] += ", " + c.label;
        }
        shared.channels[at->second].push_back(i);
        shared.carrierOf.push_back(at->second);

        std::optional<std::size_t> repeats;
        if (c.unit) {
            // try_emplace leaves an existing entry alone, so three channels of one unit on 476000
            // at positions 0, 1 and 2 give none, 0 and 0.
            const auto [first, isFirst] = firstOfUnit.try_emplace({*c.unit, c.kHz}, i);
            if (!isFirst)
                repeats = first->second;
        }
        shared.repeats.push_back(repeats);
    }
    return shared;
}

// Expects table indices counted from 0, not the list positions held in SharedCarriers::repeats.
std::string repeatText(std::size_t channel, std::size_t earlierChannel)
{
    return "Channel " + std::to_string(channel + 1) + " repeats channel " +
           std::to_string(earlierChannel + 1) + "'s frequency";
}

} // namespace ktl
