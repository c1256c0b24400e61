// A simulated unit as it is plugged in: where it hangs, what it reports and what it holds.
#pragma once

#include "unit_settings.h"

#include <string>

namespace ktl {

struct SimulatedUnitProfile {
    std::string uuid;
    std::string port;
    std::string version;
    UnitSettings settings; // what the unit holds; reported once it has been read
};

} // namespace ktl
