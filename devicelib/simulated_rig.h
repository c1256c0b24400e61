// The units a simulating library connects: how many (KTL_SIMULATE_UNITS, two by default) and what
// each holds. The first two are always the default pair; further units vary in name, serial,
// version, tuning range, channel count and frequencies, the same on every run.
#pragma once

#include "simulated_unit_profile.h"
#include "simulation_state_store.h"

#include <cstdint>
#include <optional>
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

// The rig a start with simulation connects, as the environment asks for it now: its size, and
// the settings its units kept in earlier processes when KTL_SIMULATION_STATE names a file.
struct SimulatedRigSetup {
    std::vector<SimulatedUnitProfile> units;
    std::optional<SimulationStateStore> store; // where confirmed writes are kept; none: nowhere
    std::string problem;                       // why the rig cannot be built as asked
};
SimulatedRigSetup simulatedRigFromEnvironment();

} // namespace ktl
