/*
 * Holds the frequency check to a separate, plain reference check and to examples worked by hand.
 * Seeded carrier sets crossed with rule sets go through both, and the results must agree: first
 * the full conflict lists, then the bounded form's counts, nearest lists and cut-off. Small
 * examples then settle where each distance begins to count, that twins make no products of their
 * own, and how a conflict reads as text. Frequencies are whole kHz, and a carrier is known by its
 * index in the vector, which conflicts use for the hit and the sources and the text uses to pick
 * labels.
 */
#include "frequency_check.h"
#include "reference_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace ktl {
namespace {

// A small generator of our own, so that the sets are the same with every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        // Unsigned arithmetic wraps modulo 2^64, which the step and the multiplications rely on.
        // The state moves by the constant step alone and the mixing works on a copy, so the
        // sequence depends on nothing but the seed. Changing a constant changes every generated
        // set below.
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Both ends are included, and low must not be above high. The span is computed in 64 bits:
    // from 0 to kMax it is 2^32, which in 32 bits would wrap to 0 and make the remainder a
    // division by zero.
    std::uint32_t between(std::uint32_t low, std::uint32_t high)
    {
        return low + static_cast<std::uint32_t>(next() % (std::uint64_t{high} - low + 1));
    }

private:
    std::uint64_t m_state;
};

constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

struct RandomSet {
    const char *name;
    std::uint64_t seed;
    std::size_t count;
    std::uint32_t lowKhz;
    std::uint32_t highKhz;
    // Must not be 0, since carriersOf divides by it.
    std::uint32_t stepKhz; // carriers on this grid: a coarse one gives exact distances and twins
    std::vector<std::uint32_t> pinned; // always in the set, at random places
};

// Draws the grid carriers first and then inserts the pinned ones, so the result has count +
// pinned.size() entries, unsorted and possibly with twins. Adding a pin leaves the grid values of
// that set as they were.
std::vector<std::uint32_t> carriersOf(const RandomSet &set)
{
    Random random(set.seed);
    std::vector<std::uint32_t> carriers;
    for (std::size_t i = 0; i < set.count; ++i) {
        // A remainder of the span is dropped, so no grid carrier passes highKhz. The "stage" set
        // has 138,000 / 25 = 5,520 steps; the "twins" set has 500 / 50 = 10, and 24 carriers on 11
        // values make twins certain.
        const std::uint32_t steps = (set.highKhz - set.lowKhz) / set.stepKhz;
        carriers.push_back(set.lowKhz + random.between(0, steps) * set.stepKhz);
    }
    // The upper bound is the current size, which grows with each pin; drawing it inserts at the
    // end.
    for (std::uint32_t pinned : set.pinned)
        carriers.insert(carriers.begin() + static_cast<std::ptrdiff_t>(
                                               random.between(0, std::uint32_t(carriers.size()))),
                        pinned);
    return carriers;
}

