// Coordinating the units of a rig file: each entry's enabled channels get clean frequencies in
// its own tuning range, beside other systems' carriers that never move, and the result is the
// same entries with the new frequencies, ready to be written or saved as a rig file.
#pragma once

#include "frequency_check.h"
#include "rig_coordination.h"
#include "rig_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ktl {

struct RigEntryCoordination {
    std::vector<RigEntry> planned; // the entries with their new frequencies
    CoordinationPlan plan;         // plan.channels[i].unit indexes the entries
    // Per entry, the channels that move, in channel order.
    std::vector<std::vector<ChannelPlan>> moves;
    // "Bass channel 2: no clean frequency in 518.000–584.000 MHz; it keeps 530.000 MHz"
    std::vector<std::string> unplaced;

    std::size_t moved() const;
};

// The entry as a coordination or a search for spares sees it: its tuning range and its channels
// as the "ktl" object holds them, its id the entry's label. Throws RigFileError naming the entry
// when it lacks its tuning range, or a channel lacks the frequency or enabled state a plan would
// be built on: nothing is invented.
RigUnit rigUnitOf(const RigEntry &entry);

// Throws as rigUnitOf does.
// excluded: ranges no channel may use; a channel inside one moves.
RigEntryCoordination coordinateRigEntries(std::vector<RigEntry> entries,
                                          const std::vector<std::uint32_t> &fixedKhz,
                                          const std::vector<FrequencyRange> &excluded,
                                          const FrequencyRules &rules, bool all);

// "Channel 2: 470.000 MHz → 471.200 MHz"
std::string moveText(const ChannelPlan &move);

} // namespace ktl
