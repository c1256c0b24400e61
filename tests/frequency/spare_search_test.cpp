// Spares: clean against the rig and each other by a check written out here (every distance and
// every product formed directly), kept spares weighed again in words, and the spare a channel in
// conflict can take.
#include "spare_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace ktl {
namespace {

using F = std::int64_t;

F distance(F a, F b) { return a > b ? a - b : b - a; }

// Every conflict the spares take part in beside the carriers, as a hit or as a source: spacing
// to every other frequency, and every product 2·a − b, 3·a − 2·b and a + b − c of the carriers
// and spares together that involves a spare and lands near a frequency other than its sources.
std::vector<std::string> spareConflicts(const std::vector<std::uint32_t> &carriers,
                                        const std::vector<std::uint32_t> &spares,
                                        const FrequencyRules &rules)
{
    std::vector<F> all(carriers.begin(), carriers.end());
    all.insert(all.end(), spares.begin(), spares.end());
    const std::size_t n = all.size();
    const auto isSpare = [&](std::size_t i) { return i >= carriers.size(); };
    std::vector<std::string> found;
    const auto landing = [&](F product, std::uint32_t reach, std::set<std::size_t> sources,
                             bool spareSource, const char *what) {
        for (std::size_t h = 0; h < n; ++h)
            if (!sources.count(h) && (spareSource || isSpare(h)) &&
                distance(product, all[h]) <= F{reach})
                found.push_back(std::string(what) + " " + std::to_string(product) + " near " +
                                std::to_string(all[h]));
    };
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) {
            if (a == b || !(isSpare(a) || isSpare(b)))
                continue;
            if (all[a] == all[b] || distance(all[a], all[b]) < F{rules.spacingKhz})
                found.push_back("spacing " + std::to_string(all[a]) + " " + std::to_string(all[b]));
        }
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) {
            if (a == b || all[a] == all[b])
                continue;
            const bool spare = isSpare(a) || isSpare(b);
            landing(2 * all[a] - all[b], rules.im3Khz, {a, b}, spare, "im3");
            landing(3 * all[a] - 2 * all[b], rules.im5Khz, {a, b}, spare, "im5");
            for (std::size_t c = 0; c < n; ++c)
                if (b > a && c != a && c != b && all[c] != all[a] && all[c] != all[b])
                    landing(all[a] + all[b] - all[c], rules.im3x3Khz, {a, b, c},
                            spare || isSpare(c), "im3x3");
        }
    return found;
}

// A rig of twelve carriers, two of them already too close, one outside the range (its products
// reach in), other systems among them, and two ranges no frequency may use.
SpareAir rigAir()
{
    SpareAir air;
    air.carriersKhz = {470'900, 474'300, 481'125, 486'000, 486'200, 493'450,
                       499'100, 507'775, 515'000, 522'650, 531'325, 548'000};
    air.excluded = {{502'000, 506'000}, {525'000, 527'500}};
    return air;
}

TEST(SpareSearch, SparesAreCleanAgainstTheRigAndEachOtherInsideTheRangeAndGrid)
{
    const SpareAir air = rigAir();
    const FrequencyRange range{470'000, 542'000};
    for (const FrequencyRules &rules :
         {FrequencyRules{}, FrequencyRules{500, 150, 75, 75}, FrequencyRules{350, 0, 0, 100}}) {
        SCOPED_TRACE(::testing::Message() << rules.spacingKhz << "/" << rules.im3Khz);
        SpareAir withRules = air;
        withRules.rules = rules;
        const FrequencySearchResult found = findSpares(withRules, range, 6);
        ASSERT_TRUE(found.complete);
        ASSERT_EQ(found.foundKhz.size(), 6u);
        EXPECT_TRUE(std::is_sorted(found.foundKhz.begin(), found.foundKhz.end()));
        for (const std::uint32_t kHz : found.foundKhz) {
            EXPECT_TRUE(range.contains(kHz)) << kHz;
            EXPECT_EQ(kHz % kSpareStepKhz, 0u) << kHz;
            for (const FrequencyRange &excluded : air.excluded)
                EXPECT_FALSE(excluded.contains(kHz)) << kHz;
        }
        EXPECT_EQ(spareConflicts(air.carriersKhz, found.foundKhz, rules),
                  std::vector<std::string>{});
        // The same question, the same answer.
        EXPECT_EQ(findSpares(withRules, range, 6).foundKhz, found.foundKhz);
        // Each is clean when weighed again, and a channel could take the first.
        for (const std::optional<std::string> &problem :
             spareProblems(found.foundKhz, withRules, range))
            EXPECT_EQ(problem, std::nullopt);
        EXPECT_EQ(firstCleanSpare(found.foundKhz, withRules, range), 0u);
    }
}

TEST(SpareSearch, ANarrowRangeGivesAsManyAsFitAndEachIsClean)
{
    const SpareAir air = rigAir();
    const FrequencySearchResult found = findSpares(air, {476'000, 480'000}, 8);
    EXPECT_FALSE(found.complete);
    ASSERT_FALSE(found.foundKhz.empty());
    EXPECT_LT(found.foundKhz.size(), 8u);
    EXPECT_EQ(spareConflicts(air.carriersKhz, found.foundKhz, air.rules),
              std::vector<std::string>{});
    // A range wholly excluded holds none.
    EXPECT_TRUE(findSpares(air, {502'000, 506'000}, 1).foundKhz.empty());
}

