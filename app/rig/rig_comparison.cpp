/*
 * Pairs the rig's entries with the connected units and turns each pair into one comparison row.
 * For an entry with a unit whose settings are read, the row lists what a write would change and,
 * apart from that, the problems a write would not settle; either kind makes it differ. Pairs
 * without an entry become rows without a position, and rigMatches relies on that to tell whether
 * the rig holds any entry at all.
 */
#include "rig_comparison.h"

#include "field_checks.h"
#include "mhz_text.h"
#include "rig_match.h"

#include <algorithm>

namespace ktl {

namespace {

std::string rangeText(std::uint32_t minimum, std::uint32_t maximum)
{
    return formatMhz(minimum).toStdString() + "–" + formatMhz(maximum).toStdString() + " MHz";
}

// The model facts the entry was saved with, where the unit reports others. A unit paired by its
// uuid whose serial number is not the entry's may be another unit on the same identity: it is
// named, never taken for the entry's unit.
void addModelProblems(std::vector<ReviewWarning> &problems, const RigEntry &entry,
                      const UnitSettings &unit)
{
    if (entry.serial != unit.serial)
        problems.push_back({"Serial number", std::to_string(entry.serial) +
                                                 " in the rig, the unit has " +
                                                 std::to_string(unit.serial)});
    // An entry that gives no channel count makes no claim about it, so nothing is compared.
    if (entry.channelCount && *entry.channelCount != unit.channels.size())
        problems.push_back({"Channels", std::to_string(*entry.channelCount) +
                                            " in the rig, the unit has " +
                                            std::to_string(unit.channels.size())});
    // A limit the entry lacks is filled in from the unit and so cannot differ. With only a minimum
    // of 470000 given and a unit of 518000–584000, the text reads 470.000–584.000 MHz in the rig.
    const std::uint32_t minimum = entry.frequencyMin.value_or(unit.frequencyMin);
    const std::uint32_t maximum = entry.frequencyMax.value_or(unit.frequencyMax);
    if (minimum != unit.frequencyMin || maximum != unit.frequencyMax)
        problems.push_back({"Tuning range", rangeText(minimum, maximum) + " in the rig, " +
                                                rangeText(unit.frequencyMin, unit.frequencyMax) +
                                                " on the unit"});
}

// "Channel 1: 400.000 MHz is outside …" as its channel and the problem.
void addRefusedChannels(std::vector<ReviewWarning> &problems, const WorkingSettings &working,
                        const UnitSettings &unit)
{
    for (const std::string &problem : channelProblemsFor(working, unit)) {
        // Splits at the first ": " only, so later colons stay in the message. For "Channel 1:
        // 400.000 MHz is outside …" the colon is at 9: the first 9 characters are the caption and
        // the message starts at 11.
        const std::size_t colon = problem.find(": ");
        if (colon == std::string::npos)
            problems.push_back({"Channels", problem});
        else
            problems.push_back({problem.substr(0, colon), problem.substr(colon + 2)});
    }
}

RigUnitComparison compareEntry(const RigEntry &entry, const UnitInfo *unit, bool showRfMode)
{
    // Filled by position, so the order of the members in RigUnitComparison matters here. The state
    // starts as Matches and is only ever changed to a worse one below.
    RigUnitComparison result{RigUnitState::Matches, entry.position, entry.uuid, entry.name,
                             entry.serial};
    if (!unit) {
        result.state = RigUnitState::NotConnected;
        return result;
    }
    // From here on the row carries the connected unit's uuid, even where the entry's is another;
    // the serial number stays the entry's.
    result.uuid = unit->uuid;
    if (result.name.empty() && unit->settings)
        result.name = unit->settings->name;
    // Without settings there is nothing to compare with, so the row cannot claim a match.
    if (!unit->settings) {
        result.state = RigUnitState::Differs;
        result.problems.push_back({"Settings", "not read yet"});
        return result;
    }
    const UnitSettings &settings = *unit->settings;
    // The entry is laid over the unit's present settings first; both the changes and the refused
    // channels are worked out from that same plan, so they describe one and the same write.
    const WorkingSettings working = plannedSettings(entry, settings, showRfMode);
    result.changes = changesOnUnit(settings, working,
                                   entry.name.empty() ? std::nullopt : std::optional(entry.name));
    addModelProblems(result.problems, entry, settings);
    addRefusedChannels(result.problems, working, settings);
    if (!result.changes.empty() || !result.problems.empty())
        result.state = RigUnitState::Differs;
    return result;
}

} // namespace

const char *rigUnitStateText(RigUnitState state)
{
    switch (state) {
    case RigUnitState::Matches:
        return "matches";
    case RigUnitState::Differs:
        return "differs";
    case RigUnitState::NotConnected:
        return "not connected";
    case RigUnitState::NotInRig:
        return "not in the rig";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so that a
    // compiler can warn when a new state is not handled.
    return "";
}

std::vector<RigUnitComparison> compareRig(const std::vector<RigEntry> &entries,
                                          const std::vector<const UnitInfo *> &units,
                                          bool showRfMode)
{
    std::vector<RigUnitComparison> comparisons;
    for (const RigPairing &pair : pairRig(entries, units)) {
        if (pair.entry) {
            comparisons.push_back(compareEntry(*pair.entry, pair.unit, showRfMode));
            continue;
        }
        // A pair without an entry must have a unit, which is read here without a check.
        const UnitInfo &unit = *pair.unit;
        RigUnitComparison extra{RigUnitState::NotInRig, std::nullopt, unit.uuid};
        if (unit.settings) {
            extra.name = unit.settings->name;
            extra.serial = unit.settings->serial;
        }
        comparisons.push_back(std::move(extra));
    }
    return comparisons;
}

bool rigMatches(const std::vector<RigUnitComparison> &comparisons)
{
    // A rig of no unit holds nothing that the units could match.
    if (std::none_of(comparisons.begin(), comparisons.end(),
                     [](const RigUnitComparison &c) { return c.position.has_value(); }))
        return false;
    // The check above is needed because all_of is true for an empty list and for one of NotInRig
    // rows only. Past it, a single row that differs or is not connected is enough to fail the rig.
    return std::all_of(comparisons.begin(), comparisons.end(), [](const RigUnitComparison &c) {
        return c.state == RigUnitState::Matches || c.state == RigUnitState::NotInRig;
    });
}

} // namespace ktl
