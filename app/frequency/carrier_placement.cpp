// Greedy: the carriers with the fewest grid frequencies to choose from go first, each to the clean
// frequency nearest its old one. A crowded range then leaves some without room; for each of those
// a tabu search at fixed size puts it on its least-bad frequency and moves carriers in conflict,
// one at a time, to the frequency with the fewest conflicts, forbidding the frequency just left
// for a while, until nothing conflicts (it is placed) or its steps run out (the clean state before
// it comes back). A carrier with the same range and step as one that failed is not tried again:
// it would look for room among the same frequencies.
#include "carrier_placement.h"

#include "frequency_grid.h"
#include "grid_division.h"
#include "split_mix.h"
#include "violation_grid.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <tuple>
#include <utility>

namespace ktl {

namespace {

using Found = std::vector<std::optional<std::uint32_t>>;

// Steps of the local search for one carrier left over.
constexpr std::size_t kMaxRepairSteps = 30'000;
// How many steps a frequency just left stays forbidden: the least plus a random part.
constexpr std::uint64_t kMinTenure = 15;
constexpr std::uint64_t kTenureSpread = 16;

// The grid all carriers are placed on: their ranges together on the finest of their steps.
struct Span {
    std::uint32_t lowKhz = 0;
    std::uint32_t highKhz = 0;
    std::uint32_t stepKhz = 0; // 0: nothing to place
};

// A carrier's frequencies on the common grid: every stride-th point from first to last.
struct Choices {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t stride = 1;
    bool empty = true;

    std::size_t count() const { return empty ? 0 : (last - first) / stride + 1; }
};

bool hasRoom(const MovableCarrier &c)
{
    return c.stepKhz > 0 && FrequencyGrid::pointCount(c.lowKhz, c.highKhz, c.stepKhz) > 0;
}

Span spanOf(const std::vector<MovableCarrier> &carriers)
{
    Span span;
    for (const MovableCarrier &c : carriers) {
        if (!hasRoom(c))
            continue;
        span.lowKhz = span.stepKhz == 0 ? c.lowKhz : std::min(span.lowKhz, c.lowKhz);
        span.highKhz = span.stepKhz == 0 ? c.highKhz : std::max(span.highKhz, c.highKhz);
        span.stepKhz = std::gcd(span.stepKhz, c.stepKhz);
    }
    if (span.stepKhz != 0 &&
        FrequencyGrid::pointCount(span.lowKhz, span.highKhz, span.stepKhz) > kMaxSearchGridPoints)
        span.stepKhz = 0;
    return span;
}

std::uint64_t seedOf(const std::vector<MovableCarrier> &carriers,
                     const std::vector<std::uint32_t> &fixedKhz)
{
    std::uint64_t seed = 0x6b746c2d72696721ull;
    const auto mix = [&](std::uint64_t value) { seed = SplitMix(seed ^ value).next(); };
    for (const MovableCarrier &c : carriers) {
        mix(c.oldKhz);
        mix(std::uint64_t{c.lowKhz} << 32 | c.highKhz);
        mix(c.stepKhz);
    }
    for (const std::uint32_t f : fixedKhz)
        mix(f);
    return seed;
}

class Placement {
public:
    Placement(const std::vector<MovableCarrier> &carriers, const Span &span,
              const std::vector<std::uint32_t> &fixedKhz, const FrequencyRules &rules,
              const std::vector<FrequencyRange> &excluded)
        : m_carriers(carriers),
          m_grid(span.lowKhz, span.highKhz, span.stepKhz, rules, fixedKhz, excluded),
          m_random(seedOf(carriers, fixedKhz)), m_point(carriers.size()),
          m_tabuUntil(m_grid.size(), 0), m_stepKhz(span.stepKhz)
    {
        const std::int64_t first = ceilDiv(span.lowKhz, span.stepKhz) * span.stepKhz;
        for (const MovableCarrier &c : carriers) {
            Choices choices;
            if (hasRoom(c) && c.stepKhz % span.stepKhz == 0) {
                const std::int64_t low = ceilDiv(c.lowKhz, c.stepKhz) * c.stepKhz;
                const std::int64_t high = floorDiv(c.highKhz, c.stepKhz) * c.stepKhz;
                choices = {std::size_t((low - first) / span.stepKhz),
                           std::size_t((high - first) / span.stepKhz),
                           std::size_t(c.stepKhz / span.stepKhz), false};
            }
            m_choices.push_back(choices);
        }
    }

