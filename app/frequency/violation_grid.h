// For every frequency of a tuning grid, how many conflicts a carrier there would form with the
// carriers placed on the grid so far and a set of fixed carriers: the measure a local search
// moves carriers by. Unlike FrequencyGrid, carriers can be taken away again.
#pragma once

#include "frequency_range.h"

#include "frequency_check.h"
#include "frequency_grid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ktl {

class ViolationGrid {
public:
    // Multiples of stepKhz within [lowKhz, highKhz]; step > 0. The fixed carriers may lie
    // anywhere and never move; the points inside the excluded ranges are blocked.
    ViolationGrid(std::uint32_t lowKhz, std::uint32_t highKhz, std::uint32_t stepKhz,
                  const FrequencyRules &rules, const std::vector<std::uint32_t> &fixedKhz,
                  const std::vector<FrequencyRange> &excluded = {});
    // Every stride-th point of a grid that the fixed carriers are placed on (and excluded ranges
    // blocked), from firstPoint on: its blocked points are read, not worked out again, so that a
    // search on a coarser grid beside many fixed carriers costs no second placing of them.
    ViolationGrid(const FrequencyGrid &fixedGrid, std::size_t firstPoint, std::size_t stride,
                  const FrequencyRules &rules, const std::vector<std::uint32_t> &fixedKhz);

    std::size_t size() const { return m_violations.size(); }
    std::uint32_t frequencyAt(std::size_t point) const
    {
        return static_cast<std::uint32_t>(m_firstKhz + std::int64_t(point) * m_stepKhz);
    }
    // Whether a carrier here would conflict with the fixed carriers alone: such a point is never
    // taken.
    bool isBlocked(std::size_t point) const { return m_blocked[point] != 0; }
    // Conflicts that a carrier here would take part in with the placed carriers (and fixed ones
    // beside them); 0 means it would be clean wherever it is not blocked. Each conflict that the
    // check lists counts once at least, so the number is a measure, not the check's count.
    std::int64_t violations(std::size_t point) const { return m_violations[point]; }

    // A carrier on a grid point; the same point may hold several.
    void add(std::size_t point);
    // Takes away one carrier on the point, which must hold one.
    void remove(std::size_t point);
    const std::vector<std::size_t> &placed() const { return m_placed; }

    // Grid points updated so far: the measure of work that bounds a search.
    std::uint64_t work() const { return m_work; }

private:
    // The tables of sums and differences of two fixed carriers.
    void tabulateFixedPairs();
    void setRules(const FrequencyRules &rules);
    void update(std::size_t point, std::int64_t delta);
    void updateTwo(std::int64_t y, std::int64_t a, std::int64_t delta);
    void updateThree(std::int64_t y, std::int64_t a, std::int64_t b, std::int64_t delta);
    void updateTwoOnGrid(std::int64_t y, std::int64_t a, std::int64_t delta);
    void updateThreeOnGrid(std::int64_t y, std::int64_t a, std::int64_t b, std::int64_t delta);
    // Adds weight(x) to the points x with factor·x within [low, high] kHz.
    template <typename Weight>
    void mark(std::int64_t factor, std::int64_t low, std::int64_t high, Weight &&weight);
    // Adds weight(p) to the points p with Factor·p within [low, high] (in points).
    template <std::int64_t Factor, typename Weight>
    void markPoints(std::int64_t low, std::int64_t high, Weight &&weight);

    std::int64_t m_firstKhz = 0;
    std::int64_t m_stepKhz = 1;
    FrequencyRules m_rules;
    std::vector<std::int64_t> m_fixed;
    // The fixed carriers near enough to the grid to form a product with a grid point and one
    // more carrier (m_twoFixed), or with two more grid points (m_threeFixed).
    std::vector<std::int64_t> m_twoFixed;
    std::vector<std::int64_t> m_threeFixed;
    // The rules' distances in whole grid steps (spacing: the farthest point still too close).
    std::int64_t m_spacingPoints = 0;
    std::int64_t m_im3Points = 0;
    std::int64_t m_im5Points = 0;
    std::int64_t m_im3x3Points = 0;
    std::vector<std::uint8_t> m_blocked;
    std::vector<std::int64_t> m_violations;
    std::vector<std::size_t> m_placed;
    // For products of two fixed carriers with a placed one and the point: by sum of two grid
    // points (index k: twice the first frequency plus k steps), the pairs of fixed carriers whose
    // sum lies within the im3x3 distance; by offset of two grid points (index k: k − (size − 1)
    // steps), the ordered pairs whose difference does.
    std::vector<std::int64_t> m_fixedSums;
    std::vector<std::int64_t> m_fixedDifferences;
    std::uint64_t m_work = 0;
};

} // namespace ktl
