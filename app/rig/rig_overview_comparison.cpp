/*
 * Turns the outcome of a rig comparison into what the overview's rows display, and predicts a
 * unit's settings after a write so that the same comparison can be made for that state.
 * showRigComparison takes the comparisons one by one: an absent unit's appends a row, any other
 * updates the connected row with the same uuid. The connected rows, with their unwritten flags,
 * must therefore be in place before the call. The verdict from rigStateText is a first one, which
 * an unusable entry or a match that a pending write would end then replaces.
 */
#include "rig_overview_comparison.h"

#include <algorithm>

namespace ktl {

std::string rigStateText(const RigUnitComparison &comparison)
{
    if (comparison.state != RigUnitState::Differs)
        return rigUnitStateText(comparison.state);
    // Problems count as settings too: two changes and one problem give 3 and the plural, a lone
    // problem gives 1 and the singular.
    const std::size_t count = comparison.changes.size() + comparison.problems.size();
    return std::string(rigUnitStateText(comparison.state)) + ": " + std::to_string(count) +
           (count == 1 ? " setting" : " settings");
}

namespace {

// The entry left out of the rig that names the unit: by serial first, as entries are paired.
const UnusableRigEntry *unusableEntryOf(const RigFile &rig, const UnitInfo *unit,
                                        const std::string &uuid)
{
    const std::optional<std::uint32_t> serial =
        unit && unit->settings ? std::optional(unit->settings->serial) : std::nullopt;
    // Two passes, so that a serial match late in the list wins over a uuid match near its start.
    // The check on serial itself matters because two empty optionals compare equal: without it, a
    // unit with unread settings would match an entry whose serial could not be read.
    for (const UnusableRigEntry &entry : rig.unusable)
        if (serial && entry.serial == serial)
            return &entry;
    for (const UnusableRigEntry &entry : rig.unusable)
        if (!entry.uuid.empty() && entry.uuid == uuid)
            return &entry;
    return nullptr;
}

} // namespace

void showRigComparison(std::vector<RigRow> &rows, const RigFile &rig,
                       const std::vector<RigUnitComparison> &comparisons,
                       const std::vector<const UnitInfo *> &units,
                       const std::vector<RigUnitComparison> &after)
{
    const std::vector<RigEntry> &entries = rig.entries;
    for (const RigUnitComparison &comparison : comparisons) {
        std::vector<std::string> details;
        for (const SettingChange &change : comparison.changes)
            details.push_back(changeText(change));
        for (const ReviewWarning &problem : comparison.problems)
            details.push_back(problem.setting + ": " + problem.text);

        if (comparison.state == RigUnitState::NotConnected) {
            RigRow row;
            row.connected = false;
            row.uuid = comparison.uuid;
            row.name = comparison.name.empty() ? comparison.uuid : comparison.name;
            // Numbers the comparison or the entry lacks become 0 in the row.
            row.serial = comparison.serial.value_or(0);
            if (comparison.position && *comparison.position <= entries.size()) {
                const RigEntry &entry = entries[*comparison.position - 1];
                row.frequencyMin = entry.frequencyMin.value_or(0);
                row.frequencyMax = entry.frequencyMax.value_or(0);
                row.channelCount = entry.channelCount.value_or(0);
            }
            row.rigState = rigStateText(comparison);
            rows.push_back(std::move(row));
            continue;
        }
        // Searched afresh for each comparison, since the push_back above may move the rows and end
        // earlier iterators. The connected test keeps the rows appended for absent units out of
        // the search.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const RigRow &r) {
            return r.connected && r.uuid == comparison.uuid;
        });
        if (row == rows.end())
            continue;
        row->rigState = rigStateText(comparison);
        row->rigDetails = std::move(details);
        row->rigDiffers = comparison.state == RigUnitState::Differs;
        if (comparison.state == RigUnitState::NotInRig) {
            const auto unit = std::find_if(units.begin(), units.end(), [&](const UnitInfo *u) {
                return u->uuid == comparison.uuid;
            });
            if (const UnusableRigEntry *entry =
                    unusableEntryOf(rig, unit == units.end() ? nullptr : *unit, comparison.uuid)) {
                // Replaces the "not in the rig" verdict: the file does name this unit, and the
                // details now give the reasons its entry was left out.
                row->rigState = "rig entry " + std::to_string(entry->position) + " unusable";
                row->rigDetails = entry->problems;
                row->rigDiffers = true;
                row->rigEntryUnusable = true;
            }
        }
        // The match is the unit's as it is; the edits a write would send may end it.
        const auto afterWrite =
            std::find_if(after.begin(), after.end(), [&](const RigUnitComparison &c) {
                return c.state != RigUnitState::NotConnected && c.uuid == comparison.uuid;
            });
        // Only a current match is overridden; a unit that already differs keeps its list of
        // present differences.
        if (comparison.state == RigUnitState::Matches && row->unwritten &&
            afterWrite != after.end() && afterWrite->state != RigUnitState::Matches) {
            row->rigState = "matches until written";
            row->rigDetails.clear();
            for (const SettingChange &change : afterWrite->changes)
                row->rigDetails.push_back("after the write: " + changeText(change));
            row->rigDiffers = true;
        }
    }
}

UnitInfo unitAfterWrite(const UnitInfo &unit, const WorkingSettings &working,
                        const std::optional<std::string> &rename)
{
    UnitInfo after = unit;
    // Without settings there is nothing to predict, so the unit comes back as it is and the rename
    // is not applied.
    if (!unit.settings)
        return after;
    const UnitSettings &held = *unit.settings;
    UnitSettings written = working.toUnitSettings();
    // Only a unit reports these; channels past either count keep what the unit holds.
    written.serial = held.serial;
    written.frequencyMin = held.frequencyMin;
    written.frequencyMax = held.frequencyMax;
    // Starting from the held channels fixes the count. With 4 held and 10 in the working copy, the
    // first 4 are taken from the copy; with 12 held, the last 2 stay as they were.
    written.channels = held.channels;
    for (std::size_t i = 0; i < std::min(held.channels.size(), working.channels.size()); ++i)
        written.channels[i] = working.channels[i];
    written.name = rename.value_or(held.name);
    if (!working.chargeSet)
        written.charge = held.charge;
    after.settings = std::move(written);
    return after;
}

} // namespace ktl
