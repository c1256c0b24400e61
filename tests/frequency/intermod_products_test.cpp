// The products' bins against counting every pair and triple one by one.
#include "intermod_products.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace ktl {
namespace {

// Counts intermodulation products per frequency bin by brute force and holds intermodProducts to
// the same result. The parameterised test gives both the same carriers, band and bin width, then
// compares whole vectors, so the number of bins must agree as well as the counts. The direct count
// divides by the bin width and subtracts the band's ends, so it needs a nonzero width and a high
// end not below the low one. Inputs that break this are tested apart, against fixed results.
IntermodBins directCount(std::vector<std::uint32_t> kHz, FrequencyRange band, std::uint32_t bin)
{
    // std::unique drops only adjacent equals, hence the sort. A twin left in would form 2f − f =
    // f, a false product on the carrier itself.
    std::sort(kHz.begin(), kHz.end());
    kHz.erase(std::unique(kHz.begin(), kHz.end()), kHz.end());
    IntermodBins bins;
    // The extra bin holds the high end: 470000 to 480000 in steps of 1000 gives 11 bins, and
    // 480000 falls in bin 10. With 480000 to 530000 by 7000 there are 8, the last covering only
    // 529000 to 530000.
    const std::size_t count = (band.highKhz - band.lowKhz) / bin + 1;
    bins.third.assign(count, 0);
    bins.fifth.assign(count, 0);
    const auto add = [&](std::vector<std::uint64_t> &to, std::int64_t p) {
        if (p >= band.lowKhz && p <= band.highKhz)
            ++to[static_cast<std::size_t>((p - band.lowKhz) / bin)];
    };
    const std::size_t n = kHz.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j)
                continue;
            // Signed 64-bit, so a difference such as 3·f1 − 2·f2 can drop below zero without
            // wrapping and is then rejected by the band check.
            const std::int64_t f1 = kHz[i];
            const std::int64_t f2 = kHz[j];
            add(bins.third, 2 * f1 - f2);
            add(bins.fifth, 3 * f1 - 2 * f2);
            // f1 + f2 − f3 is the same with f1 and f2 swapped, so each unordered pair is taken
            // once; the two-carrier products above need both orders.
            if (j > i)
                for (std::size_t k = 0; k < n; ++k)
                    if (k != i && k != j)
                        add(bins.third, f1 + f2 - kHz[k]);
        }
    return bins;
}

struct ProductCase {
    const char *name;
    std::vector<std::uint32_t> kHz;
    FrequencyRange band;
    std::uint32_t binKhz;
};

class IntermodProductsTest : public ::testing::TestWithParam<ProductCase> {};

TEST_P(IntermodProductsTest, MatchesADirectCount)
{
    const ProductCase &c = GetParam();
    const IntermodBins bins = intermodProducts(c.kHz, c.band, c.binKhz);
    const IntermodBins expected = directCount(c.kHz, c.band, c.binKhz);
    EXPECT_EQ(bins.third, expected.third);
    EXPECT_EQ(bins.fifth, expected.fifth);
    EXPECT_EQ(bins.lowKhz, c.band.lowKhz);
    EXPECT_EQ(bins.binKhz, c.binKhz);
}

// Picks multiples of 25 kHz with both ends possible; repeats may occur and are left in.
std::vector<std::uint32_t> randomCarriers(std::size_t n, std::uint32_t low, std::uint32_t high,
                                          unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::uint32_t> pick(low / 25, high / 25);
    std::vector<std::uint32_t> kHz;
    for (std::size_t i = 0; i < n; ++i)
        kHz.push_back(pick(random) * 25);
    return kHz;
}

// Carriers outside the band still count: 470500 + 401000 − 400000 = 471500 lands in bin 15 of the
// 470000 to 472000 case.
INSTANTIATE_TEST_SUITE_P(
    Sets, IntermodProductsTest,
    ::testing::Values(
        ProductCase{"none", {}, {470000, 480000}, 100},
        ProductCase{"one", {475000}, {470000, 480000}, 100},
        // 2·474 − 476 = 472, 2·476 − 474 = 478; 3·474 − 2·476 = 470, 3·476 − 2·474 = 480 on
        // the band's ends.
        ProductCase{"two", {474000, 476000}, {470000, 480000}, 1000},
        ProductCase{"three, kHz bins", {471000, 473500, 478250}, {465000, 485000}, 1},
        // Twins are one transmitter; products fall on carriers themselves too.
        ProductCase{
            "twins and a grid", {470000, 470000, 471000, 472000, 473000}, {465000, 480000}, 250},
        // A bin width that does not divide the band: the last bin is cut at its high end.
        ProductCase{"uneven last bin", {500000, 503000, 507000, 512000}, {480000, 530000}, 7000},
        ProductCase{
            "carriers outside the band", {400000, 401000, 600000, 470500}, {470000, 472000}, 100},
        ProductCase{"random 40", randomCarriers(40, 470000, 608000, 1), {470000, 608000}, 125},
        ProductCase{"random 60 in a narrow band",
                    randomCarriers(60, 500000, 520000, 2),
                    {505000, 515000},
                    10}),
    [](const ::testing::TestParamInfo<ProductCase> &info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores here, so "three, kHz bins"
        // becomes "three__kHz_bins".
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST(IntermodProducts, AnEmptyOrInvertedBandHasNoBins)
{
    EXPECT_TRUE(intermodProducts(std::vector<std::uint32_t>{470000, 471000}, {480000, 470000}, 10)
                    .third.empty());
    // A bin width of 0 is taken as 1, and equal ends still leave one bin. The other product,
    // 2·470000 − 471000 = 469000, falls outside.
    const IntermodBins zeroWidth =
        intermodProducts(std::vector<std::uint32_t>{470000, 471000}, {472000, 472000}, 0);
    EXPECT_EQ(zeroWidth.binKhz, 1u);
    EXPECT_EQ(zeroWidth.third, std::vector<std::uint64_t>{1}); // 2·471 − 470
}

} // namespace
} // namespace ktl
