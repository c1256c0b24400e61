/*
 * Checks how channels tuned to one frequency are gathered into carriers. One channel list goes
 * through shareCarriers twice, once sharing across units and once keeping units separate. The
 * carriers, their labels and the channel-to-carrier map change with the mode, while the repeats
 * must stay the same.
 */
#include "shared_carriers.h"

#include <gtest/gtest.h>

namespace ktl::test {
namespace {

using Indices = std::vector<std::size_t>;

TEST(SharedCarriersTest, OneFrequencyIsOneCarrierUnlessEachUnitHasItsOwn)
{
    // Two units, a list line without unit, and a repeat on unit A.
    const std::vector<TunedChannel> channels = {
        {500000, "A ch 1", "A", 0},       {510000, "A ch 2", "A", 1},
        {500000, "B ch 1", "B", 0},       {500000, "A ch 4", "A", 3},
        {500000, "IEM", std::nullopt, 0}, {500000, "Spare", std::nullopt, 1}};
    // In the separate case "A ch 4" still maps to carrier 0, as it is on the same unit as "A ch
    // 1", while "B ch 1" at the same 500000 gets carrier 2.
    const struct {
        const char *what;
        bool separate;
        std::vector<std::uint32_t> kHz;
        std::vector<std::string> labels;
        Indices carrierOf;
    } cases[] = {
        {"shared",
         false,
         {500000, 510000},
         {"A ch 1, B ch 1, A ch 4, IEM, Spare", "A ch 2"},
         {0, 1, 0, 0, 0, 0}},
        {"separate: a unit's own channels still share, every line is its own",
         true,
         {500000, 510000, 500000, 500000, 500000},
         {"A ch 1, A ch 4", "A ch 2", "B ch 1", "IEM", "Spare"},
         {0, 1, 2, 0, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const SharedCarriers shared = shareCarriers(channels, c.separate);
        EXPECT_EQ(shared.kHz, c.kHz);
        EXPECT_EQ(shared.labels, c.labels);
        EXPECT_EQ(shared.carrierOf, c.carrierOf);
        // The two directions must agree: a channel listed under carrier t has to map back to t.
        for (std::size_t t = 0; t < shared.channels.size(); ++t)
            for (std::size_t i : shared.channels[t])
                EXPECT_EQ(shared.carrierOf[i], t);
        // Only a unit's own later channel repeats; lines of a list never do.
        EXPECT_EQ(shared.repeats,
                  (std::vector<std::optional<std::size_t>>{std::nullopt, std::nullopt, std::nullopt,
                                                           0, std::nullopt, std::nullopt}));
    }
    // Indices count from 0 but the text counts from 1, so index 3 reads as channel 4.
    EXPECT_EQ(repeatText(3, 0), "Channel 4 repeats channel 1's frequency");
}

} // namespace
} // namespace ktl::test
