#include "frequency_grid.h"

#include "grid_division.h"

#include <algorithm>

namespace ktl {

std::size_t FrequencyGrid::pointCount(std::uint32_t lowKhz, std::uint32_t highKhz,
                                      std::uint32_t stepKhz)
{
    if (stepKhz == 0 || lowKhz > highKhz)
        return 0;
    const std::int64_t first = ceilDiv(lowKhz, stepKhz);
    const std::int64_t last = floorDiv(highKhz, stepKhz);
    return last < first ? 0 : static_cast<std::size_t>(last - first + 1);
}

FrequencyGrid::FrequencyGrid(std::uint32_t lowKhz, std::uint32_t highKhz, std::uint32_t stepKhz,
                             const FrequencyRules &rules)
    : m_firstKhz(ceilDiv(lowKhz, stepKhz) * stepKhz), m_stepKhz(stepKhz), m_rules(rules),
      m_blocked(pointCount(lowKhz, highKhz, stepKhz), 0)
{
}

void FrequencyGrid::exclude(const std::vector<FrequencyRange> &ranges)
{
    if (m_blocked.empty())
        return;
    const std::int64_t last = std::int64_t(m_blocked.size()) - 1;
    for (const FrequencyRange &range : ranges) {
        const std::int64_t first =
            std::max<std::int64_t>(ceilDiv(std::int64_t(range.lowKhz) - m_firstKhz, m_stepKhz), 0);
        const std::int64_t end =
            std::min(floorDiv(std::int64_t(range.highKhz) - m_firstKhz, m_stepKhz), last);
        for (std::int64_t point = first; point <= end; ++point)
            m_blocked[std::size_t(point)] = 1;
        m_work += std::uint64_t(std::max<std::int64_t>(end - first + 1, 0));
    }
}

void FrequencyGrid::place(std::uint32_t carrierKhz)
{
    auto mark = [this](std::size_t point) { m_blocked[point] = 1; };
    forEachBlock(carrierKhz, mark);
    m_carriers.push_back(carrierKhz);
}

void FrequencyGrid::placeAll(const std::vector<std::uint32_t> &carriersKhz)
{
    auto mark = [this](std::size_t point) { m_blocked[point] = 1; };
    const std::int64_t spacingReach = m_rules.spacingKhz > 0 ? m_rules.spacingKhz - 1 : 0;
    for (const std::uint32_t carrier : carriersKhz) {
        block(mark, 1, std::int64_t{carrier} - spacingReach, std::int64_t{carrier} + spacingReach);
        m_carriers.push_back(carrier);
    }
    const std::size_t n = m_carriers.size();
    if (n < 2 || m_blocked.empty())
        return;
    // The carriers ascending: for each carrier p, the carriers q that make with it a product
    // landing on the grid lie in one run of them, found by binary search. Carriers far from the
    // grid (a band above the fixed ones) then cost nothing but the search.
    std::vector<std::int64_t> sorted(m_carriers.begin(), m_carriers.end());
    std::sort(sorted.begin(), sorted.end());
    m_work += n;
    const std::int64_t low = m_firstKhz;
    const std::int64_t high = m_firstKhz + std::int64_t(m_blocked.size() - 1) * m_stepKhz;
    // Calls visit(j) for each carrier index j whose frequency is within [from, to].
    const auto forEachWithin = [&](std::int64_t from, std::int64_t to, auto &&visit) {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), from);
        m_work += 1;
        for (; it != sorted.end() && *it <= to; ++it)
            visit(std::size_t(it - sorted.begin()));
    };
    // Divisions rounding outwards, so that a window never misses a product.
    const auto down = [](std::int64_t a, std::int64_t b) { return floorDiv(a, b); };
    const auto up = [](std::int64_t a, std::int64_t b) { return ceilDiv(a, b); };

    // Two-carrier products of p (doubled or tripled) and q, each as place() marks them.
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t p = sorted[i];
        if (const std::int64_t d = m_rules.im3Khz; d > 0) {
            // x hit by 2p − q, and 2p − x hitting q
            forEachWithin(2 * p - high - d, 2 * p - low + d, [&](std::size_t j) {
                if (j != i)
                    block(mark, 1, 2 * p - sorted[j] - d, 2 * p - sorted[j] + d);
            });
            // 2x − p hits q and 2x − q hits p: once per pair
            forEachWithin(2 * low - d - p, 2 * high + d - p, [&](std::size_t j) {
                if (j > i)
                    block(mark, 2, p + sorted[j] - d, p + sorted[j] + d);
            });
        }
        if (const std::int64_t d = m_rules.im5Khz; d > 0) {
            // x hit by 3p − 2q
            forEachWithin(down(3 * p - high - d, 2), up(3 * p - low + d, 2), [&](std::size_t j) {
                if (j != i && sorted[j] != p)
                    block(mark, 1, 3 * p - 2 * sorted[j] - d, 3 * p - 2 * sorted[j] + d);
            });
            // 3x − 2p hits q
            forEachWithin(3 * low - d - 2 * p, 3 * high + d - 2 * p, [&](std::size_t j) {
                if (j != i)
                    block(mark, 3, 2 * p + sorted[j] - d, 2 * p + sorted[j] + d);
            });
            // 3p − 2x hits q
            forEachWithin(3 * p - 2 * high - d, 3 * p - 2 * low + d, [&](std::size_t j) {
                if (j != i)
                    block(mark, 2, 3 * p - sorted[j] - d, 3 * p - sorted[j] + d);
            });
        }
    }

    const std::int64_t d = m_rules.im3x3Khz;
    if (d == 0)
        return;
    m_fixedCount = n;
    // For placing a grid frequency later: which offsets and sums of two grid points lie within
    // d of a difference or a sum of two fixed carriers. Index k stands for k − (size − 1) steps
    // apart, and for k steps above twice the first frequency. Each pair adds one to the run of
    // indices it reaches, kept as the run's two ends: no sorting of the n² values.
    const std::size_t size = m_blocked.size();
    const std::int64_t entries = 2 * std::int64_t(size) - 1;
    std::vector<std::int32_t> differenceSteps(std::size_t(entries) + 1, 0);
    std::vector<std::int32_t> sumSteps(std::size_t(entries) + 1, 0);
    const auto count = [&](std::vector<std::int32_t> &steps, std::int64_t value) {
        const std::int64_t from = std::max<std::int64_t>(ceilDiv(value - d, m_stepKhz), 0);
        const std::int64_t to = std::min(floorDiv(value + d, m_stepKhz), entries - 1);
        if (from <= to) {
            ++steps[std::size_t(from)];
            --steps[std::size_t(to + 1)];
        }
        ++m_work;
    };
    const std::int64_t reach = std::int64_t(size - 1) * m_stepKhz + d;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t p = sorted[i];
        // p − q within reach of an offset of two grid points
        forEachWithin(p - reach, p + reach, [&](std::size_t j) {
            if (j != i)
                count(differenceSteps, p - sorted[j] + std::int64_t(size - 1) * m_stepKhz);
        });
        forEachWithin(2 * low - d - p, 2 * high + d - p, [&](std::size_t j) {
            if (j > i)
                count(sumSteps, p + sorted[j] - 2 * m_firstKhz);
        });
    }
    m_nearDifference.assign(std::size_t(entries), 0);
    m_nearSum.assign(std::size_t(entries), 0);
    std::int64_t differences = 0;
    std::int64_t sums = 0;
    for (std::size_t k = 0; k < std::size_t(entries); ++k) {
        m_nearDifference[k] = (differences += differenceSteps[k]) > 0;
        m_nearSum[k] = (sums += sumSteps[k]) > 0;
    }
    m_work += 2 * size;

    // Every three-carrier conflict of a grid frequency x with three fixed carriers p, q, r puts x
    // within d of p + q − r (x hit by it, x + r − q hitting p, p + q − x hitting r; the
    // subtracted carrier never shares an added one's frequency, as an x on a carrier's frequency
    // is blocked already): for some r, a pair without r has its sum within d of x + r. Only the
    // pairs whose sum can be that near, and for each x only the r that can reach them, are
    // looked at.
    struct Pair {
        std::int64_t sum;
        std::uint32_t a; // indices in `sorted`
        std::uint32_t b;
    };
    std::vector<Pair> pairs;
    const std::int64_t sumLow = low + sorted.front() - d;
    const std::int64_t sumHigh = high + sorted.back() + d;
    for (std::size_t i = 0; i < n; ++i)
        forEachWithin(sumLow - sorted[i], sumHigh - sorted[i], [&](std::size_t j) {
            if (j > i)
                pairs.push_back({sorted[i] + sorted[j], std::uint32_t(i), std::uint32_t(j)});
        });
    if (pairs.empty())
        return;
    std::sort(pairs.begin(), pairs.end(),
              [](const Pair &x, const Pair &y) { return x.sum < y.sum; });
    m_work += pairs.size();
    const auto sumAtLeast = [&](std::int64_t value) {
        return std::lower_bound(pairs.begin(), pairs.end(), value,
                                [](const Pair &p, std::int64_t v) { return p.sum < v; });
    };
    const std::int64_t lowestSum = pairs.front().sum;
    const std::int64_t highestSum = pairs.back().sum;
    for (std::size_t point = 0; point < size; ++point) {
        if (m_blocked[point] != 0)
            continue;
        const std::int64_t x = frequencyAt(point);
        const auto first = std::lower_bound(sorted.begin(), sorted.end(), lowestSum - d - x);
        for (auto r = first; r != sorted.end() && *r <= highestSum + d - x && m_blocked[point] == 0;
             ++r) {
            const std::uint32_t ri = std::uint32_t(r - sorted.begin());
            const std::int64_t from = x + *r - d;
            for (auto it = sumAtLeast(from); it != pairs.end() && it->sum <= from + 2 * d; ++it) {
                ++m_work;
                if (it->a != ri && it->b != ri) {
                    m_blocked[point] = 1;
                    break;
                }
            }
        }
    }
}

