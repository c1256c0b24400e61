// Spare frequencies: clean frequencies kept ready beside a rig for the moment one of its channels
// is hit during a show. A spare is clean against every carrier on the air (the rig's channels as
// shared carriers, other systems') and against the other spares: no carrier lies too close to it,
// no product of the carriers lands near it, it makes no product with them that lands near one of
// them, and it keeps out of the ranges no frequency may use. Standard C++ only.
#pragma once

#include "frequency_check.h"
#include "frequency_range.h"
#include "shared_carriers.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ktl {

// The grid spares are placed on, as new channel frequencies are.
inline constexpr std::uint32_t kSpareStepKhz = 25;

// What spares are kept clean against.
struct SpareAir {
    // Every carrier on the air; they may be in conflict among themselves.
    std::vector<std::uint32_t> carriersKhz;
    std::vector<std::string> labels; // by carrier, for the words of a conflict
    // Never used: the user's ranges, those a scan keeps clear, TV channels.
    std::vector<FrequencyRange> excluded;
    FrequencyRules rules;
};

// The air of a rig: its channels as the check shares them (rules.separateUnits), then other
// systems' carriers, each one of its own and labelled "other system: LABEL" (or "other system").
SpareAir spareAir(std::span<const TunedChannel> channels, std::span<const TunedChannel> others,
                  std::vector<FrequencyRange> excluded, const FrequencyRules &rules);

// The frequencies every unit tunes: the intersection of their ranges; none when there is no
// range or some two have no frequency in common.
std::optional<FrequencyRange> commonRange(std::span<const FrequencyRange> unitRanges);

// count spares within range on the multiples of stepKhz, clean against the air and each other,
// ascending; as many as fit when fewer do (complete is then false). Deterministic, with the
// bounded work of findFrequencies.
FrequencySearchResult findSpares(const SpareAir &air, const FrequencyRange &range,
                                 std::size_t count, std::uint32_t stepKhz = kSpareStepKhz);

// By spare kept from before, why it is not clean against the air as it is now (none when it
// is): "inside the excluded range 482.000–488.000 MHz", "outside the tuning range
// 470.000–542.000 MHz" (with tunable), the nearest conflict that hits it ("2 × 478.000 − 486.000 =
// 470.000 MHz, 0.125 MHz from this spare (Stage Left ch 1, Stage Right ch 2)"), or the carriers
// its products with the others would hit ("its products land near Stage Left ch 1 (486.000
// MHz)"). The spares are weighed one at a time, never against each other.
std::vector<std::optional<std::string>>
spareProblems(std::span<const std::uint32_t> sparesKhz, const SpareAir &air,
              const std::optional<FrequencyRange> &tunable = std::nullopt);

// "Spare 470.125 MHz is no longer clean: inside the excluded range 482.000–488.000 MHz", one a
// spare that is not clean, in the spares' order.
std::vector<std::string> staleSpareLines(std::span<const std::uint32_t> sparesKhz,
                                         const SpareAir &air,
                                         const std::optional<FrequencyRange> &tunable);

// The index of the first spare that a channel can take: inside its tuning range, outside the
// excluded ranges and clean beside the air, which holds every carrier but the channel's own.
std::optional<std::size_t> firstCleanSpare(std::span<const std::uint32_t> sparesKhz,
                                           const SpareAir &air, const FrequencyRange &tuning);

} // namespace ktl
