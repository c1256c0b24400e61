#include "frequency_range.h"

#include "frequency_list.h"

#include <algorithm>

namespace ktl {

std::vector<FrequencyRange> mergedRanges(std::vector<FrequencyRange> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const FrequencyRange &a, const FrequencyRange &b) {
        return a.lowKhz < b.lowKhz || (a.lowKhz == b.lowKhz && a.highKhz < b.highKhz);
    });
    std::vector<FrequencyRange> merged;
    for (const FrequencyRange &range : ranges) {
        if (range.highKhz < range.lowKhz)
            continue;
        if (!merged.empty() &&
            std::uint64_t{range.lowKhz} <= std::uint64_t{merged.back().highKhz} + 1)
            merged.back().highKhz = std::max(merged.back().highKhz, range.highKhz);
        else
            merged.push_back(range);
    }
    return merged;
}

const FrequencyRange *rangeHolding(const std::vector<FrequencyRange> &ranges, std::uint32_t kHz)
{
    for (const FrequencyRange &range : ranges)
        if (range.contains(kHz))
            return &range;
    return nullptr;
}

std::uint64_t coveredKhz(const std::vector<FrequencyRange> &ranges, std::uint32_t lowKhz,
                         std::uint32_t highKhz)
{
    std::uint64_t covered = 0;
    for (const FrequencyRange &range : mergedRanges(ranges)) {
        const std::uint32_t low = std::max(range.lowKhz, lowKhz);
        const std::uint32_t high = std::min(range.highKhz, highKhz);
        if (low <= high)
            covered += std::uint64_t{high} - low + 1;
    }
    return covered;
}

std::string rangeText(const FrequencyRange &range)
{
    return mhzText(range.lowKhz) + "–" + mhzText(range.highKhz) + " MHz";
}

} // namespace ktl
