/*
 * Plays connected units in memory. Calls change the state at once or hand a step to the scheduler,
 * and steps report what happened by appending events. A step for one unit carries its uuid and
 * connection number and looks the unit up again when it runs, since the unit may have been
 * unplugged meanwhile. A write is checked first, marks its unit busy, and is applied by a later
 * step. Nothing here takes a lock, so calls and steps must not overlap.
 */
#include "device_simulation.h"

#include "factory_settings.h"
#include "write_rules.h"

#include <utility>

namespace ktl {

namespace {

std::string detailsOf(const SimulatedUnitProfile &profile)
{
    const UnitSettings &s = profile.settings;
    return "Simulated KTL, serial " + std::to_string(s.serial) + ", " +
           std::to_string(s.channels.size()) + " channels, " + formatMhz(s.frequencyMin) + "–" +
           formatMhz(s.frequencyMax) + " MHz";
}

const char *const kWriteInProgress = "A write to this unit is still being carried out";

} // namespace

DeviceSimulation::DeviceSimulation(Scheduler scheduler)
    : m_schedule(std::move(scheduler)), m_options(settingOptions())
{
}

// The connection and write counters run on, so a step left over from before the reset cannot match
// a unit connected after it.
void DeviceSimulation::reset()
{
    m_units.clear();
    m_scripts.clear();
    m_store.reset();
    m_simulating = false;
}

void DeviceSimulation::start(bool simulate, std::vector<SimulatedUnitProfile> rig,
                             std::optional<SimulationStateStore> store)
{
    // Once started, further calls change nothing until reset(). A call with simulate false leaves
    // no trace, so a later one can still start the rig.
    if (!simulate || m_simulating)
        return;
    m_simulating = true;
    m_store = std::move(store);
    m_schedule(1, [rig = std::move(rig)](DeviceSimulation &simulation, Events &events) {
        for (const SimulatedUnitProfile &profile : rig)
            simulation.connect(profile, events);
    });
}

void DeviceSimulation::connect(const SimulatedUnitProfile &profile, Events &events)
{
    // The old connection is reported as ended before the new one is announced.
    if (m_units.count(profile.uuid))
        disconnect(profile.uuid, "Plugged in again", events);
    Unit unit;
    unit.profile = profile;
    // A fresh number per connection tells a replugged unit from its former self: a version step
    // made for connection 1 finds nothing once the same uuid is back as connection 2.
    unit.connection = m_nextConnection++;
    m_units[profile.uuid] = unit;
    events.push_back(ConnectedEvent{profile.uuid, profile.port});

    const std::string uuid = profile.uuid;
    const std::uint64_t connection = unit.connection;
    // Until these two steps have run, listUnits() gives the unit without its version and settings.
    m_schedule(1, [uuid, connection](DeviceSimulation &simulation, Events &later) {
        if (Unit *found = simulation.find(uuid, connection)) {
            found->versionKnown = true;
            later.push_back(VersionEvent{uuid, found->profile.version});
        }
    });
    m_schedule(2, [uuid, connection](DeviceSimulation &simulation, Events &later) {
        if (Unit *found = simulation.find(uuid, connection)) {
            found->settingsRead = true;
            later.push_back(SettingsEvent{uuid, found->profile.settings});
        }
    });
}

// Scripts for the uuid are kept, so a failure or refusal set earlier still meets the unit when it
// is plugged in again. An unknown uuid gives no event.
void DeviceSimulation::disconnect(const std::string &uuid, const std::string &reason,
                                  Events &events)
{
    // Work scheduled for this connection finds the unit gone and does nothing.
    if (m_units.erase(uuid))
        events.push_back(DisconnectedEvent{uuid, reason});
}

// Reports the settings as they are when the step runs, so a write that finishes in between is
// included. An unknown uuid is ignored.
void DeviceSimulation::readSettings(const std::string &uuid)
{
    const auto found = m_units.find(uuid);
    if (found == m_units.end())
        return;
    const std::uint64_t connection = found->second.connection;
    m_schedule(1, [uuid, connection](DeviceSimulation &simulation, Events &events) {
        if (Unit *unit = simulation.find(uuid, connection)) {
            unit->settingsRead = true;
            events.push_back(SettingsEvent{uuid, unit->profile.settings});
        }
    });
}

std::vector<UnitInfo> DeviceSimulation::listUnits() const
{
    std::vector<UnitInfo> units;
    for (const auto &[uuid, unit] : m_units) {
        UnitInfo info;
        info.uuid = uuid;
        info.port = unit.profile.port;
        if (unit.versionKnown)
            info.version = unit.profile.version;
        if (unit.settingsRead)
            info.settings = unit.profile.settings;
        info.details = detailsOf(unit.profile);
        units.push_back(std::move(info));
    }
    return units;
}

// An empty result means the write has begun, not that it succeeded; the outcome follows from
// finishWrite().
std::vector<std::string> DeviceSimulation::writeUnit(const WriteUnitArgs &args)
{
    std::vector<std::string> reasons;
    const auto found = m_units.find(args.uuid);
    if (found == m_units.end())
        reasons.push_back("No KTL with the id " + args.uuid + " is connected");
    else if (!found->second.settingsRead)
        // The application writes only what it could compare with the unit's own settings.
        reasons.push_back("The settings of this unit have not been read yet");
    else if (found->second.pendingWrite != 0)
        reasons.push_back(kWriteInProgress);
    else
        reasons = checkWrite(found->second.profile.settings, args.settings, args.keepName,
                             args.keepCharge, m_options);
    addScriptedRefusal(args.uuid, reasons);
    // No reasons also means that the unit was found, so the iterator is valid here.
    if (reasons.empty())
        beginWrite(found->second, args.settings, args.keepName, args.keepCharge);
    return reasons;
}

std::vector<UnitCheckResult> DeviceSimulation::writeAll(const WriteAllArgs &args)
{
    // Every unit keeps its own name: one name written to all units would make them
    // indistinguishable. A unit whose settings have not been reported yet is written too; the
    // application waits for every connected unit after a write to all.
    std::vector<UnitCheckResult> refusals;
    // All units are checked before any write begins: with three units and the second one busy,
    // none of the three is written.
    for (auto &[uuid, unit] : m_units) {
        std::vector<std::string> problems;
        if (unit.pendingWrite != 0)
            problems.push_back(kWriteInProgress);
        else
            problems =
                checkWrite(unit.profile.settings, args.settings, true, args.keepCharge, m_options);
        addScriptedRefusal(uuid, problems);
        if (!problems.empty())
            refusals.push_back({uuid, unit.profile.settings.name, std::move(problems)});
    }
    if (refusals.empty())
        for (auto &[uuid, unit] : m_units)
            beginWrite(unit, args.settings, true, args.keepCharge);
    return refusals;
}

// The uuid need not be connected yet. The message waits until a write begins, so a refused write
// does not use it up.
void DeviceSimulation::failNextWrite(const std::string &uuid, const std::string &message)
{
    m_scripts[uuid].failure = message;
}

void DeviceSimulation::refuseNextWrite(const std::string &uuid, const std::string &reason)
{
    m_scripts[uuid].refusal = reason;
}

void DeviceSimulation::dropNextConfirmation(const std::string &uuid)
{
    m_scripts[uuid].dropConfirmation = true;
}

DeviceSimulation::Unit *DeviceSimulation::find(const std::string &uuid, std::uint64_t connection)
{
    const auto found = m_units.find(uuid);
    return found != m_units.end() && found->second.connection == connection ? &found->second
                                                                            : nullptr;
}

void DeviceSimulation::addScriptedRefusal(const std::string &uuid,
                                          std::vector<std::string> &reasons)
{
    const auto found = m_scripts.find(uuid);
    if (found == m_scripts.end() || !found->second.refusal)
        return;
    // Spent on one attempt, even one that already had other reasons to be refused.
    reasons.push_back(*found->second.refusal);
    found->second.refusal.reset();
}

void DeviceSimulation::beginWrite(Unit &unit, const UnitSettings &wanted, bool keepName,
                                  bool keepCharge)
{
    Write write{unit.profile.uuid, unit.connection, m_nextWrite++, wanted,
                keepName,          keepCharge,      std::nullopt,  false};
    Scripts &scripts = m_scripts[unit.profile.uuid];
    // Moving the scripted outcome into this write leaves the next one to run normally.
    write.failure = std::exchange(scripts.failure, std::nullopt);
    write.dropConfirmation = std::exchange(scripts.dropConfirmation, false);
    // Marks the unit busy; 0 stands for no write under way.
    unit.pendingWrite = write.id;
    m_schedule(1, [write = std::move(write)](DeviceSimulation &simulation, Events &events) {
        simulation.finishWrite(write, events);
    });
}

void DeviceSimulation::finishWrite(const Write &write, Events &events)
{
    Unit *unit = find(write.uuid, write.connection);
    if (!unit || unit->pendingWrite != write.id)
        return;
    // Cleared before the outcome is decided, so the unit accepts another write after a failure
    // too.
    unit->pendingWrite = 0;
    if (write.failure) {
        events.push_back(WriteFinishedEvent{write.uuid, false, *write.failure});
        return;
    }
    // Built as a copy, so the unit keeps its old settings if the store reports a problem below.
    UnitSettings stored =
        applyWrite(unit->profile.settings, write.wanted, write.keepName, write.keepCharge);
    // Only a write the unit confirms is kept for later processes. One that cannot be kept fails
    // as a whole, so that the unit and the file never tell two stories.
    if (m_store && !write.dropConfirmation) {
        const std::string problem = m_store->keep(write.uuid, stored);
        if (!problem.empty()) {
            events.push_back(WriteFinishedEvent{write.uuid, false, problem});
            return;
        }
    }
    // With the confirmation dropped, the unit still takes the new settings, but no event tells of
    // it and the store keeps what it had.
    unit->profile.settings = std::move(stored);
    if (!write.dropConfirmation)
        events.push_back(WriteFinishedEvent{write.uuid, true, ""});
}

} // namespace ktl
