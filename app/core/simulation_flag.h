// Whether the device library is started in simulation: only the environment decides, once.
#pragma once

namespace ktl {

inline constexpr const char kSimulateVariable[] = "KTL_SIMULATE";

// True exactly for the text "1"; absent, empty or anything else ("true", "01", " 1") is false.
bool simulationFlagFrom(const char *value);

// simulationFlagFrom(KTL_SIMULATE), read on first use and kept for the rest of the run.
bool simulationFlag();

} // namespace ktl
