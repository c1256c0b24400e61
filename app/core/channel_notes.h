// How a write treats units whose channel count differs from the working settings: working
// channels beyond a unit's count are not written, and a unit's extra channels keep their values.
// Also the reasons the channel table gives for a channel it shows as not written or out of range.
#pragma once

#include "unit_info.h"
#include "working_settings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ktl {

struct ChannelNotes {
    // Enabled working channels that a unit cannot take; the user confirms these before a write.
    std::vector<std::string> warnings;
    // One line per unit whose channel count differs; they open the batch's result lines.
    std::vector<std::string> notes;

    bool operator==(const ChannelNotes &) const = default;
};

// Units without settings are skipped: their channel count is not known yet.
ChannelNotes channelNotesFor(const WorkingSettings &working,
                             const std::vector<const UnitInfo *> &targets);

// Why working channel `index` (from 0) is not written to the targets: "This unit has 6 channels;
// channel 8 is not written" for one unit, and under all units the units that lack it, "Channel 8
// is not written to Bravo (6 channels)". Empty when every target whose count is known takes it.
std::string notWrittenReason(std::size_t index, const std::vector<const UnitInfo *> &targets,
                             bool allUnits);

// Why a frequency (kHz) is outside the range lower–upper: "Outside this unit's range
// 470.000–542.000 MHz", or under all units the range every unit can tune.
std::string outsideRangeReason(std::uint32_t lower, std::uint32_t upper, bool allUnits);

} // namespace ktl