// The last two sets touch the ends of the 32-bit range, where 2 × f1 − f2 can fall below 0 or pass
// kMax, so sums made in 32 bits would wrap and show up as differences. The pins kMax and kMax -
// 350 are exactly 350 apart.
const std::vector<RandomSet> kSets = {
    {"stage", 1, 40, 470'000, 608'000, 25, {}},
    {"crowded span", 2, 30, 470'000, 476'000, 25, {}},
    {"twins", 3, 24, 470'000, 470'500, 50, {}},
    {"any kHz", 4, 35, 500'000, 503'000, 1, {}},
    {"range edges", 5, 20, 0, 3'000, 25, {0, 1, kMax, kMax - 1, kMax - 350}},
    {"top of the range", 6, 20, kMax - 2'000, kMax, 1, {kMax}},
};

// The empty entry takes the defaults, which the edge cases below expect to act as 350, 100, 50 and
// 50. A 0 turns a product rule off, while equal carriers still conflict under a spacing of 0. On
// the 25 kHz grid a spacing of 351 adds the pairs 350 apart, and an im3Khz of 99 drops the
// products 100 away that 100 and 101 keep.
const std::vector<FrequencyRules> kRules = {
    {},
    {0, 100, 50, 50},
    {350, 0, 50, 50},
    {350, 100, 0, 50},
    {350, 100, 50, 0},
    {0, 0, 0, 0},
    // Products exactly at the distance on the 25 kHz grid, then in and out by one kHz.
    {351, 101, 51, 51},
    {349, 99, 49, 49},
    {1'000, 5'000, 5'000, 5'000},
};

// Runs all 54 pairings of the 6 sets with the 9 rule sets. Comparing by index makes the order of
// the list part of the test, not just its contents.
TEST(FrequencyCheck, findsExactlyWhatEveryProductAgainstEveryCarrierFinds)
{
    for (const RandomSet &set : kSets) {
        const std::vector<std::uint32_t> carriers = carriersOf(set);
        for (const FrequencyRules &rules : kRules) {
            SCOPED_TRACE(::testing::Message()
                         << set.name << " with rules " << rules.spacingKhz << "/" << rules.im3Khz
                         << "/" << rules.im5Khz << "/" << rules.im3x3Khz);
            const std::vector<Conflict> expected = test::referenceCheck(carriers, rules);
            const std::vector<Conflict> actual = checkFrequencies(carriers, rules);
            // Has to end the test on a mismatch, because the loop reads actual up to expected's
            // length.
            ASSERT_EQ(actual.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(actual[i], expected[i]) << "conflict " << i;
        }
    }
}

TEST(FrequencyCheck, hundredCarriersMatchThePlainCheck)
{
    // Twins aside, 100 carriers give 100 × 99 = 9,900 products of the form 2 × f1 − f2 and 4,950 ×
    // 98 = 485,100 of the form f1 + f2 − f3.
    const std::vector<std::uint32_t> carriers =
        carriersOf({"hundred", 7, 100, 470'000, 608'000, 5, {}});
    EXPECT_EQ(checkFrequencies(carriers, {}), test::referenceCheck(carriers, {}));
}

// The bounded check counts what the full list holds, carrier by carrier, and keeps the nearest
// conflicts of each; sets with many twins and crowded sums test the counting formulas' edges.
TEST(FrequencyCheck, theBoundedCheckCountsEveryConflictAndKeepsTheNearest)
{
    // A copy, since kSets is const and the two added sets serve this test alone. "many twins" puts
    // 40 carriers on 7 values; "crowded sums" pins 470,000 twice, so it has twins whatever is
    // drawn.
    std::vector<RandomSet> sets = kSets;
    sets.push_back({"many twins", 8, 40, 470'000, 470'300, 50, {}});
    sets.push_back({"crowded sums", 9, 50, 470'000, 472'000, 25, {470'000, 470'000}});
    constexpr std::size_t kKeep = 3;
    for (const RandomSet &set : sets) {
        const std::vector<std::uint32_t> carriers = carriersOf(set);
        for (const FrequencyRules &rules : kRules) {
            SCOPED_TRACE(::testing::Message()
                         << set.name << " with rules " << rules.spacingKhz << "/" << rules.im3Khz
                         << "/" << rules.im5Khz << "/" << rules.im3x3Khz);
            const std::vector<Conflict> expected = test::referenceCheck(carriers, rules);
            // The limits are how many conflicts to keep for each carrier and the largest total for
            // which the full list is still given. The total equals that limit here, which must
            // still count as complete.
            const FrequencyCheck check =
                checkFrequencies(carriers, rules, {kKeep, expected.size()});
            EXPECT_EQ(check.conflictCount, expected.size());
            ASSERT_TRUE(check.complete);
            EXPECT_EQ(check.conflicts, expected);

            std::vector<std::vector<Conflict>> ofCarrier(carriers.size());
            for (const Conflict &c : expected)
                ofCarrier[c.hit].push_back(c);
            std::size_t inConflict = 0;
            for (std::size_t hit = 0; hit < carriers.size(); ++hit) {
                std::vector<Conflict> &all = ofCarrier[hit];
                inConflict += all.empty() ? 0 : 1;
                ASSERT_EQ(check.conflictCounts[hit], all.size()) << "carrier " << hit;
                // The kept ones are real, nearest first, and as near as the nearest there are.
                std::sort(all.begin(), all.end(), [](const Conflict &x, const Conflict &y) {
                    return x.offsetKhz < y.offsetKhz;
                });
                const std::vector<Conflict> &kept = check.nearest[hit];
                // Also guards the reads of all[i] below.
                ASSERT_EQ(kept.size(), std::min(kKeep, all.size())) << "carrier " << hit;
                for (std::size_t i = 0; i < kept.size(); ++i) {
                    // Positions are compared by offset only, because std::sort may leave ties in
                    // any order. With offsets 0, 25, 25, 25 the three kept must read 0, 25, 25,
                    // whichever of the 25s they are; the search below then shows that each is a
                    // conflict of this carrier.
                    EXPECT_EQ(kept[i].offsetKhz, all[i].offsetKhz) << "carrier " << hit;
                    EXPECT_NE(std::find(all.begin(), all.end(), kept[i]), all.end());
                }
            }
            EXPECT_EQ(check.carriersInConflict, inConflict);

            // Past the stated number only the counts are given.
            if (!expected.empty()) {
                // One less than the total is the highest limit that withholds the list; the check
                // for an empty list keeps size() - 1 from wrapping. With 0 to keep, nearest is
                // empty as a whole and can't be indexed by carrier.
                const FrequencyCheck counted =
                    checkFrequencies(carriers, rules, {0, expected.size() - 1});
                EXPECT_FALSE(counted.complete);
                EXPECT_TRUE(counted.conflicts.empty());
                EXPECT_TRUE(counted.nearest.empty());
                EXPECT_EQ(counted.conflictCounts, check.conflictCounts);
            }
        }
    }
}

// Of two-carrier products at the same offset, the nearest lists keep the first by kind and
// sources, however the check comes upon them: the window shows the same lines on every run.
TEST(FrequencyCheck, nearestTwoCarrierProductsAtOneOffsetAreKeptInTheirOrder)
{
    const std::vector<RandomSet> sets = {{"twins", 3, 24, 470'000, 470'500, 50, {}},
                                         {"crowded span", 2, 30, 470'000, 476'000, 25, {}},
                                         {"stage", 7, 60, 470'000, 608'000, 25, {}}};
    // Each rule set turns three-carrier products off, and a spacing of 0 leaves twins as the only
    // spacing conflicts. The three cover both kinds of two-carrier product together, then each
    // alone.
    for (const RandomSet &set : sets)
        for (const FrequencyRules &rules :
             {FrequencyRules{0, 100, 50, 0}, FrequencyRules{0, 100, 0, 0},
              FrequencyRules{0, 0, 200, 0}}) {
            SCOPED_TRACE(::testing::Message()
                         << set.name << " with rules " << rules.im3Khz << "/" << rules.im5Khz);
            const std::vector<std::uint32_t> carriers = carriersOf(set);
            std::vector<std::vector<Conflict>> ofCarrier(carriers.size());
            for (const Conflict &c : test::referenceCheck(carriers, rules))
                ofCarrier[c.hit].push_back(c);
            for (const std::size_t keep : {1u, 3u, 12u}) {
                // A limit of 0 withholds the full list as soon as there is one conflict, yet
                // nearest must still be filled.
                const FrequencyCheck check = checkFrequencies(carriers, rules, {keep, 0});
                for (std::size_t hit = 0; hit < carriers.size(); ++hit) {
                    // A new copy for each keep, because it is cut to that length below.
                    std::vector<Conflict> all = ofCarrier[hit];
                    // Kind and sources settle the ties that offsets leave open, so the kept list
                    // can be compared whole, unlike in the bounded test above.
                    std::sort(all.begin(), all.end(), [](const Conflict &x, const Conflict &y) {
                        return std::tie(x.offsetKhz, x.kind, x.sources) <
                               std::tie(y.offsetKhz, y.kind, y.sources);
                    });
                    all.resize(std::min(keep, all.size()));
                    EXPECT_EQ(check.nearest[hit], all) << "carrier " << hit << ", " << keep;
                }
            }
        }
}

// The distances' edges: whether the last carrier is hit in this way.
struct EdgeCase {
    const char *name;
    // The last one is the carrier under test.
    std::vector<std::uint32_t> carriers;
    FrequencyRules rules;
    ConflictKind kind;
    bool conflict;
};

TEST(FrequencyCheck, distancesAreInclusiveForProductsAndStrictForSpacing)
{
    // From 478,000 and 486,000, 2 × 478,000 − 486,000 = 470,000, so 470,100 is hit at exactly 100
    // and 470,101 is not. Likewise 3 × 478,000 − 2 × 486,000 = 462,000, and 478,000 + 486,000 −
    // 490,000 = 474,000. In the last case 2 × 1,000 − 3,000 = −1,000 lies 1,000 from carrier 0,
    // which only signed arithmetic finds.
    const std::vector<EdgeCase> cases = {
        {"spacing apart by the spacing", {500'000, 500'350}, {}, ConflictKind::Spacing, false},
        {"spacing closer by one", {500'000, 500'349}, {}, ConflictKind::Spacing, true},
        {"equal with spacing off", {500'000, 500'000}, {0, 0, 0, 0}, ConflictKind::Spacing, true},
        {"third order at the distance", {478'000, 486'000, 470'100}, {}, ConflictKind::Im3, true},
        {"third order one beyond", {478'000, 486'000, 470'101}, {}, ConflictKind::Im3, false},
        {"third order below", {478'000, 486'000, 469'900}, {}, ConflictKind::Im3, true},
        {"fifth order at the distance", {478'000, 486'000, 462'050}, {}, ConflictKind::Im5, true},
        {"fifth order one beyond", {478'000, 486'000, 461'949}, {}, ConflictKind::Im5, false},
        {"three carriers at the distance",
         {478'000, 486'000, 490'000, 474'050},
         {},
         ConflictKind::Im3x3,
         true},
        {"three carriers one beyond",
         {478'000, 486'000, 490'000, 474'051},
         {},
         ConflictKind::Im3x3,
         false},
        {"third order with its rule off",
         {478'000, 486'000, 470'000},
         {350, 0, 50, 50},
         ConflictKind::Im3,
         false},
        {"fifth order with its rule off",
         {478'000, 486'000, 462'000},
         {350, 100, 0, 50},
         ConflictKind::Im5,
         false},
        {"negative product", {1'000, 3'000, 0}, {350, 1'000, 0, 0}, ConflictKind::Im3, true},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Conflict> conflicts = checkFrequencies(c.carriers, c.rules);
        // The hit is compared because the last carrier is also a source of products that hit
        // others: in the case with 470,100, 2 × 478,000 − 470,100 = 485,900 lies within 100 of
        // 486,000, a third-order conflict of carrier 1.
        const bool hit = std::any_of(conflicts.begin(), conflicts.end(), [&](const Conflict &x) {
            return x.kind == c.kind && x.hit == c.carriers.size() - 1;
        });
        EXPECT_EQ(hit, c.conflict);
    }
}

// Twin carriers conflict with each other, but subtracting one from the other's sum is no product:
// f1 + f2 − f1 is f2 itself.
TEST(FrequencyCheck, twinCarriersMakeNoProductOfTheirOwn)
{
    // Real products miss by more than the 100 allowed: 2 × 500,000 − 500,300 = 499,700 is 300
    // away. An extra conflict could thus only come from a twin, as when the first plus the third
    // minus the second gives 500,300 and meets the fourth at offset 0.
    const std::vector<std::uint32_t> carriers = {500'000, 500'000, 500'300, 500'300};
    const std::vector<Conflict> expected = {
        {ConflictKind::Spacing, 0, {1}, 500'000, 0},
        {ConflictKind::Spacing, 1, {0}, 500'000, 0},
        {ConflictKind::Spacing, 2, {3}, 500'300, 0},
        {ConflictKind::Spacing, 3, {2}, 500'300, 0},
    };
    EXPECT_EQ(checkFrequencies(carriers, {0, 100, 100, 100}), expected);
}

struct TextCase {
    std::vector<std::uint32_t> carriers;
    FrequencyRules rules;
    ConflictKind kind;
    std::size_t hit;
    std::string text;
};

TEST(FrequencyCheck, conflictTextNamesTheProductTheOffsetAndTheSources)
{
    // Labels go by carrier index, so shorter carrier lists use the first ones. The text names
    // sources in the order of the formula, the multiplied carrier first.
    const std::vector<std::string> labels = {"Stage Left ch 1", "Stage Right ch 2", "IEM ch 3",
                                             "IEM ch 4"};
    const std::vector<TextCase> cases = {
        {{478'000, 486'000, 470'125},
         {350, 150, 50, 50},
         ConflictKind::Im3,
         2,
         "2 × 478.000 − 486.000 = 470.000 MHz, 0.125 MHz from this channel (Stage Left ch 1, "
         "Stage Right ch 2)"},
        {{478'000, 486'000, 462'050},
         {},
         ConflictKind::Im5,
         2,
         "3 × 478.000 − 2 × 486.000 = 462.000 MHz, 0.050 MHz from this channel (Stage Left ch 1, "
         "Stage Right ch 2)"},
        {{478'000, 486'000, 490'000, 474'000},
         {},
         ConflictKind::Im3x3,
         3,
         "478.000 + 486.000 − 490.000 = 474.000 MHz, 0.000 MHz from this channel (Stage Left ch "
         "1, Stage Right ch 2, IEM ch 3)"},
        {{486'000, 486'100},
         {},
         ConflictKind::Spacing,
         0,
         "486.100 MHz, 0.100 MHz from this channel (Stage Right ch 2)"},
        {{1'000, 3'000, 0},
         {350, 1'000, 0, 0},
         ConflictKind::Im3,
         2,
         "2 × 1.000 − 3.000 = −1.000 MHz, 1.000 MHz from this channel (Stage Left ch 1, Stage "
         "Right ch 2)"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<Conflict> conflicts = checkFrequencies(c.carriers, c.rules);
        const auto it = std::find_if(conflicts.begin(), conflicts.end(), [&](const Conflict &x) {
            return x.kind == c.kind && x.hit == c.hit;
        });
        // Guards the dereference below; a conflict that isn't found ends the test, and later cases
        // don't run.
        ASSERT_NE(it, conflicts.end());
        EXPECT_EQ(conflictText(*it, c.carriers, labels), c.text);
    }
}

TEST(FrequencyCheck, aCarrierWithoutALabelIsNamedByItsFrequency)
{
    const std::vector<std::uint32_t> carriers = {486'000, 486'100};
    const std::vector<std::string> labels = {"Stage Left ch 1"};
    // Built by hand, so no check runs here. For a spacing conflict the product field holds the
    // other carrier's frequency. Source 1 lies past the single label, so its frequency takes the
    // label's place.
    const Conflict conflict{ConflictKind::Spacing, 0, {1}, 486'100, 100};
    EXPECT_EQ(conflictText(conflict, carriers, labels),
              "486.100 MHz, 0.100 MHz from this channel (486.100 MHz)");
}

} // namespace
} // namespace ktl
