/*
 * Writes the outcome of a rig comparison into the overview's rows. Connected units are found by
 * uuid and updated in place, while entries without a connected unit are appended as new rows.
 * Texts for both kinds come from rigStateText.
 */
#include "rig_overview_comparison.h"

#include <algorithm>

namespace ktl {

std::string rigStateText(const RigUnitComparison &comparison)
{
    if (comparison.state != RigUnitState::Differs)
        return rigUnitStateText(comparison.state);
    // Values the unit cannot take count as differences too: two changes and one problem give
    // "differs: 3 settings".
    const std::size_t count = comparison.changes.size() + comparison.problems.size();
    return std::string(rigUnitStateText(comparison.state)) + ": " + std::to_string(count) +
           (count == 1 ? " setting" : " settings");
}

void showRigComparison(std::vector<RigRow> &rows, const std::vector<RigEntry> &entries,
                       const std::vector<RigUnitComparison> &comparisons)
{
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
            row.serial = comparison.serial.value_or(0);
            if (comparison.position && *comparison.position <= entries.size()) {
                const RigEntry &entry = entries[*comparison.position - 1];
                // Facts the file left out show as 0 in the row.
                row.frequencyMin = entry.frequencyMin.value_or(0);
                row.frequencyMax = entry.frequencyMax.value_or(0);
                row.channelCount = entry.channelCount.value_or(0);
            }
            row.rigState = rigStateText(comparison);
            rows.push_back(std::move(row));
            continue;
        }
        // Only connected rows qualify, so a row appended earlier in this loop is never picked. The
        // search is repeated for each comparison, because appending may move the rows and
        // invalidate older iterators.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const RigRow &r) {
            return r.connected && r.uuid == comparison.uuid;
        });
        if (row == rows.end())
            continue;
        row->rigState = rigStateText(comparison);
        row->rigDetails = std::move(details);
        row->rigDiffers = comparison.state == RigUnitState::Differs;
    }
}

} // namespace ktl
