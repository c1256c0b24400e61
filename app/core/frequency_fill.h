// "Find frequencies": clean frequencies for the enabled working channels of the units being
// edited, inside their common range on the 25 kHz step, around the other units' enabled channels,
// which stay as they are.
#pragma once

#include "frequency_check.h"
#include "frequency_range.h"
#include "unit_roster.h"
#include "working_settings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

inline constexpr std::uint32_t kFillStepKhz = 25;

// What the user asks of a find beyond the edited channels: how many to fill, in which range, and
// what is already on the air.
struct FillRequest {
    std::optional<std::size_t> count;     // the first this many channels; all when absent
    std::optional<FrequencyRange> range;  // inside the units' common range; all of it when absent
    std::vector<FrequencyRange> excluded; // never used
    std::vector<FrequencyRange> scanned;  // kept clear of strong signals a scan found; never used
    std::vector<std::uint32_t> otherKhz;  // other systems: avoided, counted, never written
};

struct FrequencyFill {
    // The working channels to fill, in order; the first found.size() of them get a frequency,
    // the rest keep theirs.
    std::vector<std::size_t> channels;
    std::vector<std::uint32_t> found; // ascending
    std::uint32_t lowKhz = 0;
    std::uint32_t highKhz = 0;
    // While the rules count each unit's channels as separate transmitters: how many edited units
    // get the same working channels. Past one, no frequency can be clean (each would clash with
    // its twin on another unit), and none is placed.
    std::size_t twinUnits = 0;
    // What the frequencies were kept clear of, for the message.
    std::size_t excludedRanges = 0;
    std::size_t scannedRanges = 0;
    std::size_t otherSystems = 0;
};

FrequencyFill planFrequencyFill(const UnitRoster &roster, const WorkingSettings &working,
                                const FrequencyRules &rules, const FillRequest &request = {});

// The same without the search: the channels a find would fill and the common range, for asking
// the user how many and where before searching.
FrequencyFill frequencyFillTargets(const UnitRoster &roster, const WorkingSettings &working,
                                   const FrequencyRules &rules);

// Puts the found frequencies into their channels.
void applyFrequencyFill(const FrequencyFill &fill, WorkingSettings &working);

// "Placed 6 clean frequencies." or "Placed 4 of 6 frequencies: no more clean frequencies fit in
// 470.000–542.000 MHz.", followed by what they keep clear of when there is any: " Kept clear of
// 2 excluded ranges, 4 ranges of strong signals from the scan and 3 other systems'
// frequencies."
std::string frequencyFillMessage(const FrequencyFill &fill);

} // namespace ktl
