// Ranges of frequencies that new frequencies keep out of: excluded by the user (a TV station, a
// band that is not allowed), or held by a strong signal a scanner found. Whole kHz, both ends
// included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ktl {

struct FrequencyRange {
    std::uint32_t lowKhz = 0;
    std::uint32_t highKhz = 0;

    bool contains(std::uint32_t kHz) const { return kHz >= lowKhz && kHz <= highKhz; }
    bool operator==(const FrequencyRange &) const = default;
};

// Sorted by their low ends, overlapping and touching ranges joined.
std::vector<FrequencyRange> mergedRanges(std::vector<FrequencyRange> ranges);

// The first range that holds kHz, or null.
const FrequencyRange *rangeHolding(const std::vector<FrequencyRange> &ranges, std::uint32_t kHz);

// How many kHz of [lowKhz, highKhz] the ranges cover (each kHz once).
std::uint64_t coveredKhz(const std::vector<FrequencyRange> &ranges, std::uint32_t lowKhz,
                         std::uint32_t highKhz);

// "482.000–488.000 MHz"
std::string rangeText(const FrequencyRange &range);

} // namespace ktl
