// Places carriers that must move on clean grid frequencies, each within its own range, beside
// carriers that stay: greedy first, then a bounded local search for the ones left over.
#pragma once

#include "frequency_range.h"

#include "frequency_check.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ktl {

struct MovableCarrier {
    std::uint32_t oldKhz = 0; // a new frequency near it is preferred
    std::uint32_t lowKhz = 0;
    std::uint32_t highKhz = 0;
    std::uint32_t stepKhz = 25; // > 0; new frequencies are multiples of it
};

// By carrier, its new frequency, or none where no clean one was found. The carriers placed are
// clean with each other and with the fixed ones (which may conflict among themselves). The same
// question always gets the same answer: the work is bounded by a count of grid updates, and the
// search's random choices are seeded from the question. No carrier is placed inside an excluded
// range.
std::vector<std::optional<std::uint32_t>>
placeCarriers(const std::vector<MovableCarrier> &carriers,
              const std::vector<std::uint32_t> &fixedKhz, const FrequencyRules &rules,
              std::uint64_t workBudget, const std::vector<FrequencyRange> &excluded = {});

} // namespace ktl