std::size_t FrequencyGrid::damage(std::uint32_t carrierKhz)
{
    if (m_stamp.size() != m_blocked.size())
        m_stamp.assign(m_blocked.size(), 0);
    ++m_epoch;
    std::size_t count = 0;
    auto mark = [&](std::size_t point) {
        if (m_blocked[point] == 0 && m_stamp[point] != m_epoch) {
            m_stamp[point] = m_epoch;
            ++count;
        }
    };
    forEachBlock(carrierKhz, mark);
    return count;
}

// Marks the grid frequencies x with factor·x within [low, high].
template <typename Mark>
void FrequencyGrid::block(Mark &mark, std::int64_t factor, std::int64_t low, std::int64_t high)
{
    const std::int64_t from = ceilDiv(ceilDiv(low, factor) - m_firstKhz, m_stepKhz);
    const std::int64_t to = floorDiv(floorDiv(high, factor) - m_firstKhz, m_stepKhz);
    const std::int64_t last = static_cast<std::int64_t>(m_blocked.size()) - 1;
    for (std::int64_t p = std::max<std::int64_t>(from, 0); p <= std::min(to, last); ++p) {
        mark(static_cast<std::size_t>(p));
        ++m_work;
    }
}

// Every conflict a grid frequency x could be part of with the new carrier y and the carriers
// already placed (a, b, s below, each a different carrier), written as the range of x it takes.
// x itself never shares a frequency with a carrier: that is blocked first.
template <typename Mark>
void FrequencyGrid::forEachBlock(std::int64_t y, Mark &&mark, bool threeCarrier)
{
    // A free grid frequency y is on no carrier's frequency, so of its three-carrier conflicts
    // with two fixed carriers a and b only the ranges y + (a − b) and (a + b) − y are left: read
    // from the tables placeAll made, the pairs of fixed carriers are not walked again.
    const std::int64_t fromFirst = y - m_firstKhz;
    const bool onFreeGridPoint = m_fixedCount >= 2 && fromFirst >= 0 &&
                                 fromFirst % m_stepKhz == 0 &&
                                 std::size_t(fromFirst / m_stepKhz) < m_blocked.size() &&
                                 isFree(std::size_t(fromFirst / m_stepKhz));

    const std::int64_t spacingReach = m_rules.spacingKhz > 0 ? m_rules.spacingKhz - 1 : 0;
    block(mark, 1, y - spacingReach, y + spacingReach);

    const std::vector<std::int64_t> &c = m_carriers;
    const std::size_t m = c.size();
    m_work += 10 * m; // the two-carrier ranges walked, each work whether or not it marks
    if (const std::int64_t d = m_rules.im3Khz; d > 0) {
        for (const std::int64_t a : c) {
            if (a != y) {
                block(mark, 1, 2 * y - a - d, 2 * y - a + d); // x hit by 2y − a
                block(mark, 1, 2 * a - y - d, 2 * a - y + d); // x hit by 2a − y
            }
            block(mark, 2, a + y - d, a + y + d);         // 2x − a hits y, 2x − y hits a
            block(mark, 1, 2 * y - a - d, 2 * y - a + d); // 2y − x hits a
            block(mark, 1, 2 * a - y - d, 2 * a - y + d); // 2a − x hits y
        }
    }
    if (const std::int64_t d = m_rules.im5Khz; d > 0) {
        for (const std::int64_t a : c) {
            if (a != y) {
                block(mark, 1, 3 * y - 2 * a - d, 3 * y - 2 * a + d); // x hit by 3y − 2a
                block(mark, 1, 3 * a - 2 * y - d, 3 * a - 2 * y + d); // x hit by 3a − 2y
            }
            block(mark, 3, a + 2 * y - d, a + 2 * y + d); // 3x − 2y hits a
            block(mark, 3, y + 2 * a - d, y + 2 * a + d); // 3x − 2a hits y
            block(mark, 2, 3 * y - a - d, 3 * y - a + d); // 3y − 2x hits a
            block(mark, 2, 3 * a - y - d, 3 * a - y + d); // 3a − 2x hits y
        }
    }
    if (const std::int64_t d = m_rules.im3x3Khz; d > 0 && threeCarrier) {
        const std::size_t fixed = onFreeGridPoint ? m_fixedCount : 0;
        if (onFreeGridPoint) {
            const std::size_t py = std::size_t(fromFirst / m_stepKhz);
            const std::size_t size = m_blocked.size();
            for (std::size_t p = 0; p < size; ++p)
                if (m_nearDifference[p + size - 1 - py] != 0 || m_nearSum[p + py] != 0) {
                    mark(p);
                    ++m_work;
                }
            m_work += size / 8;
        }
        for (std::size_t i = 0; i < m; ++i) {
            for (std::size_t j = i < fixed ? fixed : 0; j < m; ++j) {
                if (i == j)
                    continue;
                const std::int64_t a = c[i], b = c[j];
                // Products of carriers only, hitting x; y + a − b and a + b − y (once per pair).
                if (b != y && b != a)
                    block(mark, 1, y + a - b - d, y + a - b + d);
                if (i < j && y != a && y != b)
                    block(mark, 1, a + b - y - d, a + b - y + d);
                // x + p − q hits r, for {p, q, r} = {y, a, b} in every order (the pair's other
                // order gives the rest); the subtracted carrier differs from the other added one.
                if (a != b)
                    block(mark, 1, y + a - b - d, y + a - b + d); // x + b − a hits y
                if (y != a)
                    block(mark, 1, b + a - y - d, b + a - y + d); // x + y − a hits b
                if (y != a)
                    block(mark, 1, y + b - a - d, y + b - a + d); // x + a − y hits b
                // p + q − x hits r: once per pair for r = y, and y + a − x hits b.
                if (i < j)
                    block(mark, 1, a + b - y - d, a + b - y + d); // a + b − x hits y
                block(mark, 1, y + a - b - d, y + a - b + d);     // y + a − x hits b
            }
        }
    }
}

} // namespace ktl
