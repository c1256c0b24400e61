// The exact check: every product is weighed against every carrier, but through sorted lists, so
// that only the carriers near a product are ever looked at. Three-carrier products f1 + f2 − f3
// near a carrier h are found by comparing pair sums: f1 + f2 ≈ f3 + h, with both sides taken from
// one sorted list of the sums of two carriers.
//
// A crowded list has far more conflicts than it has carriers (they grow with the cube of its
// length), so the conflicts are first only counted, each kind by a formula over the sorted lists;
// they are formed one by one only where they are kept: the nearest few of each carrier, found by
// walking outwards from the product, and the whole list when it is short.
#include "frequency_check.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace ktl {

namespace {

// A conflict before it becomes the public record: its sources are packed into one key that sorts
// as they do; product and offset follow from the sources.
constexpr unsigned kSourceBits = 21;
constexpr std::uint64_t kSourceMask = (std::uint64_t{1} << kSourceBits) - 1;

std::uint64_t packSources(std::uint64_t s0, std::uint64_t s1 = 0, std::uint64_t s2 = 0)
{
    return s0 << (2 * kSourceBits) | s1 << kSourceBits | s2;
}

struct Found {
    std::uint32_t hit;
    ConflictKind kind;
    std::uint64_t sources;
    std::uint32_t offset;
};

// Function objects rather than functions, so that the searches and sorts that take them inline
// them: they run for every conflict offered.
constexpr auto nearer = [](const Found &x, const Found &y) {
    return std::tie(x.offset, x.kind, x.sources) < std::tie(y.offset, y.kind, y.sources);
};

constexpr auto inCheckOrder = [](const Found &x, const Found &y) {
    return std::tie(x.hit, x.kind, x.sources) < std::tie(y.hit, y.kind, y.sources);
};

struct PairSum {
    std::int64_t sum;
    std::uint32_t a; // a < b, both indices in the list checked
    std::uint32_t b;
};

std::uint32_t distance(std::int64_t a, std::int64_t b)
{
    return static_cast<std::uint32_t>(a > b ? a - b : b - a);
}

// The few nearest conflicts of each carrier.
class Nearest {
public:
    Nearest(std::size_t carriers, std::size_t keep) : m_keep(keep), m_lists(carriers) {}

    // Whether a conflict this far from the carrier would enter its list: while the list is not
    // full, or when it is nearer than the farthest kept. Of conflicts at the same offset, those
    // found first stay.
    bool wants(std::uint32_t hit, std::uint32_t offset) const
    {
        const std::vector<Found> &list = m_lists[hit];
        return list.size() < m_keep || offset < list.back().offset;
    }

    void offer(const Found &found)
    {
        if (!wants(found.hit, found.offset))
            return;
        std::vector<Found> &list = m_lists[found.hit];
        if (list.size() == m_keep)
            list.pop_back();
        list.insert(std::upper_bound(list.begin(), list.end(), found, nearer), found);
    }

    // The same for conflicts that come in no particular order: of those at the same offset, the
    // first by kind and sources stay, as they would had they come in that order.
    void offerInAnyOrder(const Found &found)
    {
        std::vector<Found> &list = m_lists[found.hit];
        if (list.size() == m_keep && !nearer(found, list.back()))
            return;
        if (list.size() == m_keep)
            list.pop_back();
        list.insert(std::upper_bound(list.begin(), list.end(), found, nearer), found);
    }