TEST(SpareSearch, TheCommonRangeIsWhatEveryUnitTunes)
{
    const struct {
        std::vector<FrequencyRange> ranges;
        std::optional<FrequencyRange> common;
    } cases[] = {
        {{{470'000, 608'000}, {518'000, 584'000}, {470'000, 542'000}}, {{518'000, 542'000}}},
        {{{470'000, 542'000}}, {{470'000, 542'000}}},
        {{{470'000, 542'000}, {542'000, 608'000}}, {{542'000, 542'000}}},
        {{{470'000, 542'000}, {560'000, 608'000}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(commonRange(c.ranges), c.common) << c.ranges.size();
}

// A kept spare weighed against the air as it is now: each reason in words, the nearest conflict
// first when it is hit, the carriers it would hit when it only makes products.
TEST(SpareSearch, AKeptSpareThatIsNoLongerCleanIsSaidWhy)
{
    SpareAir air;
    air.carriersKhz = {500'000, 504'050, 520'000, 526'000};
    air.labels = {"Alpha ch 1", "Alpha ch 2", "Bravo ch 1", ""};
    air.excluded = {{530'000, 532'000}};
    const std::vector<std::uint32_t> spares = {511'000, 500'100, 514'100,
                                               502'000, 531'000, 545'000};
    const std::vector<std::optional<std::string>> problems =
        spareProblems(spares, air, FrequencyRange{470'000, 542'000});
    ASSERT_EQ(problems.size(), spares.size());
    EXPECT_EQ(problems[0], std::nullopt);
    EXPECT_EQ(problems[1], "500.000 MHz, 0.100 MHz from this spare (Alpha ch 1)");
    // 2 × 520.000 − 526.000 = 514.000, and the unlabelled carrier is named by its frequency.
    EXPECT_EQ(problems[2], "2 × 520.000 − 526.000 = 514.000 MHz, 0.100 MHz from this spare "
                           "(Bravo ch 1, 526.000 MHz)");
    // 2 × 502.000 − 500.000 lands on Alpha ch 2, 2 × 502.000 − 504.050 on Alpha ch 1.
    EXPECT_EQ(problems[3], "its products land near Alpha ch 1 (500.000 MHz) and Alpha ch 2 "
                           "(504.050 MHz)");
    EXPECT_EQ(problems[4], "inside the excluded range 530.000–532.000 MHz");
    EXPECT_EQ(problems[5], "outside the tuning range 470.000–542.000 MHz");
    // The check written out here agrees.
    EXPECT_EQ(spareConflicts(air.carriersKhz, {511'000}, air.rules), std::vector<std::string>{});
    for (const std::uint32_t kHz : {500'100u, 514'100u, 502'000u})
        EXPECT_FALSE(spareConflicts(air.carriersKhz, {kHz}, air.rules).empty()) << kHz;

    EXPECT_EQ(staleSpareLines(spares, air, FrequencyRange{470'000, 542'000}),
              (std::vector<std::string>{
                  "Spare 500.100 MHz is no longer clean: 500.000 MHz, 0.100 MHz from this spare "
                  "(Alpha ch 1)",
                  "Spare 514.100 MHz is no longer clean: 2 × 520.000 − 526.000 = 514.000 MHz, "
                  "0.100 MHz from this spare (Bravo ch 1, 526.000 MHz)",
                  "Spare 502.000 MHz is no longer clean: its products land near Alpha ch 1 "
                  "(500.000 MHz) and Alpha ch 2 (504.050 MHz)",
                  "Spare 531.000 MHz is no longer clean: inside the excluded range "
                  "530.000–532.000 MHz",
                  "Spare 545.000 MHz is no longer clean: outside the tuning range "
                  "470.000–542.000 MHz"}));
}

// The first spare a channel can take: inside its tuning range, outside the excluded ranges and
// clean beside the rest of the air.
TEST(SpareSearch, AChannelTakesTheFirstSpareThatStaysCleanForIt)
{
    SpareAir air;
    air.carriersKhz = {500'000, 504'050, 520'000, 526'000};
    air.excluded = {{530'000, 532'000}};
    const FrequencyRange tuning{470'000, 542'000};
    // 545.000 is clean but out of the channel's reach, 531.000 excluded, 500.100 hit, 502.000
    // makes products that hit the carriers.
    EXPECT_EQ(firstCleanSpare(
                  std::vector<std::uint32_t>{545'000, 531'000, 500'100, 502'000, 511'000, 536'500},
                  air, tuning),
              4u);
    EXPECT_EQ(firstCleanSpare(std::vector<std::uint32_t>{545'000, 500'100}, air, tuning),
              std::nullopt);
    EXPECT_EQ(firstCleanSpare(std::vector<std::uint32_t>{}, air, tuning), std::nullopt);
}

} // namespace
} // namespace ktl
