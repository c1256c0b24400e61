// An earlier version of the search for clean frequencies, kept on the same grids and the same
// local search, so that one benchmark run gives the counts and times of the earlier search and the
// present one side by side.
#include "frequency_search_before.h"
#include "clean_set_search.h"
#include "frequency_check.h"
#include "frequency_grid.h"
#include "grid_division.h"
#include "split_mix.h"
#include "violation_grid.h"

#include <algorithm>

namespace ktl::bench {

namespace {

// Grid updates and points scanned the search may make, on the coarser grid and then on the
// asked one: together about 0.6 s of processor time here when the count asked does not fit (40 in
// 470-608 MHz, where 35 are placed), far less when it does. A fine grid point costs less to update
// than a coarse one, hence its larger count.
constexpr std::uint64_t kCoarseWork = 170'000'000;
constexpr std::uint64_t kFineWork = 150'000'000;
// The part of the coarser grid's work spent keeping a spread fill spread before packing.
constexpr std::uint64_t kSpreadShare = 6;
// A spread set is searched on while the count asked exceeds what the spread fill placed by at most
// this fraction of it (a quarter: up to 35 after 28).
constexpr std::size_t kSpreadReach = 4;
// The coarser grid searched first: its step is this many times the asked one. With distances
// that count "within or at", it loses little room, and has a third of the frequencies to try.
constexpr std::uint32_t kCoarseFactor = 3;

std::uint64_t seedOf(const FrequencySearch &search)
{
    std::uint64_t seed = 0x6b746c2d66726571ull;
    const auto mix = [&](std::uint64_t value) { seed = SplitMix(seed ^ value).next(); };
    mix(std::uint64_t{search.lowKhz} << 32 | search.highKhz);
    mix(std::uint64_t{search.stepKhz} << 32 | search.count);
    mix(std::uint64_t{search.rules.spacingKhz} << 32 | search.rules.im3Khz);
    mix(std::uint64_t{search.rules.im5Khz} << 32 | search.rules.im3x3Khz);
    for (const std::uint32_t f : search.fixedKhz)
        mix(f);
    for (const FrequencyRange &range : search.excluded)
        mix(std::uint64_t{range.lowKhz} << 32 | range.highKhz);
    return seed;
}

// Every free grid frequency from one end, kept when it still fits: the plain fill, kept as a
// floor under the local search.
std::vector<std::uint32_t> greedyFill(const FrequencyGrid &base, std::size_t count, bool upwards)
{
    FrequencyGrid grid = base;
    std::vector<std::uint32_t> found;
    for (std::size_t k = 0; k < grid.size() && found.size() < count; ++k) {
        const std::size_t point = upwards ? k : grid.size() - 1 - k;
        if (grid.isFree(point)) {
            found.push_back(grid.frequencyAt(point));
            grid.place(found.back());
        }
    }
    return found;
}

class Search {
public:
    explicit Search(const FrequencySearch &search)
        : m_search(search), m_base(search.lowKhz, search.highKhz, search.stepKhz, search.rules),
          m_seed(seedOf(search))
    {
        m_base.placeAll(search.fixedKhz);
        m_base.exclude(search.excluded);
    }

    std::vector<std::uint32_t> run()
    {
        bool anyFree = false;
        for (std::size_t p = 0; p < m_base.size() && !anyFree; ++p)
            anyFree = m_base.isFree(p);
        if (!anyFree)
            return {};
        const std::size_t count = m_search.count;
        std::vector<std::uint32_t> found;
        const std::uint64_t coarseStep = std::uint64_t{m_search.stepKhz} * kCoarseFactor;
        if (coarseStep <= m_search.highKhz &&
            FrequencyGrid::pointCount(m_search.lowKhz, m_search.highKhz,
                                      std::uint32_t(coarseStep)) > 0) {
            const std::int64_t first =
                ceilDiv(m_search.lowKhz, std::int64_t(coarseStep)) * std::int64_t(coarseStep);
            const std::size_t firstPoint =
                std::size_t((first - m_base.frequencyAt(0)) / m_search.stepKhz);
            ViolationGrid coarse(m_base, firstPoint, kCoarseFactor, m_search.rules,
                                 m_search.fixedKhz);
            found = searchOn(coarse, {}, kCoarseWork, m_seed);
        }
        if (found.size() < count) {
            ViolationGrid fine(m_base, 0, 1, m_search.rules, m_search.fixedKhz);
            std::vector<std::uint32_t> refined =
                searchOn(fine, found, kFineWork, SplitMix(m_seed).next());
            if (refined.size() > found.size())
                found = std::move(refined);
        }
        for (const bool upwards : {true, false}) {
            if (found.size() >= count)
                break;
            std::vector<std::uint32_t> greedy = greedyFill(m_base, count, upwards);
            if (greedy.size() > found.size())
                found = std::move(greedy);
        }
        return found;
    }

private:
    // The search on one grid with this much work. From nothing: a spread fill, searched on while
    // it stays spread; when that falls short, a packed fill from the low end and the search from
    // there. From the frequencies given: the search from them.
    std::vector<std::uint32_t> searchOn(ViolationGrid &grid,
                                        const std::vector<std::uint32_t> &startKhz,
                                        std::uint64_t allowed, std::uint64_t seed)
    {
        const std::size_t count = m_search.count;
        CleanSetSearch search(grid, m_search.lowKhz, m_search.highKhz, m_search.rules.spacingKhz,
                              seed);
        const std::uint64_t limit = search.work() + allowed;
        std::vector<std::size_t> best;
        if (startKhz.empty()) {
            search.spreadFill(count);
            // Kept spread while the count asked is not far beyond what the spread fill placed;
            // past that, the range is to be filled and packing it places the most.
            const std::size_t spread = search.run(count, 0, false).size();
            if (count - spread <= spread / kSpreadReach)
                best = search.run(count, search.work() + allowed / kSpreadShare, false);
            else
                best = search.run(count, 0, false);
            if (best.size() < count) {
                search.start({});
                search.firstFit(count);
                std::vector<std::size_t> packed = search.run(count, limit, true);
                if (packed.size() > best.size())
                    best = std::move(packed);
            }
        } else {
            std::vector<std::size_t> points;
            for (const std::uint32_t f : startKhz)
                points.push_back(std::size_t((f - grid.frequencyAt(0)) / m_search.stepKhz));
            search.start(points);
            best = search.run(count, limit, true);
        }
        std::vector<std::uint32_t> found;
        for (const std::size_t p : best)
            found.push_back(grid.frequencyAt(p));
        return found;
    }

    const FrequencySearch &m_search;
    FrequencyGrid m_base;
    std::uint64_t m_seed;
};

} // namespace

FrequencySearchResult findFrequenciesBefore(const FrequencySearch &search)
{
    FrequencySearchResult result;
    const std::size_t points =
        FrequencyGrid::pointCount(search.lowKhz, search.highKhz, search.stepKhz);
    if (search.count > 0 && points > 0 && points <= kMaxSearchGridPoints)
        result.foundKhz = Search(search).run();
    std::sort(result.foundKhz.begin(), result.foundKhz.end());
    result.complete = result.foundKhz.size() >= search.count;
    return result;
}

} // namespace ktl::bench