    std::vector<std::vector<Found>> &lists() { return m_lists; }

private:
    std::size_t m_keep;
    std::vector<std::vector<Found>> m_lists; // each sorted, nearest first
};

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
        if (m_rules.im3x3Khz > 0)
            sortPairSums();
    }

    // Every conflict that hits each carrier, counted without forming them; given nearest, the
    // nearest conflicts of each carrier too. Spacing and three-carrier products are found by
    // walking outwards from the carrier or the pair sum; two-carrier products (few per carrier)
    // are offered all, on the pass that counts them. They are offered kind by kind, spacing
    // first, so that of conflicts at the same offset those found first stay.
    std::vector<std::uint64_t> count(Nearest *nearest = nullptr) const
    {
        std::vector<std::uint64_t> counts(m_f.size(), 0);
        const std::int64_t reach = spacingReach();
        for (std::uint32_t hit = 0; hit < m_f.size(); ++hit)
            counts[hit] += within(m_f[hit] - reach, m_f[hit] + reach) - 1;
        if (nearest)
            nearestSpacing(*nearest);
        if (m_rules.im3Khz > 0)
            countTwoCarrier(counts, ConflictKind::Im3, 2, 1, m_rules.im3Khz, nearest);
        if (m_rules.im5Khz > 0)
            countTwoCarrier(counts, ConflictKind::Im5, 3, 2, m_rules.im5Khz, nearest);
        if (m_rules.im3x3Khz > 0) {
            countThreeCarrier(counts);
            if (nearest)
                nearestThreeCarrier(*nearest);
        }
        return counts;
    }

    // Every conflict, each given once to visit(hit, kind, sources, offset).
    template <typename Visit> void forEach(Visit &&visit) const
    {
        const std::int64_t reach = spacingReach();
        for (std::uint32_t hit = 0; hit < m_f.size(); ++hit) {
            const auto [begin, end] = near(m_f[hit] - reach, m_f[hit] + reach);
            for (std::size_t p = begin; p < end; ++p)
                if (m_order[p] != hit)
                    visit(Found{hit, ConflictKind::Spacing, packSources(m_order[p]),
                                distance(m_f[hit], m_sorted[p])});
        }
        forEachTwoCarrier(visit);
        if (m_rules.im3x3Khz == 0)
            return;
        const std::int64_t reach3 = m_rules.im3x3Khz;
        std::size_t low = 0;
        for (const PairSum &q : m_pairs) {
            while (m_pairs[low].sum < q.sum - reach3)
                ++low;
            for (std::size_t r = low; r < m_pairs.size() && m_pairs[r].sum <= q.sum + reach3; ++r)
                threeCarrierHits(q, m_pairs[r], visit);
        }
    }

    void nearestSpacing(Nearest &nearest) const
    {
        const std::int64_t reach = spacingReach();
        for (std::uint32_t hit = 0; hit < m_f.size(); ++hit) {
            const std::size_t at = static_cast<std::size_t>(
                std::lower_bound(m_sorted.begin(), m_sorted.end(), m_f[hit]) - m_sorted.begin());
            walkOutwards(m_sorted, at, at, reach, [&](std::size_t p) {
                if (m_order[p] == hit)
                    return true;
                const std::uint32_t offset = distance(m_f[hit], m_sorted[p]);
                if (!nearest.wants(hit, offset))
                    return false;
                nearest.offer({hit, ConflictKind::Spacing, packSources(m_order[p]), offset});
                return true;
            });
        }
    }

    void nearestThreeCarrier(Nearest &nearest) const
    {
        for (std::size_t at = 0; at < m_pairs.size(); ++at) {
            const PairSum &q = m_pairs[at];
            std::size_t steps = 0;
            walkOutwards(m_pairs, at, at + 1, m_rules.im3x3Khz, [&](std::size_t p) {
                const std::uint32_t offset = distance(q.sum, m_pairs[p].sum);
                if (!nearest.wants(q.a, offset) && !nearest.wants(q.b, offset))
                    return false;
                threeCarrierHits(q, m_pairs[p], [&](const Found &found) { nearest.offer(found); });
                // Pairs that share a carrier with q are no product of it; a crowd of them is not
                // walked through for ever.
                return ++steps < kMaxWalk;
            });
        }
    }

    // Pairs of pair sums the full list would compare: its cost beside the conflicts it forms.
    std::uint64_t threeCarrierWork() const
    {
        std::uint64_t work = 0;
        const std::int64_t reach = m_rules.im3x3Khz;
        std::size_t low = 0;
        std::size_t high = 0;
        for (const PairSum &q : m_pairs) {
            while (m_pairs[low].sum < q.sum - reach)
                ++low;
            while (high < m_pairs.size() && m_pairs[high].sum <= q.sum + reach)
                ++high;
            work += high - low;
        }
        return work;
    }

