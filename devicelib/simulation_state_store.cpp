#include "simulation_state_store.h"

#include "write_rules.h"

namespace ktl {

std::optional<SimulationStateStore> SimulationStateStore::fromEnvironment()
{
    std::filesystem::path path = StateFile::pathFromEnvironment(kVariable);
    if (path.empty())
        return std::nullopt;
    return SimulationStateStore(std::move(path));
}

std::string SimulationStateStore::restore(std::vector<SimulatedUnitProfile> &rig,
                                          const SettingOptions &options) const
{
    const ParsedSimulationState kept = load();
    if (!kept.problem.empty())
        return kept.problem;
    for (SimulatedUnitProfile &unit : rig) {
        const auto found = kept.state.find(unit.uuid);
        // Another unit under the same uuid (a test's) keeps its settings for itself.
        if (found == kept.state.end() || found->second.serial != unit.settings.serial)
            continue;
        // What the unit would refuse to be written it cannot hold either.
        const std::vector<std::string> refusals =
            checkWrite(unit.settings, found->second, false, false, options);
        if (!refusals.empty()) {
            std::string reasons;
            for (const std::string &reason : refusals)
                reasons += (reasons.empty() ? "" : ", ") + reason;
            return problem("the settings kept for " + unit.uuid + " are not acceptable (" +
                           reasons + "); it is left as it is");
        }
        unit.settings = applyWrite(unit.settings, found->second, false, false);
    }
    return {};
}

std::string SimulationStateStore::keep(const std::string &uuid, const UnitSettings &settings) const
{
    const StateFile::Lock lock(m_file);
    if (!lock.problem().empty())
        return problem("the settings could not be kept: " + lock.problem());
    // Read again under the lock: other processes may have kept other units since the start.
    ParsedSimulationState kept = load();
    if (!kept.problem.empty())
        return kept.problem + "; the settings were not kept";
    kept.state[uuid] = settings;
    const std::string failure = m_file.replace(formatSimulationState(kept.state));
    if (!failure.empty())
        return problem("the settings could not be kept: " + failure);
    return {};
}

ParsedSimulationState SimulationStateStore::load() const
{
    const StateFile::Contents contents = m_file.read();
    if (!contents.problem.empty())
        return {{}, problem("it cannot be read (" + contents.problem + "); it is left as it is")};
    // An empty file is what a script gets from mktemp: nothing has been kept in it yet.
    if (contents.text.empty())
        return {};
    ParsedSimulationState parsed = parseSimulationState(contents.text);
    if (!parsed.problem.empty())
        parsed.problem = problem("it is not a simulation state file (" + parsed.problem +
                                 "); it is left as it is");
    return parsed;
}

std::string SimulationStateStore::problem(const std::string &why) const
{
    return std::string(kVariable) + " names " + m_file.shownPath() + ", but " + why;
}

} // namespace ktl
