// The simulated KTL units and what happens to them: connection, the version and settings reports
// that follow it, the checks of a write and its completion a step later, and the failures that
// tests script. Not thread-safe: the runtime calls it under its state lock, and hands work that
// happens later to the worker through the scheduler, which runs it under the same lock.
#pragma once

#include "codec.h"
#include "setting_options.h"
#include "simulated_unit_profile.h"
#include "simulation_state_store.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

class DeviceSimulation {
public:
    using Events = std::vector<KtlEvent>;
    // Work for later; the events it adds are posted when it has run.
    using Later = std::function<void(DeviceSimulation &, Events &)>;
    // Runs the work `steps` simulation steps from now.
    using Scheduler = std::function<void(int steps, Later)>;

    explicit DeviceSimulation(Scheduler scheduler);

    // Back to no units, no scripts, not started.
    void reset();

    // With simulate, the units of rig connect a step later (once per run), and every write they
    // confirm is kept in store when there is one; without, detection runs and finds nothing.
    void start(bool simulate, std::vector<SimulatedUnitProfile> rig,
               std::optional<SimulationStateStore> store);
    // A unit that is already connected under this uuid is first disconnected (plugged again).
    void connect(const SimulatedUnitProfile &profile, Events &events);
    // Nothing happens for a uuid that is not connected. A write in progress is lost.
    void disconnect(const std::string &uuid, const std::string &reason, Events &events);
    // Reads the unit again and reports its settings a step later; a uuid that is not connected
    // is ignored (the application does not wait for the read).
    void readSettings(const std::string &uuid);
    std::vector<UnitInfo> listUnits() const;

    // Reasons for refusal; when there are none the write is carried out a step later.
    std::vector<std::string> writeUnit(const WriteUnitArgs &args);
    // One result per unit that refuses; when none refuses, every connected unit is written.
    std::vector<UnitCheckResult> writeAll(const WriteAllArgs &args);

    void failNextWrite(const std::string &uuid, const std::string &message);
    void refuseNextWrite(const std::string &uuid, const std::string &reason);
    void dropNextConfirmation(const std::string &uuid);

private:
    struct Unit {
        SimulatedUnitProfile profile;
        std::uint64_t connection = 0; // tells a plugged-again unit from its earlier self
        bool versionKnown = false;
        bool settingsRead = false;
        std::uint64_t pendingWrite = 0; // the write being carried out; 0 when none
    };

    struct Scripts {
        std::optional<std::string> failure;
        std::optional<std::string> refusal;
        bool dropConfirmation = false;
    };

    struct Write {
        std::string uuid;
        std::uint64_t connection = 0;
        std::uint64_t id = 0;
        UnitSettings wanted;
        bool keepName = false;
        bool keepCharge = false;
        std::optional<std::string> failure;
        bool dropConfirmation = false;
    };

    Unit *find(const std::string &uuid, std::uint64_t connection);
    void addScriptedRefusal(const std::string &uuid, std::vector<std::string> &reasons);
    void beginWrite(Unit &unit, const UnitSettings &wanted, bool keepName, bool keepCharge);
    void finishWrite(const Write &write, Events &events);

    Scheduler m_schedule;
    SettingOptions m_options;
    std::map<std::string, Unit> m_units; // ordered by uuid, as the application orders them
    std::map<std::string, Scripts> m_scripts;
    std::optional<SimulationStateStore> m_store;
    std::uint64_t m_nextConnection = 1;
    std::uint64_t m_nextWrite = 1;
    bool m_simulating = false;
};

} // namespace ktl
