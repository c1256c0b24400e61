/*
 * Turns typed TV channel numbers into frequency ranges, and exclusions back into text. The path
 * starts at readTvChannelNumbers, which tidies the text, splits it into parts and checks each
 * against the region's table; the sorted numbers then go through tvChannels, which computes each
 * channel's edges, and tvRanges, which keeps only those edges. tvNumbersText goes the other way
 * and writes numbers as runs, also for the messages of joinTvExclusions. No state is held between
 * calls: the region's table is looked up afresh wherever it is needed.
 */
#include "tv_channels.h"

#include <algorithm>
#include <cctype>

namespace ktl {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "21-24" as typed, with the en dash and blanks around the dash made plain: "21 – 24" is one part.
std::string plainNumbers(std::string_view typed)
{
    std::string plain(typed);
    const std::string enDash = "\u2013";
    for (std::size_t at = plain.find(enDash); at != std::string::npos; at = plain.find(enDash))
        plain.replace(at, enDash.size(), "-");
    // Each run of blanks becomes one space, or nothing when a dash stands on either side, so a
    // range stays one part when the caller splits at blanks: "21 - 24  30" becomes "21-24 30". The
    // en dash has to be replaced before this, as only "-" is looked for here.
    std::string joined;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (isBlank(plain[i])) {
            std::size_t next = i;
            while (next < plain.size() && isBlank(plain[next]))
                ++next;
            const bool besideDash = (!joined.empty() && joined.back() == '-') ||
                                    (next < plain.size() && plain[next] == '-');
            if (!besideDash)
                joined += ' ';
            // The loop's own ++i then lands on the first character after the run.
            i = next - 1;
            continue;
        }
        joined += plain[i];
    }
    return joined;
}

// Digits only, at most six of them (no table comes near that; more is outside every table).
std::optional<unsigned long long> wholeNumber(std::string_view digits)
{
    // The empty case needs its own test, since all_of is true for no characters; it is what
    // refuses "21-" and "-24", where one side of the dash is empty.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return std::nullopt;
    // Leading zeros don't count towards the six digits, so "0021" reads as 21. For "000"
    // find_first_not_of gives npos, which min turns into the length: nothing is left and the value
    // is 0.
    const std::string_view significant =
        digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    // The largest value stands for "too big", so that the caller's check against the table refuses
    // it as a number outside, not as text that is no number.
    if (significant.size() > 6)
        return ~0ULL;
    unsigned long long value = 0;
    for (const char c : significant)
        value = value * 10 + static_cast<unsigned>(c - '0');
    return value;
}

} // namespace

TvTable tvTable(TvRegion region)
{
    switch (region) {
    case TvRegion::Us:
        return {14, 36, 470'000, 6'000};
    case TvRegion::Eu:
        return {21, 69, 470'000, 8'000};
    case TvRegion::Jp:
        return {13, 52, 470'000, 6'000};
    }
    return {};
}

std::string tvRegionName(TvRegion region)
{
    switch (region) {
    case TvRegion::Us:
        return "us";
    case TvRegion::Eu:
        return "eu";
    case TvRegion::Jp:
        return "jp";
    }
    return {};
}

std::optional<TvRegion> tvRegionNamed(std::string_view name)
{
    // Looks the name up through tvRegionName, so both directions share one spelling. The match is
    // exact: "US" finds nothing. A new region must also be added to kTvRegions to be found here.
    for (const TvRegion region : kTvRegions)
        if (tvRegionName(region) == name)
            return region;
    return std::nullopt;
}

std::optional<TvChannel> tvChannel(TvRegion region, unsigned number)
{
    const TvTable table = tvTable(region);
    if (number < table.firstNumber || number > table.lastNumber)
        return std::nullopt;
    // The check above keeps this unsigned subtraction from wrapping. For eu channel 30: 470000 +
    // (30 - 21) * 8000 = 542000, so the channel is 542000 to 550000 kHz.
    const std::uint32_t low = table.firstLowKhz + (number - table.firstNumber) * table.widthKhz;
    return TvChannel{number, {low, low + table.widthKhz}};
}

