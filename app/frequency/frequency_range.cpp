/*
 * Merges, searches and measures lists of kHz ranges, and turns a single range into text and back.
 * The coverage count builds on the merge, while the lookup takes the list in the order given.
 * Typed text is split at its one dash and each end goes through readTypedFrequency, so both follow
 * the rules for a single typed frequency.
 */
#include "frequency_range.h"

#include "frequency_list.h"
#include "typed_frequency.h"

#include <algorithm>

namespace ktl {

std::vector<FrequencyRange> mergedRanges(std::vector<FrequencyRange> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const FrequencyRange &a, const FrequencyRange &b) {
        return a.lowKhz < b.lowKhz || (a.lowKhz == b.lowKhz && a.highKhz < b.highKhz);
    });
    std::vector<FrequencyRange> merged;
    for (const FrequencyRange &range : ranges) {
        // A reversed range holds no kHz, so it is dropped rather than joined.
        if (range.highKhz < range.lowKhz)
            continue;
        // Ends are whole kHz, so 486000 touches 485999 and joins it. The 64-bit sum keeps a high
        // end at the 32-bit maximum from wrapping to 0.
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
    // The result points into the caller's vector and is valid only while that stays unchanged.
    for (const FrequencyRange &range : ranges)
        if (range.contains(kHz))
            return &range;
    return nullptr;
}

std::uint64_t coveredKhz(const std::vector<FrequencyRange> &ranges, std::uint32_t lowKhz,
                         std::uint32_t highKhz)
{
    std::uint64_t covered = 0;
    // Merged first so that overlaps count once: 100–200 and 150–250 give 151, not 202.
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

std::optional<FrequencyRange> readFrequencyRange(std::string_view typed, std::string &problem)
{
    const std::string_view whole = trimmedBlanks(typed);
    if (whole.empty()) {
        problem = "Type a range in MHz, e.g. 482-488.";
        return std::nullopt;
    }
    std::string plain(whole);
    const std::string enDash = "\u2013";
    // Each pass replaces one en dash, so the loop ends and only '-' is left to split at.
    for (std::size_t at = plain.find(enDash); at != std::string::npos; at = plain.find(enDash))
        plain.replace(at, enDash.size(), "-");
    const std::size_t dash = plain.find('-');
    if (dash == std::string::npos || plain.find('-', dash + 1) != std::string::npos) {
        problem = std::string(whole) + " is not a range: type LOW-HIGH in MHz, e.g. 482-488.";
        return std::nullopt;
    }
    const std::string low(trimmedBlanks(std::string_view(plain).substr(0, dash)));
    const std::string high(trimmedBlanks(std::string_view(plain).substr(dash + 1)));
    const TypedFrequency lowEnd = readTypedFrequency(low);
    const TypedFrequency highEnd = readTypedFrequency(high);
    // The low end is tested first, so its message is the one reported when both fail.
    for (const TypedFrequency *end : {&lowEnd, &highEnd})
        if (!end->kHz) {
            problem = "Not a range: " + end->message + ".";
            return std::nullopt;
        }
    // Equal ends pass: 482-482 is a range of one kHz.
    if (*lowEnd.kHz > *highEnd.kHz) {
        problem = "Not a range: the low end comes first (" + low + " is above " + high + ").";
        return std::nullopt;
    }
    return FrequencyRange{*lowEnd.kHz, *highEnd.kHz};
}

} // namespace ktl
