// TV channels by their number: each region's table of broadcast channels in the UHF band, so that a
// channel a station uses where the rig plays can be kept clear of by its number alone. A channel
// covers its whole width, both ends included, as an excluded range does. Standard C++ only.
#pragma once

#include "frequency_range.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ktl {

enum class TvRegion { Us, Eu, Jp };

struct TvChannel {
    unsigned number = 0;
    FrequencyRange range;

    bool operator==(const TvChannel &) const = default;
};

// A region's table: channels firstNumber to lastNumber, each widthKhz wide, the first one
// starting at firstLowKhz and each next one where the one before ends.
struct TvTable {
    unsigned firstNumber = 0;
    unsigned lastNumber = 0;
    std::uint32_t firstLowKhz = 0;
    std::uint32_t widthKhz = 0;
};

// us: 6 MHz from channel 14 at 470 MHz to 36 (602–608 MHz); eu: 8 MHz from 21 at 470 MHz to 69;
// jp: 6 MHz from 13 at 470 MHz to 52.
TvTable tvTable(TvRegion region);

// "us", "eu", "jp", as the command line and the rig file name them.
std::string tvRegionName(TvRegion region);
std::optional<TvRegion> tvRegionNamed(std::string_view name);
inline constexpr TvRegion kTvRegions[] = {TvRegion::Us, TvRegion::Eu, TvRegion::Jp};

// The channel of that number, or none when the region's table has no such channel.
std::optional<TvChannel> tvChannel(TvRegion region, unsigned number);

// Numbers as typed: single numbers and ranges of numbers ("21-24", "30", "21-24, 30 35"),
// separated by commas or blanks; a range's ends may be joined by "-" or "–". Sorted, each once.
// None, with why in problem, for an empty text, a part that is not a whole number or a range of
// them, a range whose first number is above its last, or a number outside the region's table
// ("Channel 70 is not in the eu table, which has channels 21–69.").
std::optional<std::vector<unsigned>> readTvChannelNumbers(TvRegion region, std::string_view typed,
                                                          std::string &problem);

// The channels of the numbers, in their order; a number outside the table is left out (the
// numbers come from readTvChannelNumbers or a file read with it).
std::vector<TvChannel> tvChannels(TvRegion region, const std::vector<unsigned> &numbers);

// "21-24, 30": the numbers written back as readTvChannelNumbers reads them, runs as ranges.
std::string tvNumbersText(std::vector<unsigned> numbers);

// "TV channel 21 (470.000–478.000 MHz)"
std::string tvChannelText(const TvChannel &channel);

// TV channels excluded by number, as the user gives them and a rig file keeps them: one region's
// table and numbers in it. No numbers: none excluded (whatever the region).
struct TvExclusion {
    TvRegion region = TvRegion::Us;
    std::vector<unsigned> numbers; // sorted, each once, each in the region's table

    bool empty() const { return numbers.empty(); }
    std::vector<TvChannel> channels() const { return tvChannels(region, numbers); }
    bool operator==(const TvExclusion &) const = default;
};

// Adds the numbers of added to those of into (which takes added's region when it has none). Two
// lists of different tables cannot be one: into stays as it was, and the problem names both ("The
// TV channels 21-24 of the eu table and 30 of the us table cannot be excluded together: they are
// of different tables.").
std::optional<std::string> joinTvExclusions(TvExclusion &into, const TvExclusion &added);

// "21-24 (eu)"
std::string tvExclusionText(const TvExclusion &tv);

// The first channel that holds kHz, or null.
const TvChannel *tvChannelHolding(const std::vector<TvChannel> &channels, std::uint32_t kHz);

// The channels' ranges, for whatever keeps out of ranges (not merged).
std::vector<FrequencyRange> tvRanges(const std::vector<TvChannel> &channels);

} // namespace ktl
