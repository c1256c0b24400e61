// The conflicts a carrier r takes part in, by its role: hit by a product, or a source of one. A
// two-carrier product m1·f1 − m2·f2 with r among its three carriers is found from each other
// carrier a by one count in the sorted list; f1 + f2 − f3 near h with r among its four carriers
// means r + a ≈ p + q for another carrier a and a pair {p, q}: one window of the sorted pair sums.
#include "carrier_set.h"

#include "grid_division.h"

#include <algorithm>

namespace ktl {

namespace {

bool bySum(const auto &x, const auto &y) { return x.sum < y.sum; }

} // namespace

CarrierSet::CarrierSet(const std::vector<std::uint32_t> &carriersKhz, const FrequencyRules &rules)
    : m_rules(rules), m_khz(carriersKhz.begin(), carriersKhz.end()), m_sorted(m_khz)
{
    std::sort(m_sorted.begin(), m_sorted.end());
    if (m_rules.im3x3Khz == 0)
        return;
    const std::size_t n = m_khz.size();
    m_firstPairs.reserve(n > 1 ? n * (n - 1) / 2 : 0);
    for (std::uint32_t a = 0; a < n; ++a)
        for (std::uint32_t b = a + 1; b < n; ++b)
            m_firstPairs.push_back({m_khz[a] + m_khz[b], a, b});
    std::sort(m_firstPairs.begin(), m_firstPairs.end(), bySum<Pair, Pair>);
}

void CarrierSet::add(std::uint32_t kHz)
{
    const auto index = static_cast<std::uint32_t>(m_khz.size());
    if (m_rules.im3x3Khz > 0) {
        std::vector<Pair> pairs;
        pairs.reserve(m_khz.size());
        for (std::uint32_t a = 0; a < index; ++a)
            pairs.push_back({m_khz[a] + kHz, a, index});
        std::sort(pairs.begin(), pairs.end(), bySum<Pair, Pair>);
        std::vector<Pair> merged;
        merged.reserve(m_laterPairs.size() + pairs.size());
        std::merge(m_laterPairs.begin(), m_laterPairs.end(), pairs.begin(), pairs.end(),
                   std::back_inserter(merged), bySum<Pair, Pair>);
        m_laterPairs = std::move(merged);
    }
    m_khz.push_back(kHz);
    m_sorted.insert(std::upper_bound(m_sorted.begin(), m_sorted.end(), std::int64_t{kHz}), kHz);
}

std::int64_t CarrierSet::within(std::int64_t low, std::int64_t high) const
{
    if (low > high)
        return 0;
    return std::upper_bound(m_sorted.begin(), m_sorted.end(), high) -
           std::lower_bound(m_sorted.begin(), m_sorted.end(), low);
}

std::int64_t CarrierSet::withinOn(std::int64_t low, std::int64_t high, std::int64_t f) const
{
    return f >= low && f <= high ? within(f, f) : 0;
}

bool CarrierSet::wouldConflict(std::uint32_t kHz) const
{
    const std::int64_t r = kHz;
    // Equal frequencies conflict even with the spacing rule off.
    const std::int64_t reach = m_rules.spacingKhz > 0 ? std::int64_t{m_rules.spacingKhz} - 1 : 0;
    if (within(r - reach, r + reach) > 0)
        return true;
    if (m_rules.im3Khz > 0 && twoCarrier(r, 2, 1, m_rules.im3Khz))
        return true;
    if (m_rules.im5Khz > 0 && twoCarrier(r, 3, 2, m_rules.im5Khz))
        return true;
    return m_rules.im3x3Khz > 0 && threeCarrier(r);
}

// m1·f1 − m2·f2 near the hit, f1 and f2 on different frequencies, with r and a among the three.
bool CarrierSet::twoCarrier(std::int64_t r, std::int64_t m1, std::int64_t m2, std::int64_t d) const
{
    for (const std::int64_t a : m_sorted) {
        // r hit by m1·a − m2·b, for a b off a's frequency.
        const std::int64_t low = ceilDiv(m1 * a - r - d, m2);
        const std::int64_t high = floorDiv(m1 * a - r + d, m2);
        if (within(low, high) - withinOn(low, high, a) > 0)
            return true;
        if (a == r)
            continue;
        // m1·r − m2·a or m1·a − m2·r hitting a carrier other than a itself.
        for (const std::int64_t product : {m1 * r - m2 * a, m1 * a - m2 * r}) {
            const std::int64_t itself = (a >= product - d && a <= product + d) ? 1 : 0;
            if (within(product - d, product + d) - itself > 0)
                return true;
        }
    }
    return false;
}

bool CarrierSet::threeCarrier(std::int64_t r) const
{
    for (std::uint32_t a = 0; a < m_khz.size(); ++a)
        if (threeCarrierIn(m_firstPairs, r, a) || threeCarrierIn(m_laterPairs, r, a))
            return true;
    return false;
}

// A pair {p, q} without a whose sum lies within the distance of r + a, in one of the four roles:
// r hit (a subtracted), a hit (r subtracted), or r and a added (p or q subtracted); the subtracted
// carrier is off the added ones' frequencies.
bool CarrierSet::threeCarrierIn(const std::vector<Pair> &pairs, std::int64_t r,
                                std::uint32_t a) const
{
    const std::int64_t d = m_rules.im3x3Khz;
    const std::int64_t fa = m_khz[a];
    const std::int64_t target = r + fa;
    auto it = std::lower_bound(pairs.begin(), pairs.end(), target - d,
                               [](const Pair &p, std::int64_t v) { return p.sum < v; });
    for (; it != pairs.end() && it->sum <= target + d; ++it) {
        if (it->a == a || it->b == a)
            continue;
        const std::int64_t fp = m_khz[it->a];
        const std::int64_t fq = m_khz[it->b];
        if ((fa != fp && fa != fq) || (r != fp && r != fq) || (fp != r && fp != fa) ||
            (fq != r && fq != fa))
            return true;
    }
    return false;
}

} // namespace ktl
