/*
 * Sorts a rig's units into those to write, those already matching and those left alone with a
 * reason. The comparison decides which units drop out, and the plan from rigPlan supplies what is
 * sent to the others. The uuid links the two results.
 */
#include "rig_write_selection.h"

#include "flow_texts.h"
#include "rig_match.h"

#include <algorithm>

namespace ktl {

namespace {

std::string problemsText(const std::vector<ReviewWarning> &problems)
{
    std::string text;
    for (const ReviewWarning &problem : problems)
        text += (text.empty() ? "" : "; ") + problem.setting + ": " + problem.text;
    return text;
}

bool contains(const std::vector<std::string> &uuids, const std::string &uuid)
{
    return std::find(uuids.begin(), uuids.end(), uuid) != uuids.end();
}

} // namespace

RigWriteSelection selectRigWrite(const std::vector<RigEntry> &entries,
                                 const std::vector<const UnitInfo *> &units, bool showRfMode)
{
    RigWriteSelection selection;
    selection.comparisons = compareRig(entries, units, showRfMode);
    // Connected units whose entry has values they cannot take; the plan still contains them.
    std::vector<std::string> held;
    for (const RigUnitComparison &unit : selection.comparisons) {
        const std::string name = unit.name.empty() ? unit.uuid : unit.name;
        if (unit.state == RigUnitState::NotConnected) {
            selection.notWritten.push_back(name + ": " + kNotConnected);
        } else if (unit.state == RigUnitState::Differs && !unit.problems.empty()) {
            // Half of an entry is no entry: the unit keeps what it has.
            selection.notWritten.push_back(name + ": not written: " + problemsText(unit.problems));
            held.push_back(unit.uuid);
        } else if (unit.state == RigUnitState::Matches) {
            selection.matching.push_back(unit.uuid);
        }
    }
    // The plan covers every paired unit with known settings, so held and matching ones are taken
    // out here. Units outside the rig never appear in it, having no entry.
    for (RigWriteItem &item : rigPlan(entries, units, showRfMode).units)
        if (!contains(held, item.uuid) && !contains(selection.matching, item.uuid))
            selection.items.push_back(std::move(item));
    return selection;
}

} // namespace ktl
