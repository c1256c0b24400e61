// Where simulated units keep their settings between processes: the file that
// KTL_SIMULATION_STATE names. A file that cannot be read is reported and never written over, so
// that nothing the user keeps there is lost.
#pragma once

#include "setting_options.h"
#include "simulated_unit_profile.h"
#include "simulation_state.h"
#include "state_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

class SimulationStateStore {
public:
    static constexpr const char *kVariable = "KTL_SIMULATION_STATE";

    // None when the variable is absent or empty.
    static std::optional<SimulationStateStore> fromEnvironment();

    explicit SimulationStateStore(std::filesystem::path path) : m_file(std::move(path)) {}

    // Gives each unit of the rig that the file holds (same uuid and serial) the settings kept for
    // it; why the file cannot be used, or empty. A missing or empty file holds no unit.
    std::string restore(std::vector<SimulatedUnitProfile> &rig,
                        const SettingOptions &options) const;
    // Puts one unit's settings into the file and leaves every other unit's entry as the file
    // holds it now, also when another process has changed it meanwhile; why that failed, or
    // empty. A failure leaves the file as it was.
    std::string keep(const std::string &uuid, const UnitSettings &settings) const;

private:
    ParsedSimulationState load() const;
    std::string problem(const std::string &why) const;

    StateFile m_file;
};

} // namespace ktl