private:
    static constexpr std::size_t kMaxWalk = 1'024;

    std::int64_t spacingReach() const
    {
        return m_rules.spacingKhz > 0 ? std::int64_t{m_rules.spacingKhz} - 1 : 0;
    }

    // Positions in the sorted list of the carriers within [low, high].
    std::pair<std::size_t, std::size_t> near(std::int64_t low, std::int64_t high) const
    {
        const auto begin = std::lower_bound(m_sorted.begin(), m_sorted.end(), low);
        const auto end = std::upper_bound(begin, m_sorted.end(), high);
        return {static_cast<std::size_t>(begin - m_sorted.begin()),
                static_cast<std::size_t>(end - m_sorted.begin())};
    }

    std::uint64_t within(std::int64_t low, std::int64_t high) const
    {
        const auto [begin, end] = near(low, high);
        return end - begin;
    }

    // Visits the positions of a sorted list around [left, right) by growing distance from the
    // value there, up to reach, while visit says to go on.
    template <typename List, typename Visit>
    static void walkOutwards(const List &list, std::size_t left, std::size_t right,
                             std::int64_t reach, Visit &&visit)
    {
        const auto value = [&](std::size_t p) {
            if constexpr (std::is_same_v<std::decay_t<decltype(list[p])>, PairSum>)
                return list[p].sum;
            else
                return list[p];
        };
        if (left >= list.size())
            return;
        const std::int64_t centre = value(left);
        std::size_t down = left; // the next below is down − 1
        std::size_t up = right;  // the next above is up
        if (right == left)
            up = left; // the centre itself is walked too
        while (true) {
            const bool canDown = down > 0 && centre - value(down - 1) <= reach;
            const bool canUp = up < list.size() && value(up) - centre <= reach;
            if (!canDown && !canUp)
                return;
            const bool takeUp =
                canUp && (!canDown || value(up) - centre <= centre - value(down - 1));
            const std::size_t p = takeUp ? up++ : --down;
            if (!visit(p))
                return;
        }
    }

    // Every ordered pair of carriers a, b on different frequencies whose product
    // m1·f[a] − m2·f[b] lies within reach of a carrier, given to each(a, b, product, begin, end)
    // with the positions in the sorted list of the carriers within reach (as near() gives them).
    // Taken by frequency, the products of one a only fall, so both ends only move down: one sweep
    // for each a instead of a search for each pair.
    template <typename Each>
    void twoCarrierRuns(std::int64_t m1, std::int64_t m2, std::int64_t reach, Each &&each) const
    {
        const std::size_t n = m_sorted.size();
        if (n == 0)
            return;
        for (std::uint32_t a = 0; a < n; ++a) {
            std::size_t begin = n; // carriers below product − reach
            std::size_t end = n;   // carriers up to product + reach
            for (std::size_t q = 0; q < n; ++q) {
                const std::int64_t product = m1 * m_f[a] - m2 * m_sorted[q];
                // The products of a wide band mostly lie beyond its carriers, first above them,
                // then below.
                if (product - reach > m_sorted[n - 1])
                    continue;
                if (product + reach < m_sorted[0])
                    break;
                while (begin > 0 && m_sorted[begin - 1] >= product - reach)
                    --begin;
                while (end > 0 && m_sorted[end - 1] > product + reach)
                    --end;
                if (begin != end && m_sorted[q] != m_f[a])
                    each(a, m_order[q], product, begin, end);
            }
        }
    }

    // m·f1 − (m − 1)·f2 for every ordered pair of carriers on different frequencies.
    template <typename Visit>
    void twoCarrier(ConflictKind kind, std::int64_t m1, std::int64_t m2, std::uint32_t reach,
                    Visit &&visit) const
    {
        twoCarrierRuns(
            m1, m2, reach,
            [&](std::uint32_t a, std::uint32_t b, std::int64_t product, std::size_t begin,
                std::size_t end) {
                for (std::size_t p = begin; p < end; ++p) {
                    const std::uint32_t hit = m_order[p];
                    if (hit != a && hit != b)
                        visit(Found{hit, kind, packSources(a, b), distance(product, m_sorted[p])});
                }
            });
    }

    template <typename Visit> void forEachTwoCarrier(Visit &&visit) const
    {
        if (m_rules.im3Khz > 0)
            twoCarrier(ConflictKind::Im3, 2, 1, m_rules.im3Khz, visit);
        if (m_rules.im5Khz > 0)
            twoCarrier(ConflictKind::Im5, 3, 2, m_rules.im5Khz, visit);
    }

    // The carriers near each product, less the product's own sources: each product adds one to
    // a run of the sorted carriers, kept as the run's two ends and summed at the end. Given
    // nearest, each conflict is offered to it; the pairs come by frequency, so it keeps the
    // nearest by their whole order.
    void countTwoCarrier(std::vector<std::uint64_t> &counts, ConflictKind kind, std::int64_t m1,
                         std::int64_t m2, std::uint32_t reach, Nearest *nearest) const
    {
        std::vector<std::int64_t> steps(m_f.size() + 1, 0);
        twoCarrierRuns(m1, m2, reach,
                       [&](std::uint32_t a, std::uint32_t b, std::int64_t product,
                           std::size_t begin, std::size_t end) {
                           ++steps[begin];
                           --steps[end];
                           if (nearest)
                               for (std::size_t p = begin; p < end; ++p) {
                                   const std::uint32_t hit = m_order[p];
                                   if (hit != a && hit != b)
                                       nearest->offerInAnyOrder(
                                           Found{hit, kind, packSources(a, b),
                                                 distance(product, m_sorted[p])});
                               }
                           for (const std::uint32_t source : {a, b})
                               if (distance(product, m_f[source]) <= reach)
                                   --counts[source];
                       });
        std::int64_t run = 0;
        for (std::size_t p = 0; p < m_f.size(); ++p) {
            run += steps[p];
            counts[m_order[p]] += static_cast<std::uint64_t>(run);
        }
    }

    // Every pair a < b with its sum, in the order of (sum, a, b). Made in the order of (a, b),
    // so a stable sort by the sum alone gives that order: a radix sort by the digits of the sum
    // above the least, the first pass making the pairs, instead of n² log n comparisons.
    void sortPairSums()
    {
        const std::size_t n = m_f.size();
        if (n < 2)
            return;
        const std::size_t count = n * (n - 1) / 2;
        const std::int64_t least = m_sorted[0] + m_sorted[1];
        const auto span = static_cast<std::uint64_t>(m_sorted[n - 1] + m_sorted[n - 2] - least);
        constexpr unsigned kDigitBits = 11;
        constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
        std::vector<unsigned> shifts;
        for (unsigned shift = 0; shift < 64 && (span >> shift) > 0; shift += kDigitBits)
            shifts.push_back(shift);
        const auto digit = [&](std::int64_t sum, std::size_t pass) {
            return (static_cast<std::uint64_t>(sum - least) >> shifts[pass]) & (kDigits - 1);
        };
        // Where each digit's pairs start, for every pass, from one count over all sums.
        std::vector<std::size_t> starts(shifts.size() * (kDigits + 1), 0);
        const auto startsOf = [&](std::size_t pass) { return &starts[pass * (kDigits + 1)]; };
        for (std::uint32_t a = 0; a < n; ++a)
            for (std::uint32_t b = a + 1; b < n; ++b)
                for (std::size_t pass = 0; pass < shifts.size(); ++pass)
                    ++startsOf(pass)[digit(m_f[a] + m_f[b], pass) + 1];
        for (std::size_t pass = 0; pass < shifts.size(); ++pass)
            std::partial_sum(startsOf(pass), startsOf(pass) + kDigits + 1, startsOf(pass));

        // Not zeroed first: every pair is written before it is read.
        m_pairStore = std::make_unique_for_overwrite<PairSum[]>(count);
        std::unique_ptr<PairSum[]> other;
        if (shifts.size() > 1)
            other = std::make_unique_for_overwrite<PairSum[]>(count);
        // The passes alternate between the two stores and end in m_pairStore.
        PairSum *to = other && shifts.size() % 2 == 0 ? other.get() : m_pairStore.get();
        std::size_t made = 0;
        for (std::uint32_t a = 0; a < n; ++a)
            for (std::uint32_t b = a + 1; b < n; ++b) {
                const PairSum pair{m_f[a] + m_f[b], a, b};
                to[shifts.empty() ? made++ : startsOf(0)[digit(pair.sum, 0)]++] = pair;
            }
        for (std::size_t pass = 1; pass < shifts.size(); ++pass) {
            const PairSum *from = to;
            to = to == other.get() ? m_pairStore.get() : other.get();
            for (std::size_t i = 0; i < count; ++i)
                to[startsOf(pass)[digit(from[i].sum, pass)]++] = from[i];
        }
        m_pairs = std::span<const PairSum>(m_pairStore.get(), count);
    }

    // f1 + f2 − f3 ≈ h  ⇔  f1 + f2 ≈ f3 + h: two disjoint pairs whose sums lie within the
    // distance. Each pair {f3, h} is met once as the pair whose window is searched, and gives
    // both of its carriers as the hit in turn.
    template <typename Visit>
    void threeCarrierHits(const PairSum &q, const PairSum &s, Visit &&visit) const
    {
        if (s.a == q.a || s.a == q.b || s.b == q.a || s.b == q.b)
            return;
        const std::uint32_t offset = distance(q.sum, s.sum);
        for (const auto &[hit, subtracted] : {std::pair{q.a, q.b}, std::pair{q.b, q.a}}) {
            const std::int64_t f3 = m_f[subtracted];
            if (f3 != m_f[s.a] && f3 != m_f[s.b])
                visit(Found{hit, ConflictKind::Im3x3, packSources(s.a, s.b, subtracted), offset});
        }
    }

    // For the pair q = {a, b} and the hit a (b subtracted): of the pairs whose sum lies within
    // the distance of q's, those that share no carrier with q and hold no carrier on b's
    // frequency. With d the distance, |x| the carriers within d of x and =x those on x:
    //   sharing a carrier:  the pairs {a, x} with x within d of b, and {b, x} with x within d of a
    //                       ({a, b} itself in both);
    //   on b's frequency:   pairs of carriers other than a and b, one on b's frequency and the
    //                       other within d of a; counted by the ways to choose them, less the
    //                       pairs counted from both ends.
    void countThreeCarrier(std::vector<std::uint64_t> &counts) const
    {
        const std::int64_t d = m_rules.im3x3Khz;
        const std::size_t n = m_f.size();
        std::vector<std::uint64_t> close(n); // carriers within d, this one included
        std::vector<std::uint64_t> twins(n); // carriers on the frequency, this one included
        for (std::size_t x = 0; x < n; ++x) {
            close[x] = within(m_f[x] - d, m_f[x] + d);
            twins[x] = within(m_f[x], m_f[x]);
        }
        std::size_t low = 0;
        std::size_t high = 0;
        for (const PairSum &q : m_pairs) {
            while (m_pairs[low].sum < q.sum - d)
                ++low;
            while (high < m_pairs.size() && m_pairs[high].sum <= q.sum + d)
                ++high;
            const std::uint64_t window = high - low;
            const std::uint64_t t = distance(m_f[q.a], m_f[q.b]) <= d ? 1 : 0;
            const std::uint64_t same = m_f[q.a] == m_f[q.b] ? 1 : 0;
            const std::uint64_t sharing = (close[q.a] - t) + (close[q.b] - t) - 1;
            const auto onFrequencyOf = [&](std::uint32_t subtracted, std::uint32_t hit) {
                const std::uint64_t e = twins[subtracted] - 1 - same;
                const std::uint64_t s = close[hit] - 1 - t;
                const std::uint64_t i = t * e;
                return e * s - i - (i > 0 ? i * (i - 1) / 2 : 0);
            };
            counts[q.a] += window - sharing - onFrequencyOf(q.b, q.a);
            counts[q.b] += window - sharing - onFrequencyOf(q.a, q.b);
        }
    }

    std::vector<std::int64_t> m_f;
    FrequencyRules m_rules;
    std::vector<std::uint32_t> m_order; // indices by frequency
    std::vector<std::int64_t> m_sorted; // frequencies by frequency
    std::unique_ptr<PairSum[]> m_pairStore;
    std::span<const PairSum> m_pairs; // by sum, in m_pairStore
};

