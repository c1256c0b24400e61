// TV channels by number: each region's table, and the lists of numbers people type.
#include "tv_channels.h"

#include <gtest/gtest.h>

namespace ktl {
namespace {

// Each region is probed at its first and last channel and at the number just outside each end, so
// a table that is one channel too long or too short fails here.
TEST(TvChannels, EachRegionsTableFromItsFirstToItsLastChannel)
{
    struct Case {
        TvRegion region;
        unsigned number;
        std::optional<FrequencyRange> range;
    };
    // The edges are in kHz and follow from the channel width: EU channel 69 is 48 steps of 8'000
    // above channel 21, so it starts at 470'000 + 384'000 = 854'000.
    const Case cases[] = {
        {TvRegion::Us, 14, FrequencyRange{470'000, 476'000}},
        {TvRegion::Us, 15, FrequencyRange{476'000, 482'000}},
        {TvRegion::Us, 36, FrequencyRange{602'000, 608'000}},
        {TvRegion::Us, 13, std::nullopt},
        {TvRegion::Us, 37, std::nullopt},
        {TvRegion::Eu, 21, FrequencyRange{470'000, 478'000}},
        {TvRegion::Eu, 69, FrequencyRange{854'000, 862'000}},
        {TvRegion::Eu, 20, std::nullopt},
        {TvRegion::Eu, 70, std::nullopt},
        {TvRegion::Jp, 13, FrequencyRange{470'000, 476'000}},
        {TvRegion::Jp, 52, FrequencyRange{704'000, 710'000}},
        {TvRegion::Jp, 12, std::nullopt},
        {TvRegion::Jp, 53, std::nullopt},
        {TvRegion::Eu, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<TvChannel> channel = tvChannel(c.region, c.number);
        // This has to stop the test on a mismatch: a channel found where none is expected would
        // otherwise lead to dereferencing an empty range below.
        ASSERT_EQ(channel.has_value(), c.range.has_value())
            << tvRegionName(c.region) << " " << c.number;
        if (channel) {
            EXPECT_EQ(channel->number, c.number);
            EXPECT_EQ(channel->range, *c.range) << tvRegionName(c.region) << " " << c.number;
        }
    }
}

TEST(TvChannels, BothEndsOfAChannelAreInsideIt)
{
    // Neighbouring channels share an edge, as US 14 and 15 do at 476'000, so a list of one channel
    // leaves no doubt about which one holds the upper edge.
    const std::vector<TvChannel> channels = tvChannels(TvRegion::Eu, {21});
    EXPECT_NE(tvChannelHolding(channels, 470'000), nullptr);
    EXPECT_NE(tvChannelHolding(channels, 478'000), nullptr);
    EXPECT_EQ(tvChannelHolding(channels, 469'999), nullptr);
    EXPECT_EQ(tvChannelHolding(channels, 478'001), nullptr);
    EXPECT_EQ(tvChannelText(channels.front()), "TV channel 21 (470.000\u2013478.000 MHz)");
}

TEST(TvChannels, RegionsByName)
{
    // The round trip also keeps the names distinct: if two regions shared one, the lookup could
    // give back only one of them.
    for (const TvRegion region : kTvRegions)
        EXPECT_EQ(tvRegionNamed(tvRegionName(region)), region);
    EXPECT_EQ(tvRegionName(TvRegion::Us), "us");
    // Names match by exact case, so the upper-case form is refused.
    EXPECT_EQ(tvRegionNamed("EU"), std::nullopt);
    EXPECT_EQ(tvRegionNamed(""), std::nullopt);
    EXPECT_EQ(tvRegionNamed("uk"), std::nullopt);
}

TEST(TvChannels, ReadsNumbersAndRangesOfNumbers)
{
    using Numbers = std::vector<unsigned>;
    // Whatever the order typed, the result is ascending and holds each number once: "23, 21-24"
    // gives 23 a single time. Spaces separate numbers but may also surround a dash, empty items
    // between commas are skipped, and "021" is decimal 21, not octal 17.
    const std::pair<const char *, Numbers> cases[] = {
        {"30", {30}},
        {"21-24", {21, 22, 23, 24}},
        {"21-24, 30", {21, 22, 23, 24, 30}},
        {"30 21\u201322", {21, 22, 30}},
        {" 22 - 23 ,,21 ", {21, 22, 23}},
        {"24-24", {24}},
        {"23, 21-24", {21, 22, 23, 24}},
        {"021", {21}},
        {"21-69",
         [] {
             Numbers all;
             for (unsigned n = 21; n <= 69; ++n)
                 all.push_back(n);
             return all;
         }()},
    };
    for (const auto &[typed, numbers] : cases) {
        std::string problem;
        const auto read = readTvChannelNumbers(TvRegion::Eu, typed, problem);
        ASSERT_TRUE(read) << '"' << typed << "\": " << problem;
        EXPECT_EQ(*read, numbers) << typed;
    }
}

TEST(TvChannels, RefusesWhatIsNoListOfChannelsInTheTable)
{
    // 4294967317 is 2^32 + 21, so a parser that cut it to 32 bits would accept it as channel 21;
    // the twenty nines do not fit in 64 bits either. Both must come back in the message as typed.
    // For a range, the message names the channel outside the table: 20 for "20-24", 37 for
    // "30-37".
    const std::tuple<TvRegion, const char *, const char *> cases[] = {
        {TvRegion::Eu, "70", "Channel 70 is not in the eu table, which has channels 21\u201369."},
        {TvRegion::Eu, "20-24",
         "Channel 20 is not in the eu table, which has channels 21\u201369."},
        {TvRegion::Us, "30-37",
         "Channel 37 is not in the us table, which has channels 14\u201336."},
        {TvRegion::Jp, "12", "Channel 12 is not in the jp table, which has channels 13\u201352."},
        {TvRegion::Eu, "99999999999999999999",
         "Channel 99999999999999999999 is not in the eu table, which has channels 21\u201369."},
        {TvRegion::Eu, "4294967317",
         "Channel 4294967317 is not in the eu table, which has channels 21\u201369."},
        {TvRegion::Eu, "24-21",
         "24-21 is not a range: the first channel comes first (24 is above 21)."},
        {TvRegion::Eu, "ch21",
         "\"ch21\" is not a TV channel number or a range of them, e.g. 21-24."},
        {TvRegion::Eu, "-21", "\"-21\" is not a TV channel number or a range of them, e.g. 21-24."},
        {TvRegion::Eu, "21-", "\"21-\" is not a TV channel number or a range of them, e.g. 21-24."},
        {TvRegion::Eu, "21-22-23",
         "\"21-22-23\" is not a TV channel number or a range of them, e.g. 21-24."},
        {TvRegion::Eu, "21.5",
         "\"21.5\" is not a TV channel number or a range of them, e.g. 21-24."},
        {TvRegion::Eu, "", "Type TV channel numbers, e.g. 21-24, 30."},
        {TvRegion::Eu, " , ", "Type TV channel numbers, e.g. 21-24, 30."},
    };
    for (const auto &[region, typed, message] : cases) {
        // Fresh for each case, so a message left by the previous one cannot satisfy the
        // comparison.
        std::string problem;
        EXPECT_EQ(readTvChannelNumbers(region, typed, problem), std::nullopt) << typed;
        EXPECT_EQ(problem, message);
    }
}

TEST(TvChannels, NumbersAreWrittenBackAsTheyAreRead)
{
    // Unsorted input with 22 twice: it is put in order, the repeat is dropped, and the run 21 to
    // 24 is joined.
    EXPECT_EQ(tvNumbersText({30, 21, 22, 23, 24, 22}), "21-24, 30");
    EXPECT_EQ(tvNumbersText({}), "");
    // These are already in the written form, so reading and writing must reproduce them exactly.
    // Two neighbours are enough for a dash (25-26), while 21 and 23 stay apart because 22 is
    // absent.
    for (const char *typed : {"21-24, 30", "21, 23, 25-26", "69"}) {
        std::string problem;
        EXPECT_EQ(tvNumbersText(*readTvChannelNumbers(TvRegion::Eu, typed, problem)), typed);
    }
}

} // namespace
} // namespace ktl
