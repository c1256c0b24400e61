// What simulated units keep between processes, by uuid, and its text form: a line-based file
// that survives any bytes in names and keys, and that tells a complete file from a cut one.
#pragma once

#include "unit_settings.h"

#include <map>
#include <string>
#include <string_view>

namespace ktl {

// Each unit's complete settings, serial and tuning range included, by uuid.
using SimulationState = std::map<std::string, UnitSettings>;

struct ParsedSimulationState {
    SimulationState state;
    std::string problem; // empty when state holds the whole text; else "line N: why"
};

std::string formatSimulationState(const SimulationState &state);
// Only text that formatSimulationState could have written is accepted, up to a carriage return
// before each line break.
ParsedSimulationState parseSimulationState(std::string_view text);

} // namespace ktl
