// Where the intermodulation products of a set of carriers fall, as counts in bins over a band:
// what a spectrum draws as the density of products under its axis. Third order: 2·f1 − f2 and
// f1 + f2 − f3; fifth order: 3·f1 − 2·f2. Standard C++ only.
#pragma once

#include "frequency_range.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ktl {

struct IntermodBins {
    std::uint32_t lowKhz = 0; // bin i holds [lowKhz + i·binKhz, lowKhz + (i + 1)·binKhz)
    std::uint32_t binKhz = 1;
    std::uint32_t highKhz = 0; // products above this are not counted, even in the last bin
    std::vector<std::uint64_t> third;
    std::vector<std::uint64_t> fifth;
};

// The products of the carriers' distinct frequencies that lie in the band (both ends included),
// counted the way the frequency check forms them: 2·f1 − f2 and 3·f1 − 2·f2 for every ordered
// pair of different frequencies, f1 + f2 − f3 for every pair {f1, f2} and every third frequency
// f3 apart from both. The triples are never formed one by one: the pair sums are counted once
// and each carrier is subtracted from them bin by bin, so the work grows as n² plus n times the
// number of bins. Exact as long as the pair sums that can land in the band span at most
// kMaxIntermodSumSpanKhz; wider spans (carriers thousands of MHz apart) are counted at a coarser
// step. A binKhz of 0 is taken as 1.
IntermodBins intermodProducts(std::span<const std::uint32_t> carriersKhz, FrequencyRange band,
                              std::uint32_t binKhz);

inline constexpr std::uint64_t kMaxIntermodSumSpanKhz = std::uint64_t{1} << 22;

} // namespace ktl
