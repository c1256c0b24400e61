// The exact check: every product is weighed against every carrier, but through sorted lists, so
// that only the carriers near a product are ever looked at. Three-carrier products f1 + f2 − f3
// near a carrier h are found by comparing pair sums: f1 + f2 ≈ f3 + h, with both sides taken from
// one sorted list of the sums of two carriers.
#include "frequency_check.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace ktl {

namespace {

// A conflict before it becomes the public record: its hit and kind make its bucket, its sources
// are packed into one key that sorts as they do; product and offset follow from the sources.
// The conflicts are found twice, once to count each bucket and once to fill it in place, which
// costs less than growing and sorting one long list.
constexpr unsigned kSourceBits = 21;
constexpr std::uint64_t kSourceMask = (std::uint64_t{1} << kSourceBits) - 1;
constexpr std::size_t kKinds = 4;

std::uint64_t packSources(std::uint64_t s0, std::uint64_t s1, std::uint64_t s2)
{
    return s0 << (2 * kSourceBits) | s1 << kSourceBits | s2;
}

struct PairSum {
    std::int64_t sum;
    std::uint32_t a; // a < b, both indices in the list checked
    std::uint32_t b;
};

std::uint32_t distance(std::int64_t a, std::int64_t b)
{
    return static_cast<std::uint32_t>(a > b ? a - b : b - a);
}

class Checker {
public:
    Checker(std::span<const std::uint32_t> carriers, const FrequencyRules &rules)
        : m_f(carriers.begin(), carriers.end()), m_rules(rules), m_order(carriers.size())
    {
        std::iota(m_order.begin(), m_order.end(), 0u);
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](std::uint32_t x, std::uint32_t y) { return m_f[x] < m_f[y]; });
        m_sorted.reserve(m_order.size());
        for (std::uint32_t index : m_order)
            m_sorted.push_back(m_f[index]);
    }

    // Counts the conflicts of each bucket (hit · kKinds + kind) into start[bucket + 1].
    void count(std::vector<std::size_t> &start)
    {
        m_count = &start;
        m_place = nullptr;
        run();
    }

    // Writes each conflict's sources at next[bucket], which then moves on.
    void place(std::vector<std::size_t> &next, std::vector<std::uint64_t> &keys)
    {
        m_count = nullptr;
        m_next = &next;
        m_place = &keys;
        run();
    }

