// A growing set of carriers that answers, for one more carrier, whether it would take part in a
// conflict with them, in about n log n rather than the n² log n of checking the whole set again:
// for keeping as many carriers of a rig where they are as stay clean beside many fixed ones.
#pragma once

#include "frequency_check.h"

#include <cstdint>
#include <vector>

namespace ktl {

class CarrierSet {
public:
    CarrierSet(const std::vector<std::uint32_t> &carriersKhz, const FrequencyRules &rules);

    // Whether the carrier, added, would be hit by or be a source of any conflict: the conflicts
    // among the set alone are not looked at.
    bool wouldConflict(std::uint32_t kHz) const;
    void add(std::uint32_t kHz);

private:
    struct Pair {
        std::int64_t sum;
        std::uint32_t a; // indices in m_khz
        std::uint32_t b;
    };

    bool twoCarrier(std::int64_t r, std::int64_t m1, std::int64_t m2, std::int64_t d) const;
    bool threeCarrier(std::int64_t r) const;
    bool threeCarrierIn(const std::vector<Pair> &pairs, std::int64_t r, std::uint32_t a) const;
    // Carriers within [low, high], and of them those on the frequency f.
    std::int64_t within(std::int64_t low, std::int64_t high) const;
    std::int64_t withinOn(std::int64_t low, std::int64_t high, std::int64_t f) const;

    FrequencyRules m_rules;
    std::vector<std::int64_t> m_khz;    // in the order added
    std::vector<std::int64_t> m_sorted; // the same, ascending
    // Sums of two carriers, ascending: of the first carriers, and of pairs with a later one.
    std::vector<Pair> m_firstPairs;
    std::vector<Pair> m_laterPairs;
};

} // namespace ktl
