/*
 * Reads one environment variable into a static, so later changes to the environment have no
 * effect.
 */
#include "simulation_flag.h"

#include <cstdlib>
#include <cstring>

namespace ktl {

bool simulationFlagFrom(const char *value) { return value && std::strcmp(value, "1") == 0; }

bool simulationFlag()
{
    static const bool flag = simulationFlagFrom(std::getenv(kSimulateVariable));
    return flag;
}

} // namespace ktl
