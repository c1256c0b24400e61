// A conflict is a set of carriers: two for spacing, three for a two-carrier product and the carrier
// it hits, four for f1 + f2 − f3 and its hit. Placing a carrier y adds to every grid point x the
// conflicts of each set {x, y} ∪ T with T drawn from the carriers already there; taking y away
// subtracts the same sets. As each set is weighed by what it is, not by the order its carriers
// came in, the counts stay exact however carriers come and go.
//
// Sets of the point with fixed carriers alone never change: FrequencyGrid blocks those points
// once. Sets with two fixed carriers are read from tables of their sums and differences, so that
// a move never walks the pairs of fixed carriers.
#include "violation_grid.h"

#include "frequency_grid.h"
#include "grid_division.h"

#include <algorithm>

namespace ktl {

ViolationGrid::ViolationGrid(std::uint32_t lowKhz, std::uint32_t highKhz, std::uint32_t stepKhz,
                             const FrequencyRules &rules,
                             const std::vector<std::uint32_t> &fixedKhz,
                             const std::vector<FrequencyRange> &excluded)
    : m_firstKhz(ceilDiv(lowKhz, stepKhz) * stepKhz), m_stepKhz(stepKhz), m_rules(rules),
      m_fixed(fixedKhz.begin(), fixedKhz.end())
{
    FrequencyGrid grid(lowKhz, highKhz, stepKhz, rules);
    grid.placeAll(fixedKhz);
    grid.exclude(excluded);
    m_work += grid.work();
    const std::size_t size = grid.size();
    m_blocked.resize(size);
    for (std::size_t p = 0; p < size; ++p)
        m_blocked[p] = grid.isFree(p) ? 0 : 1;
    m_violations.assign(size, 0);
    setRules(rules);
    tabulateFixedPairs();
}

ViolationGrid::ViolationGrid(const FrequencyGrid &fixedGrid, std::size_t firstPoint,
                             std::size_t stride, const FrequencyRules &rules,
                             const std::vector<std::uint32_t> &fixedKhz)
    : m_firstKhz(firstPoint < fixedGrid.size() ? fixedGrid.frequencyAt(firstPoint) : 0),
      m_stepKhz(std::int64_t(fixedGrid.stepKhz()) * std::int64_t(stride)), m_rules(rules),
      m_fixed(fixedKhz.begin(), fixedKhz.end())
{
    for (std::size_t p = firstPoint; p < fixedGrid.size(); p += stride)
        m_blocked.push_back(fixedGrid.isFree(p) ? 0 : 1);
    m_violations.assign(m_blocked.size(), 0);
    m_work += m_blocked.size();
    setRules(rules);
    tabulateFixedPairs();
}

void ViolationGrid::tabulateFixedPairs()
{
    const std::size_t size = m_violations.size();
    if (size == 0)
        return;
    // A fixed carrier a makes a product with a grid point and another only from near enough: with
    // y and x on the grid [low, high], every two-carrier product of a and y that can lie within
    // the distance d of x has a within [3·low − 2·high − d, 3·high − 2·low + d] (x = (a + 2y) / 3
    // reaches farthest), and every y + b − a, a + b − y and a + y − b with b on the grid too has
    // a within [2·low − high − d, 2·high − low + d]. Carriers beyond these are never walked.
    const std::int64_t low = m_firstKhz;
    const std::int64_t high = frequencyAt(size - 1);
    const std::int64_t d2 = std::max(m_rules.im3Khz, m_rules.im5Khz);
    const std::int64_t d3 = m_rules.im3x3Khz;
    for (const std::int64_t a : m_fixed) {
        if (a >= 3 * low - 2 * high - d2 && a <= 3 * high - 2 * low + d2)
            m_twoFixed.push_back(a);
        if (d3 > 0 && a >= 2 * low - high - d3 && a <= 2 * high - low + d3)
            m_threeFixed.push_back(a);
    }
    m_work += m_fixed.size();
    const std::int64_t d = m_rules.im3x3Khz;
    const std::size_t n = m_fixed.size();
    if (d == 0 || n < 2 || size == 0)
        return;
    // Each pair adds one to the run of indices its sum (or difference) lies within d of, kept as
    // the run's two ends and summed at the end: no sorting of the n² values.
    const std::int64_t entries = 2 * std::int64_t(size) - 1;
    std::vector<std::int64_t> sumSteps(entries + 1, 0);
    std::vector<std::int64_t> differenceSteps(entries + 1, 0);
    const auto count = [&](std::vector<std::int64_t> &steps, std::int64_t value) {
        const std::int64_t from = std::max<std::int64_t>(ceilDiv(value - d, m_stepKhz), 0);
        const std::int64_t to = std::min(floorDiv(value + d, m_stepKhz), entries - 1);
        if (from <= to) {
            ++steps[from];
            --steps[to + 1];
        }
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (i != j) {
                // Index k stands for the difference (k − (size − 1)) steps.
                count(differenceSteps,
                      m_fixed[i] - m_fixed[j] + (std::int64_t(size) - 1) * m_stepKhz);
                if (i < j)
                    count(sumSteps, m_fixed[i] + m_fixed[j] - 2 * m_firstKhz);
            }
    m_fixedSums.resize(entries);
    m_fixedDifferences.resize(entries);
    std::int64_t sums = 0;
    std::int64_t differences = 0;
    for (std::int64_t k = 0; k < entries; ++k) {
        m_fixedSums[k] = sums += sumSteps[k];
        m_fixedDifferences[k] = differences += differenceSteps[k];
    }
    m_work += n * n + 2 * size;
}

void ViolationGrid::add(std::size_t point)
{
    update(point, 1);
    m_placed.push_back(point);
}

void ViolationGrid::remove(std::size_t point)
{
    const auto at = std::find(m_placed.begin(), m_placed.end(), point);
    if (at == m_placed.end())
        return;
    m_placed.erase(at);
    update(point, -1);
}

template <typename Weight>
void ViolationGrid::mark(std::int64_t factor, std::int64_t low, std::int64_t high, Weight &&weight)
{
    const std::int64_t from = ceilDiv(ceilDiv(low, factor) - m_firstKhz, m_stepKhz);
    const std::int64_t to = floorDiv(floorDiv(high, factor) - m_firstKhz, m_stepKhz);
    const std::int64_t last = static_cast<std::int64_t>(m_violations.size()) - 1;
    for (std::int64_t p = std::max<std::int64_t>(from, 0); p <= std::min(to, last); ++p) {
        m_violations[p] += weight(m_firstKhz + p * m_stepKhz);
        ++m_work;
    }
}

template <std::int64_t Factor, typename Weight>
void ViolationGrid::markPoints(std::int64_t low, std::int64_t high, Weight &&weight)
{
    const std::int64_t from = std::max<std::int64_t>(ceilDiv(low, Factor), 0);
    const std::int64_t to =
        std::min(floorDiv(high, Factor), static_cast<std::int64_t>(m_violations.size()) - 1);
    for (std::int64_t p = from; p <= to; ++p) {
        m_violations[std::size_t(p)] += weight(p);
        ++m_work;
    }
}

void ViolationGrid::setRules(const FrequencyRules &rules)
{
    m_rules = rules;
    // On the grid, a distance of d kHz is d / step whole steps, rounded down.
    m_spacingPoints = rules.spacingKhz > 0 ? (std::int64_t{rules.spacingKhz} - 1) / m_stepKhz : 0;
    m_im3Points = std::int64_t{rules.im3Khz} / m_stepKhz;
    m_im5Points = std::int64_t{rules.im5Khz} / m_stepKhz;
    m_im3x3Points = std::int64_t{rules.im3x3Khz} / m_stepKhz;
}

// The sets of y and the point x with the carriers already there.
void ViolationGrid::update(std::size_t point, std::int64_t delta)
{
    const std::int64_t iy = std::int64_t(point);
    const std::int64_t y = frequencyAt(point);
    // Equal frequencies conflict even with the spacing rule off.
    markPoints<1>(iy - m_spacingPoints, iy + m_spacingPoints,
                  [delta](std::int64_t) { return delta; });

    for (const std::int64_t a : m_twoFixed)
        updateTwo(y, a, delta);
    for (const std::size_t a : m_placed)
        updateTwoOnGrid(iy, std::int64_t(a), delta);
    m_work += m_twoFixed.size() + m_placed.size();
    if (m_rules.im3x3Khz == 0)
        return;
    for (std::size_t i = 0; i < m_placed.size(); ++i) {
        const std::int64_t ia = std::int64_t(m_placed[i]);
        if (!m_threeFixed.empty()) {
            const std::int64_t a = frequencyAt(m_placed[i]);
            for (const std::int64_t f : m_threeFixed)
                updateThree(y, f, a, delta);
        }
        for (std::size_t j = i + 1; j < m_placed.size(); ++j)
            updateThreeOnGrid(iy, ia, std::int64_t(m_placed[j]), delta);
    }
    if (m_fixedSums.empty())
        return;
    // Two fixed carriers a and b: x + y near a + b, or x − y near a − b in either order; the
    // four conflicts of such a set are counted as four, which is never fewer than it forms.
    const std::int64_t size = static_cast<std::int64_t>(m_violations.size());
    for (std::int64_t p = 0; p < size; ++p)
        m_violations[p] +=
            4 * delta * (m_fixedSums[p + iy] + m_fixedDifferences[p - iy + size - 1]);
    m_work += m_violations.size();
}

// The same sets as updateTwo, with y, a and x all grid points: every product of them is a grid
// point too (the factors of each product add up to one), so the ranges are worked out in whole
// steps without dividing.
void ViolationGrid::updateTwoOnGrid(std::int64_t y, std::int64_t a, std::int64_t delta)
{
    const std::int64_t ay = a != y ? delta : 0;
    if (const std::int64_t d = m_im3Points; m_rules.im3Khz > 0) {
        markPoints<2>(a + y - d, a + y + d,
                      [&](std::int64_t x) { return (x != a ? delta : 0) + (x != y ? delta : 0); });
        markPoints<1>(2 * a - y - d, 2 * a - y + d,
                      [&](std::int64_t x) { return (x != a ? delta : 0) + ay; });
        markPoints<1>(2 * y - a - d, 2 * y - a + d,
                      [&](std::int64_t x) { return (x != y ? delta : 0) + ay; });
    }
    if (const std::int64_t d = m_im5Points; m_rules.im5Khz > 0) {
        const auto unless = [delta](std::int64_t other) {
            return [delta, other](std::int64_t x) { return x != other ? delta : 0; };
        };
        markPoints<3>(2 * a + y - d, 2 * a + y + d, unless(a));
        markPoints<3>(2 * y + a - d, 2 * y + a + d, unless(y));
        markPoints<2>(3 * a - y - d, 3 * a - y + d, unless(a));
        markPoints<2>(3 * y - a - d, 3 * y - a + d, unless(y));
        markPoints<1>(3 * a - 2 * y - d, 3 * a - 2 * y + d, [ay](std::int64_t) { return ay; });
        markPoints<1>(3 * y - 2 * a - d, 3 * y - 2 * a + d, [ay](std::int64_t) { return ay; });
    }
}

// The same sets as updateThree, with all four carriers grid points.
void ViolationGrid::updateThreeOnGrid(std::int64_t y, std::int64_t a, std::int64_t b,
                                      std::int64_t delta)
{
    const std::int64_t d = m_im3x3Points;
    const std::int64_t last = static_cast<std::int64_t>(m_violations.size()) - 1;
    const bool distinct = y != a && y != b && a != b;
    const std::int64_t sets[3][3] = {{y, a, b}, {a, y, b}, {b, y, a}};
    for (const auto &set : sets) {
        const std::int64_t w = set[0], u = set[1], v = set[2];
        const std::int64_t from = std::max<std::int64_t>(u + v - w - d, 0);
        const std::int64_t to = std::min(u + v - w + d, last);
        if (from > to)
            continue;
        m_work += std::uint64_t(to - from + 1);
        // The usual case, the hot loop of a search: four different carriers, each conflict
        // counted.
        if (distinct && (u < from || u > to) && (v < from || v > to)) {
            for (std::int64_t x = from; x <= to; ++x)
                m_violations[std::size_t(x)] += 4 * delta;
            continue;
        }
        for (std::int64_t x = from; x <= to; ++x) {
            const int conflicts = int(u != x && u != w) + int(v != x && v != w) +
                                  int(x != u && x != v) + int(w != u && w != v);
            m_violations[std::size_t(x)] += conflicts * delta;
        }
    }
}

// Two-carrier products among {x, y, a}: each order of the three as f1, f2 and the hit, with f1
// and f2 on different frequencies.
void ViolationGrid::updateTwo(std::int64_t y, std::int64_t a, std::int64_t delta)
{
    const std::int64_t ay = a != y ? delta : 0;
    if (const std::int64_t d = m_rules.im3Khz; d > 0) {
        // 2x − a hits y, 2x − y hits a
        mark(2, a + y - d, a + y + d,
             [&](std::int64_t x) { return (x != a ? delta : 0) + (x != y ? delta : 0); });
        // 2a − x hits y, 2a − y hits x
        mark(1, 2 * a - y - d, 2 * a - y + d,
             [&](std::int64_t x) { return (x != a ? delta : 0) + ay; });
        // 2y − x hits a, 2y − a hits x
        mark(1, 2 * y - a - d, 2 * y - a + d,
             [&](std::int64_t x) { return (x != y ? delta : 0) + ay; });
    }
    if (const std::int64_t d = m_rules.im5Khz; d > 0) {
        const auto unless = [delta](std::int64_t other) {
            return [delta, other](std::int64_t x) { return x != other ? delta : 0; };
        };
        mark(3, 2 * a + y - d, 2 * a + y + d, unless(a)); // 3x − 2a hits y
        mark(3, 2 * y + a - d, 2 * y + a + d, unless(y)); // 3x − 2y hits a
        mark(2, 3 * a - y - d, 3 * a - y + d, unless(a)); // 3a − 2x hits y
        mark(2, 3 * y - a - d, 3 * y - a + d, unless(y)); // 3y − 2x hits a
        mark(1, 3 * a - 2 * y - d, 3 * a - 2 * y + d, [ay](std::int64_t) { return ay; });
        mark(1, 3 * y - 2 * a - d, 3 * y - 2 * a + d, [ay](std::int64_t) { return ay; });
    }
}

// f1 + f2 − f3 near the hit among {x, y, a, b}. With w one of y, a, b and u, v the other two,
// every conflict puts x near u + v − w: x hit (w subtracted), x subtracted (w hit), or x added
// with w (u or v subtracted); the subtracted carrier differs in frequency from the added ones.
void ViolationGrid::updateThree(std::int64_t y, std::int64_t a, std::int64_t b, std::int64_t delta)
{
    const std::int64_t d = m_rules.im3x3Khz;
    const std::int64_t sets[3][3] = {{y, a, b}, {a, y, b}, {b, y, a}};
    for (const auto &set : sets) {
        const std::int64_t w = set[0], u = set[1], v = set[2];
        mark(1, u + v - w - d, u + v - w + d, [&](std::int64_t x) {
            const int conflicts = int(u != x && u != w) + int(v != x && v != w) +
                                  int(x != u && x != v) + int(w != u && w != v);
            return conflicts * delta;
        });
    }
}

} // namespace ktl
