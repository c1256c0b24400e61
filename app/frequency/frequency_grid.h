// The tuning grid of a search for clean frequencies: which grid frequencies still fit beside the
// carriers placed so far, under the rules of the frequency check.
#pragma once

#include "frequency_check.h"
#include "frequency_range.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ktl {

class FrequencyGrid {
public:
    // Multiples of stepKhz within [lowKhz, highKhz]; step > 0.
    FrequencyGrid(std::uint32_t lowKhz, std::uint32_t highKhz, std::uint32_t stepKhz,
                  const FrequencyRules &rules);

    static std::size_t pointCount(std::uint32_t lowKhz, std::uint32_t highKhz,
                                  std::uint32_t stepKhz);

    std::size_t size() const { return m_blocked.size(); }
    std::uint32_t frequencyAt(std::size_t point) const
    {
        return static_cast<std::uint32_t>(m_firstKhz + std::int64_t(point) * m_stepKhz);
    }
    std::uint32_t stepKhz() const { return static_cast<std::uint32_t>(m_stepKhz); }
    bool isFree(std::size_t point) const { return m_blocked[point] == 0; }
    std::size_t placedCount() const { return m_carriers.size(); }

    // Adds a carrier and blocks every grid frequency that would conflict with the carriers
    // placed so far, this one included: too close to it, on a product of it and others, or
    // making with it and others a product that hits one of them.
    void place(std::uint32_t carrierKhz);
    // The same as placing each in turn, but in the order of n² log n rather than n³: for many
    // fixed carriers at once.
    void placeAll(const std::vector<std::uint32_t> &carriersKhz);
    // Blocks every grid frequency inside the ranges; they are never free again.
    void exclude(const std::vector<FrequencyRange> &ranges);
    // How many free grid frequencies placing this carrier would block; changes nothing.
    std::size_t damage(std::uint32_t carrierKhz);
    // Grid marks made so far: the measure of work that bounds a search.
    std::uint64_t work() const { return m_work; }

private:
    template <typename Mark>
    void forEachBlock(std::int64_t y, Mark &&mark, bool threeCarrier = true);
    template <typename Mark>
    void block(Mark &mark, std::int64_t factor, std::int64_t low, std::int64_t high);

    std::int64_t m_firstKhz = 0;
    std::int64_t m_stepKhz = 1;
    FrequencyRules m_rules;
    std::vector<std::uint8_t> m_blocked;
    std::vector<std::int64_t> m_carriers;
    // Set by placeAll: the first m_fixedCount carriers, and by offset and by sum of two grid
    // points whether a difference or a sum of two of them lies within the im3x3 distance.
    std::size_t m_fixedCount = 0;
    std::vector<std::uint8_t> m_nearDifference;
    std::vector<std::uint8_t> m_nearSum;
    std::vector<std::uint32_t> m_stamp; // damage(): points counted in this call
    std::uint32_t m_epoch = 0;
    std::uint64_t m_work = 0;
};

} // namespace ktl
