#include "frequency_check.h"
#include "frequency_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace ktl {
namespace {

// Whether x, added to the carriers, takes part in any conflict (hit or source).
bool conflictsWith(std::vector<std::uint32_t> carriers, std::uint32_t x,
                   const FrequencyRules &rules)
{
    carriers.push_back(x);
    const std::size_t xi = carriers.size() - 1;
    for (const Conflict &c : checkFrequencies(carriers, rules))
        if (c.hit == xi || std::find(c.sources.begin(), c.sources.end(), xi) != c.sources.end())
            return true;
    return false;
}

// The grid blocks exactly the frequencies that would conflict: none more, none fewer, with
// twins and a crowded span among the carriers, on a grid around the carriers and on one above
// them that only some of their products reach.
TEST(FrequencyGrid, blocksExactlyTheFrequenciesThatWouldConflict)
{
    const std::vector<std::uint32_t> placed = {470'300, 470'300, 471'125, 472'000,
                                               473'340, 474'010, 475'500, 476'900};
    const std::vector<FrequencyRules> rules = {
        {}, {0, 100, 0, 0}, {0, 0, 50, 0}, {0, 0, 0, 50}, {0, 0, 0, 0}, {349, 101, 49, 51}};
    for (const auto &[low, high] : {std::pair{466'000u, 481'000u}, std::pair{478'000u, 486'000u}})
        for (const FrequencyRules &r : rules) {
            SCOPED_TRACE(::testing::Message() << low << ": " << r.spacingKhz << "/" << r.im3Khz
                                              << "/" << r.im5Khz << "/" << r.im3x3Khz);
            // One by one, and all at once as fixed carriers are placed.
            FrequencyGrid grid(low, high, 5, r);
            for (std::uint32_t carrier : placed)
                grid.place(carrier);
            FrequencyGrid atOnce(low, high, 5, r);
            atOnce.placeAll(placed);
            for (std::size_t p = 0; p < grid.size(); ++p) {
                const bool free = !conflictsWith(placed, grid.frequencyAt(p), r);
                ASSERT_EQ(grid.isFree(p), free) << grid.frequencyAt(p) << " kHz";
                ASSERT_EQ(atOnce.isFree(p), free) << grid.frequencyAt(p) << " kHz, all at once";
            }
        }
}

// Fixed carriers placed at once, then found ones placed one by one, block the same grid
// frequencies as all of them placed one by one.
TEST(FrequencyGrid, fixedCarriersAtOnceThenFoundOnesBlockAsOneByOne)
{
    const std::vector<std::uint32_t> fixed = {470'300, 470'300, 471'125, 472'000,
                                              473'340, 474'010, 475'500, 476'900};
    const std::vector<FrequencyRules> rules = {{}, {0, 0, 0, 50}, {349, 101, 49, 51}};
    for (const FrequencyRules &r : rules) {
        SCOPED_TRACE(::testing::Message()
                     << r.spacingKhz << "/" << r.im3Khz << "/" << r.im5Khz << "/" << r.im3x3Khz);
        FrequencyGrid oneByOne(466'000, 481'000, 5, r);
        FrequencyGrid atOnce(466'000, 481'000, 5, r);
        for (std::uint32_t carrier : fixed)
            oneByOne.place(carrier);
        atOnce.placeAll(fixed);
        // The free points from the bottom and from the top, alternately, as a search takes them.
        for (int taken = 0; taken < 6; ++taken) {
            std::vector<std::size_t> free;
            for (std::size_t p = 0; p < atOnce.size(); ++p)
                if (atOnce.isFree(p))
                    free.push_back(p);
            if (free.empty())
                break;
            const std::uint32_t next =
                atOnce.frequencyAt(taken % 2 == 0 ? free.front() : free.back());
            EXPECT_EQ(atOnce.damage(next), oneByOne.damage(next)) << next;
            atOnce.place(next);
            oneByOne.place(next);
            for (std::size_t p = 0; p < atOnce.size(); ++p)
                ASSERT_EQ(atOnce.isFree(p), oneByOne.isFree(p))
                    << atOnce.frequencyAt(p) << " kHz after placing " << next;
        }
    }
}

void expectClean(const FrequencySearch &search, const FrequencySearchResult &result)
{
    EXPECT_TRUE(std::is_sorted(result.foundKhz.begin(), result.foundKhz.end()));
    for (std::uint32_t f : result.foundKhz) {
        EXPECT_EQ(f % search.stepKhz, 0u) << f;
        EXPECT_GE(f, search.lowKhz);
        EXPECT_LE(f, search.highKhz);
    }
    std::vector<std::uint32_t> all = search.fixedKhz;
    all.insert(all.end(), result.foundKhz.begin(), result.foundKhz.end());
    // Conflicts among the fixed carriers alone are theirs, not the search's.
    for (const Conflict &c : checkFrequencies(all, search.rules)) {
        const bool fixedOnly = c.hit < search.fixedKhz.size() &&
                               std::all_of(c.sources.begin(), c.sources.end(), [&](std::size_t s) {
                                   return s < search.fixedKhz.size();
                               });
        EXPECT_TRUE(fixedOnly) << conflictText(c, all, {});
    }
}

TEST(FrequencySearch, findsCleanFrequenciesOnTheGridTheSameEachTime)
{
    const std::vector<FrequencySearch> searches = {
        {{}, 470'000, 476'000, 25, 6, {}},
        {{471'000, 473'330, 473'330}, 470'010, 478'000, 25, 8, {}},
        {{}, 518'000, 560'000, 5, 16, {}},
        {{500'000}, 470'000, 608'000, 25, 20, {350, 0, 0, 0}},
        // Fixed carriers below the range, a few of their products inside it.
        {{470'300, 470'300, 471'125, 473'340, 476'905}, 477'000, 490'000, 25, 10, {}},
    };
    for (const FrequencySearch &search : searches) {
        SCOPED_TRACE(::testing::Message() << search.lowKhz << "-" << search.highKhz);
        const FrequencySearchResult result = findFrequencies(search);
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(result.foundKhz.size(), search.count);
        expectClean(search, result);
        EXPECT_EQ(findFrequencies(search).foundKhz, result.foundKhz);
    }
}

TEST(FrequencySearch, placesWhatFitsAndSaysItIsIncomplete)
{
    // 350 kHz apart in 1 MHz: 0, 350, 700 fit and no more.
    const FrequencySearch spacingOnly{{}, 500'000, 501'000, 25, 5, {350, 0, 0, 0}};
    const FrequencySearchResult result = findFrequencies(spacingOnly);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.foundKhz.size(), 3u);
    expectClean(spacingOnly, result);

    const FrequencySearch crowded{{}, 470'000, 476'000, 25, 60, {}};
    const FrequencySearchResult many = findFrequencies(crowded);
    EXPECT_FALSE(many.complete);
    EXPECT_GT(many.foundKhz.size(), 3u);
    expectClean(crowded, many);
}

// Nothing found lies in an excluded range, and the range is counted as lost room: a range that
// covers all but one spacing's worth leaves room for no more than what fits beside it.
TEST(FrequencySearch, neverUsesAnExcludedRange)
{
    FrequencySearch search{{}, 470'000, 490'000, 25, 40, {}};
    search.excluded = {{472'000, 476'000}, {480'000, 480'000}, {486'500, 495'000}};
    const FrequencySearchResult result = findFrequencies(search);
    ASSERT_FALSE(result.foundKhz.empty());
    expectClean(search, result);
    for (const std::uint32_t f : result.foundKhz)
        EXPECT_EQ(rangeHolding(search.excluded, f), nullptr) << f;
    EXPECT_LT(result.foundKhz.back(), 486'500u);

    FrequencySearch narrow{{}, 500'000, 501'000, 25, 5, {350, 0, 0, 0}};
    narrow.excluded = {{500'001, 501'000}};
    EXPECT_EQ(findFrequencies(narrow).foundKhz, (std::vector<std::uint32_t>{500'000}));
}

TEST(FrequencyRange, mergesCountsAndNamesRanges)
{
    const std::vector<FrequencyRange> ranges = {
        {480'000, 482'000}, {470'000, 471'000}, {481'500, 485'000}, {471'001, 471'500}, {5, 4}};
    EXPECT_EQ(mergedRanges(ranges),
              (std::vector<FrequencyRange>{{470'000, 471'500}, {480'000, 485'000}}));
    EXPECT_EQ(coveredKhz(ranges, 470'000, 481'000), 1'501u + 1'001u);
    EXPECT_EQ(coveredKhz(ranges, 490'000, 500'000), 0u);
    EXPECT_EQ(rangeText({482'000, 488'000}), "482.000–488.000 MHz");
}

// The wide UHF band holds more than a greedy fill of the 25 kHz grid places (30): the search
// goes past the greedy fill; one 6 MHz span keeps the 9 that are the most that fit, the band's
// ends used as they must be.
TEST(FrequencySearch, placesMoreThanAGreedyFillInAWideRange)
{
    const FrequencySearch wide{{}, 470'000, 608'000, 25, 40, {}};
    const FrequencySearchResult result = findFrequencies(wide);
    EXPECT_GE(result.foundKhz.size(), 34u);
    expectClean(wide, result);
    const FrequencySearch span{{}, 470'000, 476'000, 25, 12, {}};
    const FrequencySearchResult full = findFrequencies(span);
    EXPECT_EQ(full.foundKhz.size(), 9u);
    expectClean(span, full);
}

// A few frequencies in a wide range lie spread over it, none within the spacing rule's distance
// of its ends, rather than packed from its bottom; with fixed carriers and an excluded range too.
TEST(FrequencySearch, aFewFrequenciesSpreadOverTheRangeAndKeepOffItsEnds)
{
    FrequencySearch withOthers{{520'000, 521'000, 560'125}, 470'000, 608'000, 25, 12, {}};
    withOthers.excluded = {{530'000, 550'000}};
    const std::vector<FrequencySearch> searches = {
        {{}, 470'000, 608'000, 25, 6, {}},
        {{}, 470'000, 608'000, 25, 24, {}},
        {{}, 470'000, 476'000, 25, 4, {}},
        withOthers,
    };
    for (const FrequencySearch &search : searches) {
        SCOPED_TRACE(::testing::Message()
                     << search.count << " in " << search.lowKhz << "-" << search.highKhz);
        const FrequencySearchResult result = findFrequencies(search);
        ASSERT_TRUE(result.complete);
        expectClean(search, result);
        for (const std::uint32_t f : result.foundKhz) {
            EXPECT_GE(f, search.lowKhz + search.rules.spacingKhz) << f;
            EXPECT_LE(f, search.highKhz - search.rules.spacingKhz) << f;
        }
        // Spread: over more than half of the range, so not all in its bottom tenth.
        EXPECT_GT(result.foundKhz.back() - result.foundKhz.front(),
                  (search.highKhz - search.lowKhz) / 2);
        EXPECT_EQ(findFrequencies(search).foundKhz, result.foundKhz);
    }
}

// Whatever count is asked, up to the most the search places in that range, all of it is found:
// the answer never shrinks because a different count was asked. Each set clean and inside the
// range (expectClean), and the same when asked again.
TEST(FrequencySearch, everyCountUpToTheMostPlacedIsFound)
{
    const std::vector<std::pair<FrequencySearch, std::size_t>> ranges = {
        {{{}, 470'000, 478'000, 25, 0, {}}, 12},
        {{{}, 470'000, 608'000, 25, 0, {}}, 40},
    };
    for (const auto &[range, most] : ranges) {
        std::vector<std::size_t> placed;
        for (std::size_t count = 1; count <= most; ++count) {
            FrequencySearch search = range;
            search.count = count;
            const FrequencySearchResult result = findFrequencies(search);
            SCOPED_TRACE(::testing::Message()
                         << count << " in " << search.lowKhz << "-" << search.highKhz);
            expectClean(search, result);
            EXPECT_EQ(result.complete, result.foundKhz.size() == count);
            placed.push_back(result.foundKhz.size());
            if (count % 7 == 0) {
                EXPECT_EQ(findFrequencies(search).foundKhz, result.foundKhz);
            }
        }
        const std::size_t best = *std::max_element(placed.begin(), placed.end());
        for (std::size_t count = 1; count <= most; ++count)
            EXPECT_EQ(placed[count - 1], std::min(count, best))
                << count << " asked in " << range.lowKhz << "-" << range.highKhz;
        // Far more asked than fit: as many as the most placed above.
        FrequencySearch many = range;
        many.count = 100;
        EXPECT_EQ(findFrequencies(many).foundKhz.size(), best);
    }
}

TEST(FrequencySearch, anEmptyOrImpossibleGridFindsNothing)
{
    const std::vector<FrequencySearch> searches = {
        {{}, 500'010, 500'020, 25, 1, {}}, // no multiple of the step inside
        {{}, 501'000, 500'000, 25, 1, {}}, // low above high
        {{}, 500'000, 501'000, 0, 1, {}},  // no step
        {{500'000}, 500'000, 500'000, 25, 1, {}},
        {{}, 0, 4'000'000'000u, 1, 1, {}}, // grid too large to search
    };
    for (const FrequencySearch &search : searches) {
        const FrequencySearchResult result = findFrequencies(search);
        EXPECT_TRUE(result.foundKhz.empty());
        EXPECT_FALSE(result.complete);
    }
    EXPECT_TRUE(findFrequencies({{}, 500'000, 501'000, 25, 0, {}}).complete);
}

} // namespace
} // namespace ktl
