/*
 * Assigns units to entries in two passes, by serial and then by uuid, and turns the pairs that can
 * be written into a plan. The pairings only point into the caller's entries and units, which must
 * stay alive and unmoved while the pairs are used. rigPlan uses them at once and drops every pair
 * that lacks an entry, a unit or settings.
 */
#include "rig_match.h"

#include "preset_mapping.h"
#include "strict_preset_values.h"

#include <algorithm>
#include <set>

namespace ktl {

std::vector<RigPairing> pairRig(const std::vector<RigEntry> &entries,
                                const std::vector<const UnitInfo *> &units)
{
    std::vector<RigPairing> pairs;
    std::set<const UnitInfo *> taken;
    // Gives the first free match in the order of units and marks it taken; a miss changes nothing.
    const auto claim = [&](const auto &matches) -> const UnitInfo * {
        const auto found = std::find_if(units.begin(), units.end(), [&](const UnitInfo *u) {
            return !taken.count(u) && matches(*u);
        });
        if (found == units.end())
            return nullptr;
        taken.insert(*found);
        return *found;
    };
    // Serial numbers first, for every entry, so that an entry matched by uuid never takes a
    // unit that a later entry names by its serial.
    for (const RigEntry &entry : entries)
        pairs.push_back({&entry, claim([&](const UnitInfo &u) {
                             return u.settings && u.settings->serial == entry.serial;
                         })});
    // Every pair still has an entry here, as units without one are added afterwards. If a unit has
    // the first entry's uuid but the second's serial, the second already holds it and the first
    // stays alone.
    for (RigPairing &pair : pairs)
        if (!pair.unit)
            pair.unit = claim([&](const UnitInfo &u) { return u.uuid == pair.entry->uuid; });
    for (const UnitInfo *u : units)
        if (!taken.count(u))
            pairs.push_back({nullptr, u});
    return pairs;
}

WorkingSettings plannedSettings(const RigEntry &entry, const UnitSettings &unit, bool showRfMode)
{
    WorkingSettings working = WorkingSettings::fromUnitSettings(unit, showRfMode);
    applyPresetValues(working, entry.ktl);
    applyChannelsPastPresetLimit(working, entry.ktl);
    return working;
}

RigPlan rigPlan(const std::vector<RigEntry> &entries, const std::vector<const UnitInfo *> &units,
                bool showRfMode)
{
    RigPlan plan;
    for (const RigPairing &pair : pairRig(entries, units)) {
        if (!pair.entry || !pair.unit || !pair.unit->settings)
            continue;
        const UnitSettings &unit = *pair.unit->settings;
        // An entry without a name leaves the unit's as it is.
        plan.units.push_back({pair.unit->uuid, plannedSettings(*pair.entry, unit, showRfMode),
                              pair.entry->name.empty() ? unit.name : pair.entry->name});
    }
    return plan;
}

} // namespace ktl