std::optional<std::vector<unsigned>> readTvChannelNumbers(TvRegion region, std::string_view typed,
                                                          std::string &problem)
{
    // Works part by part and stops at the first bad one; problem is written only on failure and
    // otherwise keeps what it held.
    const TvTable table = tvTable(region);
    const std::string plain = plainNumbers(typed);
    std::vector<unsigned> numbers;
    std::size_t at = 0;
    while (at < plain.size()) {
        const std::size_t end = std::min(plain.find_first_of(", ", at), plain.size());
        const std::string_view part = std::string_view(plain).substr(at, end - at);
        // Steps over the one separator found. In "21, 30" the comma and the blank after it enclose
        // an empty part, which is skipped below. After the last part at passes the end of the text
        // and the loop stops.
        at = end + 1;
        if (part.empty())
            continue;
        const std::size_t dash = part.find('-');
        const std::optional<unsigned long long> first = wholeNumber(part.substr(0, dash));
        // A single number is treated as a range from itself to itself. Only the first dash splits,
        // so in "21-24-30" the second half is "24-30", which is not all digits and is refused.
        const std::optional<unsigned long long> last =
            dash == std::string_view::npos ? first : wholeNumber(part.substr(dash + 1));
        if (!first || !last) {
            problem = "\"" + std::string(part) +
                      "\" is not a TV channel number or a range of them, e.g. 21-24.";
            return std::nullopt;
        }
        if (*first > *last) {
            problem = std::string(part) + " is not a range: the first channel comes first (" +
                      std::to_string(*first) + " is above " + std::to_string(*last) + ").";
            return std::nullopt;
        }
        // Checking the two ends is enough, as first is not above last and the table has no gaps.
        // The message quotes the end as it was typed, leading zeros included.
        for (const unsigned long long number : {*first, *last})
            if (number < table.firstNumber || number > table.lastNumber) {
                const std::string_view shown =
                    number == *first ? part.substr(0, dash) : part.substr(dash + 1);
                problem = "Channel " + std::string(shown) + " is not in the " +
                          tvRegionName(region) + " table, which has channels " +
                          std::to_string(table.firstNumber) + "\u2013" +
                          std::to_string(table.lastNumber) + ".";
                return std::nullopt;
            }
        // Both ends are within the table by now, so the narrowing cast loses nothing and the loop
        // stays short.
        for (auto number = static_cast<unsigned>(*first); number <= *last; ++number)
            numbers.push_back(number);
    }
    if (numbers.empty()) {
        problem = "Type TV channel numbers, e.g. 21-24, 30.";
        return std::nullopt;
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::vector<TvChannel> tvChannels(TvRegion region, const std::vector<unsigned> &numbers)
{
    std::vector<TvChannel> channels;
    for (const unsigned number : numbers)
        if (const std::optional<TvChannel> channel = tvChannel(region, number))
            channels.push_back(*channel);
    return channels;
}

std::string tvNumbersText(std::vector<unsigned> numbers)
{
    // A repeated number would break a run: 21, 21, 22 would come out as "21, 21-22". The vector is
    // taken by value, so the caller's order is untouched.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::string text;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t last = i;
        // Extends the run while the next number is one higher. 21, 22, 23, 24, 30 gives "21-24"
        // and then "30"; two neighbours already make a range, "21-22".
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
            ++last;
        text += (text.empty() ? "" : ", ") + std::to_string(numbers[i]);
        if (last > i)
            text += "-" + std::to_string(numbers[last]);
        i = last + 1;
    }
    return text;
}

std::optional<std::string> joinTvExclusions(TvExclusion &into, const TvExclusion &added)
{
    // Returning nothing means success; a returned text is the problem. Empty lists are dealt with
    // before the regions are compared, so the region of an empty list never causes a refusal.
    if (added.empty())
        return std::nullopt;
    if (into.empty()) {
        into = added;
        return std::nullopt;
    }
    if (into.region != added.region)
        return "The TV channels " + tvNumbersText(into.numbers) + " of the " +
               tvRegionName(into.region) + " table and " + tvNumbersText(added.numbers) +
               " of the " + tvRegionName(added.region) +
               " table cannot be excluded together: they are of different tables.";
    std::vector<unsigned> all = into.numbers;
    all.insert(all.end(), added.numbers.begin(), added.numbers.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    into.numbers = std::move(all);
    return std::nullopt;
}

std::string tvExclusionText(const TvExclusion &tv)
{
    return tvNumbersText(tv.numbers) + " (" + tvRegionName(tv.region) + ")";
}

std::string tvChannelText(const TvChannel &channel)
{
    return "TV channel " + std::to_string(channel.number) + " (" + rangeText(channel.range) + ")";
}

const TvChannel *tvChannelHolding(const std::vector<TvChannel> &channels, std::uint32_t kHz)
{
    // Neighbouring channels share an edge: with eu channels 21 and 22 listed in that order, 478000
    // kHz gives 21. The pointer is into the caller's vector and is valid only while that vector
    // lives unchanged.
    for (const TvChannel &channel : channels)
        if (channel.range.contains(kHz))
            return &channel;
    return nullptr;
}

std::vector<FrequencyRange> tvRanges(const std::vector<TvChannel> &channels)
{
    std::vector<FrequencyRange> ranges;
    ranges.reserve(channels.size());
    for (const TvChannel &channel : channels)
        ranges.push_back(channel.range);
    return ranges;
}

} // namespace ktl
