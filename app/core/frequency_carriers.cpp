/*
 * Gathers the enabled channels of the units as a flat list of carriers and turns the frequency
 * check of that list into lines of text. One of two functions builds the list, from the working
 * copy or from a plan for each unit, and checkCarriers then merges carriers that may share a
 * frequency, adds other systems and runs the check. Two kinds of index run through this: a
 * position in the list given, and a position among the merged carriers, with shared.carrierOf
 * leading from the first to the second. Results are kept for each listed carrier and, through
 * workingChannel, for each row of the channel table.
 */
#include "frequency_carriers.h"

#include "frequency_list.h"
#include "shared_carriers.h"

#include <algorithm>

namespace ktl {

namespace {

// Appends the enabled channels among the first `count`, or fewer when the list is shorter. A
// disabled channel is skipped without renumbering the rest: with channel 2 off, the third entry is
// still "Bravo ch 3" with index 2. The working channel is set only for values from the working
// copy, which is how a conflict finds its way back to a table row.
void addChannels(std::vector<TunedChannel> &carriers, const std::string &unitUuid,
                 const std::string &unitName, const std::vector<ChannelSettings> &channels,
                 std::size_t count, bool fromWorkingCopy)
{
    const std::string prefix = unitName.empty() ? std::string("ch ") : unitName + " ch ";
    for (std::size_t i = 0; i < std::min(count, channels.size()); ++i) {
        if (!channels[i].channelEnable)
            continue;
        carriers.push_back({channels[i].frequency, prefix + std::to_string(i + 1), unitUuid, i,
                            fromWorkingCopy ? std::optional(i) : std::nullopt});
    }
}

bool isEdited(const std::vector<const UnitInfo *> &edited, const UnitInfo *unit)
{
    // Compares addresses, not uuids, so both pointers must come from the same roster's units.
    return std::find(edited.begin(), edited.end(), unit) != edited.end();
}

// What each row of the channel table shows. A working channel on one carrier (one unit edited,
// or several that share their frequencies) shows that carrier's lines. One that stands for
// carriers of their own (each unit's channels separate) names the carrier of each line, and shows
// the nearest few of them all, then how many more there are.
std::vector<std::vector<std::string>>
workingChannelLines(const std::vector<TunedChannel> &carriers, const SharedCarriers &shared,
                    const FrequencyCheck &check,
                    const std::vector<std::vector<std::string>> &carrierLines,
                    const std::vector<std::string> &rangeLines, std::size_t workingChannelCount)
{
    // By working channel: one carrier given for each carrier in the air it stands for.
    std::vector<std::vector<std::size_t>> standsFor(workingChannelCount);
    for (std::size_t i = 0; i < carriers.size(); ++i) {
        const std::optional<std::size_t> channel = carriers[i].workingChannel;
        // Carriers that are a unit's own values have no row in the table, and an index beyond the
        // table would write outside standsFor.
        if (!channel || *channel >= workingChannelCount)
            continue;
        std::vector<std::size_t> &given = standsFor[*channel];
        const auto sameCarrier = [&](std::size_t j) {
            return shared.carrierOf[j] == shared.carrierOf[i];
        };
        // Keeps the first listed carrier for each merged one. If channel 1 of units A, B and C
        // maps to merged carriers 0, 0 and 1, row 1 stands for A's and C's, and B's adds no second
        // set of the same lines.
        if (std::none_of(given.begin(), given.end(), sameCarrier))
            given.push_back(i);
    }

    std::vector<std::vector<std::string>> lines(workingChannelCount);
    for (std::size_t channel = 0; channel < workingChannelCount; ++channel) {
        const std::vector<std::size_t> &given = standsFor[channel];
        if (given.size() == 1) {
            // These lines are indexed by listed carrier and are already complete, with repeats,
            // range and the count of the rest, so they are taken over without a prefix. A row with
            // no carrier, such as a disabled channel, passes through the code below and stays
            // empty.
            lines[channel] = carrierLines[given.front()];
            continue;
        }
        std::uint64_t hidden = 0;
        for (const std::size_t i : given) {
            const std::string prefix = carriers[i].label + ": ";
            if (const std::optional<std::size_t> earlier = shared.repeats[i])
                lines[channel].push_back(
                    prefix + repeatText(carriers[i].channel, carriers[*earlier].channel));
            const std::size_t t = shared.carrierOf[i];
            // Repeats and range lines are added whatever the row's length, but they use up the
            // room left for conflicts below.
            if (!rangeLines[t].empty())
                lines[channel].push_back(prefix + rangeLines[t]);
            std::uint64_t shown = 0;
            for (const Conflict &conflict : check.nearest[t]) {
                // The limit covers the whole row, not one carrier, so carriers listed first fill
                // it first.
                if (lines[channel].size() >= kConflictLinesPerChannel)
                    break;
                lines[channel].push_back(prefix +
                                         conflictText(conflict, shared.kHz, shared.labels));
                ++shown;
            }
            // Counted from the full number of conflicts, not from the nearest few: with 7 found
            // and 2 shown here, 5 go into the row's closing line.
            hidden += check.conflictCounts[t] - shown;
        }
        if (hidden > 0)
            lines[channel].push_back("and " + std::to_string(hidden) + " more");
    }
    return lines;
}

} // namespace

std::vector<TunedChannel> frequencyCarriers(const UnitRoster &roster,
                                            const WorkingSettings &working)
{
    const std::vector<const UnitInfo *> edited = roster.targetUnits();
    const bool editedKnown = std::any_of(edited.begin(), edited.end(),
                                         [](const UnitInfo *u) { return u->settings.has_value(); });
    std::vector<TunedChannel> carriers;
    if (!editedKnown) {
        // Until an edited unit's channel count is known the working copy counts once, whole.
        const UnitInfo *selected = edited.empty() ? nullptr : edited.front();
        // No edited unit has settings in this case, so the loop below skips them all and the
        // working copy is not counted twice. With no unit to edit, the labels are just "ch 1", "ch
        // 2" and so on.
        addChannels(carriers, selected ? selected->uuid : std::string(),
                    selected ? roster.displayName(selected->uuid) : std::string(), working.channels,
                    working.channels.size(), true);
    }
    for (const UnitInfo *unit : roster.sortedUnits()) {
        if (!unit->settings)
            continue;
        const std::string name = roster.displayName(unit->uuid);
        // An edited unit is judged by what the working copy holds for it, limited to its own
        // channel count, and any other unit by the settings it reported. An edited unit without
        // settings adds nothing once another edited unit's are known.
        if (isEdited(edited, unit))
            addChannels(carriers, unit->uuid, name, working.channels,
                        unit->settings->channels.size(), true);
        else
            addChannels(carriers, unit->uuid, name, unit->settings->channels,
                        unit->settings->channels.size(), false);
    }
    return carriers;
}

std::vector<TunedChannel>
plannedFrequencyCarriers(const UnitRoster &roster,
                         const std::map<std::string, const WorkingSettings *> &planned)
{
    std::vector<TunedChannel> carriers;
    for (const UnitInfo *unit : roster.sortedUnits()) {
        if (!unit->settings)
            continue;
        const std::string name = roster.displayName(unit->uuid);
        const auto plan = planned.find(unit->uuid);
        // A unit in the plan contributes its planned channels, limited to its own channel count,
        // and these are the ones tied to table rows. The others stay in the list with their
        // present channels, so that a plan is checked against them too. The plan's pointers must
        // not be null.
        const bool isPlanned = plan != planned.end();
        addChannels(carriers, unit->uuid, name,
                    isPlanned ? plan->second->channels : unit->settings->channels,
                    unit->settings->channels.size(), isPlanned);
    }
    return carriers;
}

FrequencyReport checkCarriers(const std::vector<TunedChannel> &carriers,
                              std::size_t workingChannelCount, const FrequencyRules &rules,
                              const AirContext &air)
{
    SharedCarriers shared = shareCarriers(carriers, rules.separateUnits);
    // Taken before other systems are appended: indices below this belong to the units, and the
    // loops that build lines stop here, so other systems get no lines of their own.
    const std::size_t unitCarriers = shared.kHz.size();
    // Other systems join as carriers of their own after the units', never shared with a channel:
    // a channel on the same frequency conflicts with them.
    for (const std::uint32_t kHz : air.otherKhz) {
        shared.kHz.push_back(kHz);
        shared.labels.emplace_back("other system");
        shared.channels.emplace_back();
    }
    // Must follow the appending above, or conflicts with other systems would be missed. Its
    // results use the same indices as shared.kHz.
    const FrequencyCheck check = checkFrequencies(shared.kHz, rules, {kConflictLinesPerChannel, 0});

    // Each carrier of the units: where it must not be, its conflicts in words, then how many more
    // it has.
    std::vector<std::string> rangeLines(unitCarriers);
    std::vector<std::vector<std::string>> airLines(unitCarriers);
    for (std::size_t t = 0; t < unitCarriers; ++t) {
        // A carrier gets one range line at most, the first that holds: an excluded range, then a
        // TV channel, then a range kept from the scan.
        if (const FrequencyRange *range = rangeHolding(air.excluded, shared.kHz[t]))
            rangeLines[t] = "inside the excluded range " + rangeText(*range);
        else if (const TvChannel *channel = tvChannelHolding(air.tv, shared.kHz[t]))
            rangeLines[t] = "inside " + tvChannelText(*channel);
        else if (const FrequencyRange *kept = rangeHolding(air.scanned, shared.kHz[t]))
            rangeLines[t] =
                "inside " + rangeText(*kept) + ", kept clear of a signal the scan found";
        if (!rangeLines[t].empty())
            airLines[t].push_back(rangeLines[t]);
        for (const Conflict &conflict : check.nearest[t])
            airLines[t].push_back(conflictText(conflict, shared.kHz, shared.labels));
        // nearest may hold fewer conflicts than were counted: 9 counted and 4 listed gives "and 5
        // more".
        if (check.conflictCounts[t] > check.nearest[t].size())
            airLines[t].push_back(
                "and " + std::to_string(check.conflictCounts[t] - check.nearest[t].size()) +
                " more");
    }

    FrequencyReport report;
    report.carrierCount = carriers.size();
    report.carrierConflicts.resize(carriers.size());
    for (std::size_t i = 0; i < carriers.size(); ++i) {
        std::vector<std::string> &own = report.carrierConflicts[i];
        // A repeat belongs to this listed carrier alone, so it is added here. The lines after it
        // are the merged carrier's and are copied to every carrier that shares it.
        if (const std::optional<std::size_t> earlier = shared.repeats[i])
            own.push_back(repeatText(carriers[i].channel, carriers[*earlier].channel));
        const std::vector<std::string> &lines = airLines[shared.carrierOf[i]];
        own.insert(own.end(), lines.begin(), lines.end());
        // Counts listed carriers with any line at all, so a repeat or a forbidden range counts as
        // well as a conflict. Two units sharing one bad frequency count as 2, in step with
        // carrierCount.
        report.carriersInConflict += own.empty() ? 0 : 1;
    }
    // Needs carrierConflicts complete, since a row that stands for one carrier copies its lines
    // from there.
    report.channelConflicts = workingChannelLines(carriers, shared, check, report.carrierConflicts,
                                                  rangeLines, workingChannelCount);
    return report;
}

std::string frequencyReportLine(const FrequencyReport &report)
{
    return frequencyCheckSummary(report.carrierCount, report.carriersInConflict);
}

} // namespace ktl
