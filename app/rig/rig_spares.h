// Spares for the units of a rig file (or the connected units as one keeps them): found clean
// against their enabled channels, other systems' carriers and the ranges no frequency may use,
// where every unit tunes; and the spares a rig keeps weighed again when its channels change.
#pragma once

#include "frequency_range.h"
#include "rig_file.h"
#include "shared_carriers.h"
#include "spare_search.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ktl {

// What spares of a rig are weighed against, and where they may lie.
struct RigSpareAir {
    SpareAir air;
    // The range every unit tunes; none when some two have no frequency in common.
    std::optional<FrequencyRange> common;
    // "Stage Left 470.000–542.000 MHz, Bass 560.000–608.000 MHz": each unit's range, for the
    // words of why there is no common one.
    std::string unitRanges;
};

// The rig's enabled channels ("Stage Left ch 3") as the check shares them, then other systems'.
// Throws RigFileError as rigUnitOf does: an entry without its tuning range, a channel without
// its frequency or enabled state.
RigSpareAir rigSpareAir(const std::vector<RigEntry> &entries, std::span<const TunedChannel> others,
                        std::vector<FrequencyRange> excluded, const FrequencyRules &rules);

struct RigSpares {
    std::vector<std::uint32_t> foundKhz; // ascending
    std::optional<FrequencyRange> range; // where they were looked for
    bool complete = false;
    // Why fewer than asked were found, empty when all were: "Found 2 of 4 spares in
    // 470.000–542.000 MHz." or "The units have no tuning range in common (Stage Left …)."
    std::string shortfall;
};

// count spares inside range, or without one inside the range every unit tunes.
RigSpares planRigSpares(const RigSpareAir &rig, std::size_t count,
                        const std::optional<FrequencyRange> &range = std::nullopt);

} // namespace ktl