private:
    void run()
    {
        spacing();
        if (m_rules.im3Khz > 0)
            twoCarrier(ConflictKind::Im3, 2, 1, m_rules.im3Khz);
        if (m_rules.im5Khz > 0)
            twoCarrier(ConflictKind::Im5, 3, 2, m_rules.im5Khz);
        if (m_rules.im3x3Khz > 0)
            threeCarrier();
    }

    // Positions in the sorted list of the carriers within [low, high].
    std::pair<std::size_t, std::size_t> near(std::int64_t low, std::int64_t high) const
    {
        const auto begin = std::lower_bound(m_sorted.begin(), m_sorted.end(), low);
        const auto end = std::upper_bound(begin, m_sorted.end(), high);
        return {static_cast<std::size_t>(begin - m_sorted.begin()),
                static_cast<std::size_t>(end - m_sorted.begin())};
    }

    void add(std::uint64_t hit, ConflictKind kind, std::uint64_t s0, std::uint64_t s1 = 0,
             std::uint64_t s2 = 0)
    {
        const std::uint64_t bucket = hit * kKinds + static_cast<std::size_t>(kind);
        if (m_count)
            ++(*m_count)[bucket + 1];
        else
            (*m_place)[(*m_next)[bucket]++] = packSources(s0, s1, s2);
    }

    // Closer than the spacing, or on the same frequency whatever the spacing.
    void spacing()
    {
        const std::int64_t reach = m_rules.spacingKhz > 0 ? m_rules.spacingKhz - 1 : 0;
        for (std::uint32_t hit = 0; hit < m_f.size(); ++hit) {
            const auto [begin, end] = near(m_f[hit] - reach, m_f[hit] + reach);
            for (std::size_t p = begin; p < end; ++p) {
                const std::uint32_t other = m_order[p];
                if (other != hit)
                    add(hit, ConflictKind::Spacing, other);
            }
        }
    }

    // m·f1 − (m − 1)·f2 for every ordered pair of carriers on different frequencies.
    void twoCarrier(ConflictKind kind, std::int64_t m1, std::int64_t m2, std::uint32_t reach)
    {
        for (std::uint32_t a = 0; a < m_f.size(); ++a) {
            for (std::uint32_t b = 0; b < m_f.size(); ++b) {
                if (m_f[a] == m_f[b])
                    continue;
                const std::int64_t product = m1 * m_f[a] - m2 * m_f[b];
                const auto [begin, end] = near(product - reach, product + reach);
                for (std::size_t p = begin; p < end; ++p) {
                    const std::uint32_t hit = m_order[p];
                    if (hit != a && hit != b)
                        add(hit, kind, a, b);
                }
            }
        }
    }

    // f1 + f2 − f3 ≈ h  ⇔  f1 + f2 ≈ f3 + h: two disjoint pairs whose sums lie within the
    // distance. Each pair {f3, h} is met once as the pair whose window is searched, and gives
    // both of its carriers as the hit in turn.
    void threeCarrier()
    {
        const std::size_t n = m_f.size();
        std::vector<PairSum> pairs;
        pairs.reserve(n * (n - 1) / 2);
        for (std::uint32_t a = 0; a < n; ++a)
            for (std::uint32_t b = a + 1; b < n; ++b)
                pairs.push_back({m_f[a] + m_f[b], a, b});
        std::sort(pairs.begin(), pairs.end(),
                  [](const PairSum &x, const PairSum &y) { return x.sum < y.sum; });
        const std::int64_t reach = m_rules.im3x3Khz;
        std::size_t low = 0;
        for (const PairSum &q : pairs) {
            while (pairs[low].sum < q.sum - reach)
                ++low;
            for (std::size_t r = low; r < pairs.size() && pairs[r].sum <= q.sum + reach; ++r) {
                const PairSum &s = pairs[r];
                if (s.a == q.a || s.a == q.b || s.b == q.a || s.b == q.b)
                    continue;
                threeCarrierHit(q.a, q.b, s);
                threeCarrierHit(q.b, q.a, s);
            }
        }
    }

    const std::vector<PairSum> &pairSums()
    {
        const std::size_t n = m_f.size();
        if (!m_pairs.empty() || n < 2)
            return m_pairs;
        m_pairs.reserve(n * (n - 1) / 2);
        for (std::uint32_t a = 0; a < n; ++a)
            for (std::uint32_t b = a + 1; b < n; ++b)
                m_pairs.push_back({m_f[a] + m_f[b], a, b});
        std::sort(m_pairs.begin(), m_pairs.end(),
                  [](const PairSum &x, const PairSum &y) { return x.sum < y.sum; });
        return m_pairs;
    }

    void threeCarrierHit(std::uint32_t hit, std::uint32_t subtracted, const PairSum &sum)
    {
        const std::int64_t f3 = m_f[subtracted];
        if (f3 == m_f[sum.a] || f3 == m_f[sum.b])
            return;
        add(hit, ConflictKind::Im3x3, sum.a, sum.b, subtracted);
    }

    std::vector<std::int64_t> m_f;
    FrequencyRules m_rules;
    std::vector<std::uint32_t> m_order; // indices by frequency
    std::vector<std::int64_t> m_sorted; // frequencies by frequency
    std::vector<PairSum> m_pairs;
    std::vector<std::size_t> *m_count = nullptr;
    std::vector<std::size_t> *m_next = nullptr;
    std::vector<std::uint64_t> *m_place = nullptr;
};

} // namespace

std::vector<Conflict> checkFrequencies(std::span<const std::uint32_t> carriersKhz,
                                       const FrequencyRules &rules)
{
    const std::size_t n = carriersKhz.size();
    if (n > kSourceMask)
        throw std::length_error("too many carriers to check");
    Checker checker(carriersKhz, rules);
    std::vector<std::size_t> start(n * kKinds + 1, 0);
    checker.count(start);
    for (std::size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
    std::vector<std::uint64_t> sorted(start.back());
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        checker.place(next, sorted);
    }

    std::vector<Conflict> conflicts;
    conflicts.reserve(sorted.size());
    for (std::size_t bucket = 0; bucket + 1 < start.size(); ++bucket) {
        const auto begin = sorted.begin() + start[bucket];
        const auto end = sorted.begin() + start[bucket + 1];
        std::sort(begin, end);
        const auto kind = static_cast<ConflictKind>(bucket % kKinds);
        const std::size_t hit = bucket / kKinds;
        for (auto it = begin; it != end; ++it) {
            const std::size_t s0 = *it >> (2 * kSourceBits);
            const std::size_t s1 = (*it >> kSourceBits) & kSourceMask;
            const std::size_t s2 = *it & kSourceMask;
            const std::int64_t f0 = carriersKhz[s0];
            const std::int64_t f1 = carriersKhz[s1];
            Conflict &c = conflicts.emplace_back();
            c.kind = kind;
            c.hit = hit;
            switch (kind) {
            case ConflictKind::Spacing:
                c.sources = {s0};
                c.productKhz = f0;
                break;
            case ConflictKind::Im3:
                c.sources = {s0, s1};
                c.productKhz = 2 * f0 - f1;
                break;
            case ConflictKind::Im5:
                c.sources = {s0, s1};
                c.productKhz = 3 * f0 - 2 * f1;
                break;
            case ConflictKind::Im3x3:
                c.sources = {s0, s1, s2};
                c.productKhz = f0 + f1 - std::int64_t{carriersKhz[s2]};
                break;
            }
            c.offsetKhz = distance(c.productKhz, carriersKhz[hit]);
        }
    }
    return conflicts;
}

} // namespace ktl
