// Coordinating a rig: new frequencies for the enabled channels of every unit, so that the rig is
// clean under the frequency check beside other systems' carriers that never move. Channels of
// different units on one frequency listen to one transmitter and move together; a unit's channel
// on the frequency of an earlier one (a repeat) moves off it. Standard C++ only.
#pragma once

#include "frequency_check.h"
#include "frequency_range.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ktl {

// The grid new frequencies are placed on, unless a unit says otherwise.
inline constexpr std::uint32_t kCoordinationStepKhz = 25;
// Grid points updated by one coordination at most (about a second here); the same question
// always does the same work and gets the same plan.
inline constexpr std::uint64_t kCoordinationWork = 200'000'000;

struct RigChannel {
    std::uint32_t kHz = 0;
    bool enabled = false;
};

struct RigUnit {
    std::string id; // names the unit in the plan
    std::uint32_t minKhz = 0;
    std::uint32_t maxKhz = 0;
    std::uint32_t stepKhz = kCoordinationStepKhz; // new frequencies are multiples of it
    std::vector<RigChannel> channels;
};

struct RigCoordination {
    std::vector<RigUnit> units;
    // Carriers of other systems: counted by the check, never moved. They may conflict among
    // themselves; the rig is placed clear of them.
    std::vector<std::uint32_t> fixedKhz;
    // Ranges no channel may use (excluded by the user, or kept clear of a strong signal): a
    // channel inside one moves.
    std::vector<FrequencyRange> excluded;
    FrequencyRules rules; // separateUnits: no carrier is shared between units
    // Every enabled channel is placed anew; otherwise only what must move: repeats, channels
    // outside their unit's range or inside an excluded one, and of each conflict as few carriers
    // as leave the rest clean.
    bool all = false;
    std::uint64_t workBudget = kCoordinationWork;
};

struct ChannelPlan {
    std::size_t unit = 0;    // index in the units asked about
    std::string unitId;      // its id
    std::size_t channel = 0; // index in the unit's channels
    std::uint32_t oldKhz = 0;
    // Equal to oldKhz for a channel that stays, and for one that could not be placed.
    std::uint32_t newKhz = 0;
    bool placed = true;

    bool operator==(const ChannelPlan &) const = default;
};

struct CoordinationPlan {
    // Every enabled channel, by unit then channel. The placed ones are clean with each other and
    // with the fixed carriers.
    std::vector<ChannelPlan> channels;
    // The channels that had to move but found no clean frequency, in the same order; they keep
    // their frequency in `channels`.
    std::vector<ChannelPlan> unplaced;

    bool operator==(const CoordinationPlan &) const = default;
};

// Greedy first, the carriers with the fewest frequencies to choose from first, each on the
// clean grid frequency nearest its old one; then, while carriers are left over and work is left,
// a local search that moves the carriers being placed to make room for one more.
CoordinationPlan coordinateRig(const RigCoordination &request);

} // namespace ktl
