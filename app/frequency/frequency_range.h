// Ranges of frequencies that new frequencies keep out of: excluded by the user (a TV station, a
// band that is not allowed), or held by a strong signal a scanner found. Whole kHz, both ends
// included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// A range typed in MHz: "482-488", "482.5 - 488 MHz", or with the en dash rangeText writes, so
// that a range shown can be typed back. None, with why in problem ("Not a range: the low end comes
// first (488 is above 482)."), when it cannot be read or its low end is above its high end.
std::optional<FrequencyRange> readFrequencyRange(std::string_view typed, std::string &problem);

} // namespace ktl
