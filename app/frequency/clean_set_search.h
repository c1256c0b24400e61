// A search for as many clean carriers as fit on a grid beside fixed ones. A greedy fill stops at
// the first frequency that no longer fits; this goes on past it: it forces one frequency in, takes
// out the carriers that then conflict (the most conflicted first), fills the room left with clean
// frequencies, and keeps the largest clean set seen, going back to it when the current set has
// fallen too far behind. In a wide band that places several more than any greedy order.
#pragma once

#include "split_mix.h"
#include "violation_grid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ktl {

class CleanSetSearch {
public:
    // edgeKhz: points closer than this to lowKhz or highKhz are taken only when no other point
    // is clean, so that a set that fits inside keeps off the band's ends. The seed makes the
    // search's random choices the same for the same question.
    CleanSetSearch(ViolationGrid &grid, std::uint32_t lowKhz, std::uint32_t highKhz,
                   std::uint32_t edgeKhz, std::uint64_t seed);

    // Adds clean points, each the one farthest from the placed ones and the range's ends, until
    // there are `count` or none is left clean: a few frequencies spread over the range.
    void spreadFill(std::size_t count);
    // Adds each clean point from the lowest up until there are `count`: the tightest packing
    // greedy order knows, the start when many are asked.
    void firstFit(std::size_t count);
    // Takes every carrier away, then places the points given (a clean set).
    void start(const std::vector<std::size_t> &points);
    // Searches from the current clean set until it holds `count` points or the work done passes
    // workLimit; the largest clean set seen, its points in no particular order. Refilling takes
    // the lowest clean point (packing) or one at random (keeping a spread set spread).
    std::vector<std::size_t> run(std::size_t count, std::uint64_t workLimit, bool refillLowest)
    {
        return run(count, count, workLimit, refillLowest);
    }
    // The same, refilling up to `fillCount` carriers while it stops once the best set holds
    // `count`: with fillCount fixed, its steps do not depend on the count asked, so that it finds
    // a set of any count up to the most it places within workLimit.
    std::vector<std::size_t> run(std::size_t count, std::size_t fillCount, std::uint64_t workLimit,
                                 bool refillLowest);

    std::uint64_t work() const { return m_grid.work() + m_scanWork; }

private:
    void add(std::size_t point);
    void removeAt(std::size_t index);
    // A clean point not on an edge, or on one when no other is clean; none: size().
    std::size_t cleanPoint(bool lowest);

    ViolationGrid &m_grid;
    std::int64_t m_lowKhz;
    std::int64_t m_highKhz;
    std::vector<std::uint8_t> m_edge;
    std::vector<std::size_t> m_inner; // the points neither blocked nor on an edge
    std::vector<std::size_t> m_open;  // the points not blocked
    SplitMix m_random;
    std::vector<std::size_t> m_points; // the carriers placed
    std::int64_t m_conflicts = 0;      // the measure of conflicts among them
    std::uint64_t m_scanWork = 0;
};

} // namespace ktl
