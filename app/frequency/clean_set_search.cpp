// The measure of conflicts is the violation grid's: adding a carrier on a point adds that point's
// count, taking it away subtracts what the point counts once it is gone, so the sum is kept
// without ever checking the whole set; it is zero exactly when the set is clean.
#include "clean_set_search.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace ktl {

namespace {

// How far the current set may fall behind the best one before the search goes back to the best.
constexpr std::size_t kSlack = 1;
// The work of adding or taking away a carrier besides the grid points it updates: what bounds the
// search's time on a small grid, where each update marks only a few points.
constexpr std::uint64_t kUpdateCost = 200;
// How many random points are weighed for the one forced into the set.
constexpr std::size_t kForcedCandidates = 48;

} // namespace

CleanSetSearch::CleanSetSearch(ViolationGrid &grid, std::uint32_t lowKhz, std::uint32_t highKhz,
                               std::uint32_t edgeKhz, std::uint64_t seed)
    : m_grid(grid), m_lowKhz(lowKhz), m_highKhz(highKhz), m_edge(grid.size(), 0), m_random(seed)
{
    for (std::size_t p = 0; p < grid.size(); ++p) {
        const std::int64_t f = grid.frequencyAt(p);
        m_edge[p] = f < m_lowKhz + std::int64_t{edgeKhz} || f > m_highKhz - std::int64_t{edgeKhz};
        if (!grid.isBlocked(p)) {
            m_open.push_back(p);
            if (m_edge[p] == 0)
                m_inner.push_back(p);
        }
    }
    m_scanWork += grid.size();
}

void CleanSetSearch::add(std::size_t point)
{
    m_conflicts += m_grid.violations(point);
    m_grid.add(point);
    m_scanWork += kUpdateCost;
    m_points.push_back(point);
}

void CleanSetSearch::removeAt(std::size_t index)
{
    const std::size_t point = m_points[index];
    m_points.erase(m_points.begin() + std::ptrdiff_t(index));
    m_grid.remove(point);
    m_conflicts -= m_grid.violations(point);
    m_scanWork += kUpdateCost;
}

void CleanSetSearch::spreadFill(std::size_t count)
{
    // By point, the distance to the nearest placed carrier or end of the range.
    std::vector<std::int64_t> gap(m_grid.size());
    for (std::size_t p = 0; p < gap.size(); ++p) {
        const std::int64_t f = m_grid.frequencyAt(p);
        gap[p] = std::min(f - m_lowKhz, m_highKhz - f);
        for (const std::size_t placed : m_points)
            gap[p] = std::min<std::int64_t>(gap[p], std::abs(f - m_grid.frequencyAt(placed)));
    }
    m_scanWork += gap.size() * (m_points.size() + 1);
    while (m_points.size() < count) {
        std::size_t best = m_grid.size();
        for (const std::size_t p : m_open)
            if (m_grid.violations(p) == 0 && (best == m_grid.size() || gap[p] > gap[best]))
                best = p;
        if (best == m_grid.size())
            return;
        add(best);
        const std::int64_t f = m_grid.frequencyAt(best);
        for (std::size_t p = 0; p < gap.size(); ++p)
            gap[p] = std::min<std::int64_t>(gap[p], std::abs(f - m_grid.frequencyAt(p)));
        m_scanWork += m_open.size() + gap.size();
    }
}

void CleanSetSearch::firstFit(std::size_t count)
{
    for (const std::size_t p : m_open) {
        if (m_points.size() >= count)
            break;
        if (m_grid.violations(p) == 0)
            add(p);
    }
    m_scanWork += m_open.size();
}

void CleanSetSearch::start(const std::vector<std::size_t> &points)
{
    while (!m_points.empty())
        removeAt(m_points.size() - 1);
    for (const std::size_t p : points)
        if (p < m_grid.size() && !m_grid.isBlocked(p))
            add(p);
}

std::size_t CleanSetSearch::cleanPoint(bool lowest)
{
    // One pass over the points: the lowest clean inner and edge points, or one of each at random.
    std::size_t inner = m_grid.size();
    std::size_t edge = m_grid.size();
    std::uint64_t innerSeen = 0;
    std::uint64_t edgeSeen = 0;
    std::size_t scanned = 0;
    for (const std::size_t p : m_open) {
        ++scanned;
        if (m_grid.violations(p) != 0)
            continue;
        if (m_edge[p] != 0) {
            if (lowest ? edge == m_grid.size() : m_random.next() % ++edgeSeen == 0)
                edge = p;
        } else if (lowest) {
            inner = p;
            break;
        } else if (m_random.next() % ++innerSeen == 0) {
            inner = p;
        }
    }
    m_scanWork += scanned;
    return inner != m_grid.size() ? inner : edge;
}

std::vector<std::size_t> CleanSetSearch::run(std::size_t count, std::size_t fillCount,
                                             std::uint64_t workLimit, bool refillLowest)
{
    std::vector<std::size_t> best = m_conflicts == 0 ? m_points : std::vector<std::size_t>{};
    if (m_conflicts != 0 || m_open.empty())
        return best;
    const std::vector<std::size_t> &forced = m_inner.empty() ? m_open : m_inner;
    while (best.size() < count && work() < workLimit) {
        // One point forced in: of a few drawn at random, the one with the fewest conflicts, so
        // that few carriers have to make room for it.
        std::size_t pick = forced[m_random.next() % forced.size()];
        for (std::size_t k = 1; k < kForcedCandidates; ++k) {
            const std::size_t other = forced[m_random.next() % forced.size()];
            if (m_grid.violations(other) < m_grid.violations(pick))
                pick = other;
        }
        m_scanWork += kForcedCandidates;
        add(pick);
        // Then the carriers in conflict out, the most conflicted first (a carrier's own point
        // counts it once), until the set is clean again.
        while (m_conflicts > 0) {
            std::size_t worst = m_points.size() - 1;
            std::int64_t worstViolations = 1;
            std::uint64_t ties = 0;
            for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
                const std::int64_t v = m_grid.violations(m_points[i]);
                if (v > worstViolations) {
                    worst = i;
                    worstViolations = v;
                    ties = 1;
                } else if (v == worstViolations && ties > 0 && m_random.next() % ++ties == 0) {
                    worst = i;
                }
            }
            m_scanWork += m_points.size();
            removeAt(worst);
        }
        // The room left filled with clean points.
        while (m_points.size() < fillCount) {
            const std::size_t p = cleanPoint(refillLowest);
            if (p == m_grid.size())
                break;
            add(p);
        }
        if (m_points.size() > best.size())
            best = m_points;
        else if (m_points.size() + kSlack < best.size())
            start(best);
    }
    return best;
}

} // namespace ktl
