// The units a simulating library connects: how many (KTL_SIMULATE_UNITS, two by default) and what
// each holds. The first two are always the default pair; further units vary in name, serial,
// version, tuning range, channel count and frequencies, the same on every run.
#pragma once

#include "simulated_unit_profile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ktl {

inline constexpr const char *kSimulatedUnitsVariable = "KTL_SIMULATE_UNITS";
inline constexpr std::int32_t kDefaultSimulatedUnits = 2;
inline constexpr std::int32_t kMaxSimulatedUnits = 64;

// The number of units asked for, or why the request cannot be followed.
struct SimulatedUnitCount {
    std::int32_t count = kDefaultSimulatedUnits;
    std::string problem; // empty when count holds
};

// From the variable's text: absent or empty asks for the default; anything but a whole number
// from 1 to kMaxSimulatedUnits is a problem that names the variable and the value.
SimulatedUnitCount simulatedUnitCount(const char *text);
// The same, read from the environment now.
SimulatedUnitCount simulatedUnitCountFromEnvironment();

// count units (limited to 1..kMaxSimulatedUnits), in uuid order.
std::vector<SimulatedUnitProfile> simulatedRig(std::int32_t count);

} // namespace ktl