    // Starts afresh from the frequencies given (clean ones, on this grid), places the others
    // greedily, then searches for room for the ones left over while this much work is left.
    Found run(const Found &start, std::uint64_t workBudget)
    {
        for (std::optional<std::size_t> &point : m_point)
            if (point)
                m_grid.remove(*std::exchange(point, std::nullopt));
        m_budget = work() + workBudget;
        for (std::size_t c = 0; c < start.size(); ++c)
            if (start[c])
                place(c, pointOf(*start[c]));
        std::vector<std::size_t> order(m_carriers.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return m_choices[x].count() < m_choices[y].count();
        });
        for (const std::size_t c : order)
            if (!m_point[c])
                if (const std::optional<std::size_t> point = bestPoint(c, false))
                    place(c, *point);
        std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> failed;
        for (const std::size_t c : order) {
            const MovableCarrier &carrier = m_carriers[c];
            const auto kind = std::tuple{carrier.lowKhz, carrier.highKhz, carrier.stepKhz};
            if (m_point[c] || m_choices[c].empty || failed.contains(kind))
                continue;
            if (work() >= m_budget)
                break;
            if (!repair(c))
                failed.insert(kind);
        }
        Found found(m_carriers.size());
        for (std::size_t c = 0; c < m_carriers.size(); ++c)
            if (m_point[c])
                found[c] = m_grid.frequencyAt(*m_point[c]);
        return found;
    }

    // Whether no carrier left over has a point that the fixed carriers leave free.
    bool nothingMoreFits() const
    {
        for (std::size_t c = 0; c < m_carriers.size(); ++c) {
            const Choices &choices = m_choices[c];
            for (std::size_t p = choices.first; !m_point[c] && !choices.empty && p <= choices.last;
                 p += choices.stride)
                if (!m_grid.isBlocked(p))
                    return false;
        }
        return true;
    }

private:
    std::size_t pointOf(std::uint32_t kHz) const
    {
        return std::size_t((kHz - m_grid.frequencyAt(0)) / m_stepKhz);
    }

    std::uint64_t work() const { return m_grid.work() + m_scanWork; }

    void place(std::size_t c, std::size_t point)
    {
        m_grid.add(point);
        m_point[c] = point;
    }

    std::uint32_t distanceFromOld(std::size_t c, std::size_t point) const
    {
        const std::uint32_t f = m_grid.frequencyAt(point);
        const std::uint32_t old = m_carriers[c].oldKhz;
        return f > old ? f - old : old - f;
    }

    // The point not blocked with the fewest violations (a clean one unless anyViolations), the
    // nearest to the carrier's old frequency among equals.
    std::optional<std::size_t> bestPoint(std::size_t c, bool anyViolations)
    {
        const Choices &choices = m_choices[c];
        std::optional<std::size_t> best;
        std::int64_t bestViolations = 0;
        for (std::size_t p = choices.first; !choices.empty && p <= choices.last;
             p += choices.stride) {
            if (m_grid.isBlocked(p))
                continue;
            const std::int64_t v = m_grid.violations(p);
            if ((!anyViolations && v > 0) || (best && v > bestViolations) ||
                (best && v == bestViolations && distanceFromOld(c, p) >= distanceFromOld(c, *best)))
                continue;
            best = p;
            bestViolations = v;
        }
        m_scanWork += choices.count();
        return best;
    }

    // A point for the carrier just taken off `from`: the fewest violations, not a point left a
    // short while ago unless it is clean, and one of equals at random.
    std::size_t bestMove(std::size_t c, std::size_t from)
    {
        const Choices &choices = m_choices[c];
        std::size_t best = from;
        std::int64_t bestViolations = 0;
        std::uint64_t ties = 0;
        for (std::size_t p = choices.first; p <= choices.last; p += choices.stride) {
            if (p == from || m_grid.isBlocked(p))
                continue;
            const std::int64_t v = m_grid.violations(p);
            if (m_tabuUntil[p] > m_step && v > 0)
                continue;
            if (ties == 0 || v < bestViolations) {
                best = p;
                bestViolations = v;
                ties = 1;
            } else if (v == bestViolations && m_random.next() % ++ties == 0) {
                best = p;
            }
        }
        m_scanWork += choices.count();
        return best;
    }

