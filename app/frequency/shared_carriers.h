// Receivers that listen on one frequency hear one transmitter: the channels of a rig (or the
// lines of a frequency list) become the carriers in the air, one per frequency, labelled with
// every channel that uses it. Two channels of one unit on one frequency listen to the same
// transmitter too, but that is a mistake of its own: the later one repeats the earlier one.
// Standard C++ only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ktl {

// An enabled channel of a unit, or a line of a list.
struct TunedChannel {
    std::uint32_t kHz = 0;
    std::string label; // "Stage Left ch 1"
    // The unit whose channel this is; none for a line of a frequency list.
    std::optional<std::string> unit;
    std::size_t channel = 0; // its index in the unit's table
    // The channel of the window's working copy it comes from, for a unit being edited: the
    // channel table marks that row with its conflicts.
    std::optional<std::size_t> workingChannel = {};

    bool operator==(const TunedChannel &) const = default;
};

struct SharedCarriers {
    // By carrier, in the order of their first channel: the frequency and the labels of its
    // channels, in their order, joined by ", ".
    std::vector<std::uint32_t> kHz;
    std::vector<std::string> labels;
    std::vector<std::vector<std::size_t>> channels;
    // By channel given: its carrier, and for a unit's channel on a frequency one of its earlier
    // channels already uses, the first of those (its index among the channels given).
    std::vector<std::size_t> carrierOf;
    std::vector<std::optional<std::size_t>> repeats;
};

// With separateUnits, every unit has transmitters of its own and every line of a list is one:
// only a unit's own channels share a carrier.
SharedCarriers shareCarriers(std::span<const TunedChannel> channels, bool separateUnits);

// "Channel 3 repeats channel 1's frequency", from the channels' indices in their unit's table.
std::string repeatText(std::size_t channel, std::size_t earlierChannel);

} // namespace ktl
