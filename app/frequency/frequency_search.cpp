// The search for clean frequencies. A greedy fill of the grid is fast but depends on the order it
// tries the frequencies in, so several orders are tried and the best kept: low to high, high to
// low, least harm to the frequencies still free, then random orders from a fixed seed, until the
// count is reached or a budget of work is spent; on the asked grid, then on one three times
// coarser. The budget counts grid marks, not time, so the
// same search always gives the same answer.
#include "frequency_check.h"
#include "frequency_grid.h"
#include "split_mix.h"

#include <algorithm>

namespace ktl {

namespace {

// Grid marks (and points walked) one search may make: a few hundred milliseconds here.
constexpr std::uint64_t kWorkBudget = 50'000'000;
// The work of one run besides its marks: copying the grid, shuffling, walking it.
constexpr std::uint64_t kRunCost = 1'000;
// The coarser grid also searched: its step is this many times the asked one.
constexpr std::uint32_t kCoarseFactor = 3;
// How many of the lowest free frequencies the least-harm order weighs at each step.
constexpr std::size_t kLeastHarmWindow = 32;

class Search {
public:
    explicit Search(const FrequencySearch &search)
        : m_count(search.count), m_base(search.lowKhz, search.highKhz, search.stepKhz, search.rules)
    {
        m_base.placeAll(search.fixedKhz);
        m_base.exclude(search.excluded);
    }

    std::vector<std::uint32_t> run()
    {
        std::vector<std::size_t> order;
        for (std::size_t point = 0; point < m_base.size(); ++point)
            if (m_base.isFree(point))
                order.push_back(point);
        if (order.empty())
            return m_best;
        if (tryOrder(order))
            return m_best;
        std::reverse(order.begin(), order.end());
        if (tryOrder(order))
            return m_best;
        if (tryLeastHarm())
            return m_best;
        SplitMix random(0x6b746c2d66726571ull);
        while (m_work < kWorkBudget) {
            for (std::size_t i = order.size(); i > 1; --i)
                std::swap(order[i - 1], order[random.next() % i]);
            if (tryOrder(order))
                break;
        }
        return m_best;
    }

private:
    // True when the count is reached.
    bool keep(const FrequencyGrid &grid, std::vector<std::uint32_t> found)
    {
        m_work += grid.work() - m_base.work() + grid.size() + kRunCost;
        if (found.size() > m_best.size())
            m_best = std::move(found);
        return m_best.size() >= m_count;
    }

    bool tryOrder(const std::vector<std::size_t> &order)
    {
        FrequencyGrid grid = m_base;
        std::vector<std::uint32_t> found;
        for (std::size_t point : order) {
            if (found.size() >= m_count)
                break;
            if (grid.isFree(point)) {
                found.push_back(grid.frequencyAt(point));
                grid.place(found.back());
            }
        }
        return keep(grid, std::move(found));
    }

    // Each time, of the lowest free frequencies, the one whose placing blocks the fewest others
    // (the lowest on a tie).
    bool tryLeastHarm()
    {
        FrequencyGrid grid = m_base;
        std::vector<std::uint32_t> found;
        while (found.size() < m_count && m_work + grid.work() - m_base.work() < kWorkBudget / 2) {
            std::size_t best = grid.size();
            std::size_t bestHarm = 0;
            std::size_t tried = 0;
            for (std::size_t point = 0; point < grid.size() && tried < kLeastHarmWindow; ++point) {
                if (!grid.isFree(point))
                    continue;
                ++tried;
                const std::size_t harm = grid.damage(grid.frequencyAt(point));
                if (best == grid.size() || harm < bestHarm) {
                    best = point;
                    bestHarm = harm;
                }
            }
            if (best == grid.size())
                break;
            found.push_back(grid.frequencyAt(best));
            grid.place(found.back());
        }
        std::sort(found.begin(), found.end());
        return keep(grid, std::move(found));
    }

    std::size_t m_count;
    FrequencyGrid m_base;
    std::uint64_t m_work = 0;
    std::vector<std::uint32_t> m_best;
};

} // namespace

FrequencySearchResult findFrequencies(const FrequencySearch &search)
{
    FrequencySearchResult result;
    const std::size_t points =
        FrequencyGrid::pointCount(search.lowKhz, search.highKhz, search.stepKhz);
    if (search.count > 0 && points > 0 && points <= kMaxSearchGridPoints) {
        result.foundKhz = Search(search).run();
        // With distances that count "within or at", a grid three times coarser loses little room
        // and the greedy orders pack it better (in 470-608 MHz at 25 kHz: 34 instead of 30). Its
        // frequencies lie on the asked grid too.
        FrequencySearch coarse = search;
        coarse.stepKhz = search.stepKhz * kCoarseFactor;
        if (result.foundKhz.size() < search.count &&
            coarse.stepKhz / kCoarseFactor == search.stepKhz &&
            FrequencyGrid::pointCount(coarse.lowKhz, coarse.highKhz, coarse.stepKhz) > 0) {
            std::vector<std::uint32_t> found = Search(coarse).run();
            if (found.size() > result.foundKhz.size())
                result.foundKhz = std::move(found);
        }
    }
    std::sort(result.foundKhz.begin(), result.foundKhz.end());
    result.complete = result.foundKhz.size() >= search.count;
    return result;
}

} // namespace ktl