// Full lists compare this many pairs of pair sums at most, whatever they find.
constexpr std::uint64_t kMaxFullListWork = 200'000'000;

Conflict record(const Found &found, std::span<const std::uint32_t> carriersKhz)
{
    const std::size_t s0 = found.sources >> (2 * kSourceBits);
    const std::size_t s1 = (found.sources >> kSourceBits) & kSourceMask;
    const std::size_t s2 = found.sources & kSourceMask;
    const std::int64_t f0 = carriersKhz[s0];
    const std::int64_t f1 = carriersKhz[s1];
    Conflict c;
    c.kind = found.kind;
    c.hit = found.hit;
    switch (found.kind) {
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
    c.offsetKhz = distance(c.productKhz, carriersKhz[found.hit]);
    return c;
}

} // namespace

FrequencyCheck checkFrequencies(std::span<const std::uint32_t> carriersKhz,
                                const FrequencyRules &rules, const FrequencyCheckLimits &limits)
{
    const std::size_t n = carriersKhz.size();
    if (n > kSourceMask)
        throw std::length_error("too many carriers to check");
    const Checker checker(carriersKhz, rules);
    FrequencyCheck check;
    std::optional<Nearest> nearest;
    if (limits.nearestPerCarrier > 0)
        nearest.emplace(n, limits.nearestPerCarrier);
    check.conflictCounts = checker.count(nearest ? &*nearest : nullptr);
    for (const std::uint64_t count : check.conflictCounts) {
        check.conflictCount += count;
        check.carriersInConflict += count > 0 ? 1 : 0;
    }

    if (nearest) {
        check.nearest.resize(n);
        for (std::size_t hit = 0; hit < n; ++hit)
            for (const Found &found : nearest->lists()[hit])
                check.nearest[hit].push_back(record(found, carriersKhz));
    }

    const bool unbounded = limits.keepAllUpTo == std::numeric_limits<std::size_t>::max();
    if (check.conflictCount <= limits.keepAllUpTo &&
        (unbounded || rules.im3x3Khz == 0 || checker.threeCarrierWork() <= kMaxFullListWork)) {
        std::vector<Found> all;
        all.reserve(static_cast<std::size_t>(check.conflictCount));
        checker.forEach([&](const Found &found) { all.push_back(found); });
        std::sort(all.begin(), all.end(), inCheckOrder);
        check.conflicts.reserve(all.size());
        for (const Found &found : all)
            check.conflicts.push_back(record(found, carriersKhz));
        check.complete = true;
    }
    return check;
}

std::vector<Conflict> checkFrequencies(std::span<const std::uint32_t> carriersKhz,
                                       const FrequencyRules &rules)
{
    return checkFrequencies(carriersKhz, rules, {0, std::numeric_limits<std::size_t>::max()})
        .conflicts;
}

} // namespace ktl
