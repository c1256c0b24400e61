#include "frequency_grid.h"

#include <algorithm>

namespace ktl {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

} // namespace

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

void FrequencyGrid::place(std::uint32_t carrierKhz)
{
    auto mark = [this](std::size_t point) { m_blocked[point] = 1; };
    forEachBlock(carrierKhz, mark);
    m_carriers.push_back(carrierKhz);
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
template <typename Mark> void FrequencyGrid::forEachBlock(std::int64_t y, Mark &&mark)
{
    const std::int64_t spacingReach = m_rules.spacingKhz > 0 ? m_rules.spacingKhz - 1 : 0;
    block(mark, 1, y - spacingReach, y + spacingReach);

    const std::vector<std::int64_t> &c = m_carriers;
    const std::size_t m = c.size();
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
    if (const std::int64_t d = m_rules.im3x3Khz; d > 0) {
        for (std::size_t i = 0; i < m; ++i) {
            for (std::size_t j = 0; j < m; ++j) {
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