    // A carrier that takes part in a conflict, from a random place in the list: one whose point
    // counts more than its own presence.
    std::size_t pickInConflict(const std::vector<std::size_t> &active)
    {
        const std::size_t start = m_random.next() % active.size();
        for (std::size_t k = 0; k < active.size(); ++k) {
            const std::size_t c = active[(start + k) % active.size()];
            if (m_grid.violations(*m_point[c]) > 1)
                return c;
        }
        return active[start];
    }

    // Puts the carrier on its least-bad point and moves carriers until nothing conflicts; gives
    // the clean state before back when the steps or the work run out.
    bool repair(std::size_t carrier)
    {
        const std::vector<std::optional<std::size_t>> saved = m_point;
        const std::optional<std::size_t> start = bestPoint(carrier, true);
        if (!start)
            return false;
        std::int64_t conflicts = m_grid.violations(*start);
        place(carrier, *start);
        std::vector<std::size_t> active;
        for (std::size_t c = 0; c < m_point.size(); ++c)
            if (m_point[c])
                active.push_back(c);
        for (std::size_t steps = 0; conflicts > 0 && steps < kMaxRepairSteps && work() < m_budget;
             ++steps) {
            ++m_step;
            const std::size_t c = pickInConflict(active);
            const std::size_t from = *m_point[c];
            m_grid.remove(from);
            const std::int64_t own = m_grid.violations(from);
            if (own == 0) {
                m_grid.add(from);
                continue;
            }
            const std::size_t to = bestMove(c, from);
            conflicts += m_grid.violations(to) - own;
            place(c, to);
            m_tabuUntil[from] = m_step + kMinTenure + m_random.next() % kTenureSpread;
        }
        if (conflicts == 0)
            return true;
        for (const std::size_t c : active)
            m_grid.remove(*m_point[c]);
        m_point = saved;
        for (const std::size_t c : active)
            if (m_point[c])
                m_grid.add(*m_point[c]);
        return false;
    }

    const std::vector<MovableCarrier> &m_carriers;
    ViolationGrid m_grid;
    std::uint64_t m_budget = 0;
    SplitMix m_random;
    std::vector<Choices> m_choices;
    std::vector<std::optional<std::size_t>> m_point;
    std::vector<std::uint64_t> m_tabuUntil; // by point: the step until which it is forbidden
    std::uint64_t m_step = 0;
    std::uint64_t m_scanWork = 0;
    std::uint32_t m_stepKhz;
};

std::size_t placedCount(const Found &found)
{
    return std::size_t(std::count_if(found.begin(), found.end(),
                                     [](const std::optional<std::uint32_t> &f) { return f; }));
}

} // namespace

std::vector<std::optional<std::uint32_t>> placeCarriers(const std::vector<MovableCarrier> &carriers,
                                                        const std::vector<std::uint32_t> &fixedKhz,
                                                        const FrequencyRules &rules,
                                                        std::uint64_t workBudget,
                                                        const std::vector<FrequencyRange> &excluded)
{
    const Span span = spanOf(carriers);
    if (span.stepKhz == 0)
        return Found(carriers.size());
    Placement placement(carriers, span, fixedKhz, rules, excluded);
    const Found greedy = placement.run({}, 0);
    if (workBudget == 0 || placement.nothingMoreFits())
        return greedy;
    // A crowded range: the search first runs on a grid three times coarser, where it has a third
    // of the frequencies to try and loses little room, then goes on from there on the carriers'
    // own grid.
    std::vector<MovableCarrier> coarse = carriers;
    for (MovableCarrier &c : coarse)
        if (std::uint64_t{c.stepKhz} * 3 <= c.highKhz)
            c.stepKhz *= 3;
    const Span coarseSpan = spanOf(coarse);
    Found start;
    if (coarseSpan.stepKhz != 0)
        start = Placement(coarse, coarseSpan, fixedKhz, rules, excluded).run({}, workBudget / 2);
    const Found refined = placement.run(start, workBudget - workBudget / 2);
    return placedCount(refined) >= placedCount(greedy) ? refined : greedy;
}

} // namespace ktl
