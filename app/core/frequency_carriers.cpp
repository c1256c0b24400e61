#include "frequency_carriers.h"

#include "frequency_list.h"

#include <algorithm>

namespace ktl {

namespace {

void addChannels(std::vector<FrequencyCarrier> &carriers, const std::string &unitUuid,
                 const std::string &unitName, const std::vector<ChannelSettings> &channels,
                 std::size_t count, bool fromWorkingCopy)
{
    const std::string prefix = unitName.empty() ? std::string("ch ") : unitName + " ch ";
    for (std::size_t i = 0; i < std::min(count, channels.size()); ++i) {
        if (!channels[i].channelEnable)
            continue;
        carriers.push_back({channels[i].frequency, prefix + std::to_string(i + 1),
                            fromWorkingCopy ? std::optional(i) : std::nullopt, unitUuid, i});
    }
}

bool isEdited(const std::vector<const UnitInfo *> &edited, const UnitInfo *unit)
{
    return std::find(edited.begin(), edited.end(), unit) != edited.end();
}

} // namespace

std::vector<FrequencyCarrier> frequencyCarriers(const UnitRoster &roster,
                                                const WorkingSettings &working)
{
    const std::vector<const UnitInfo *> edited = roster.targetUnits();
    const bool editedKnown = std::any_of(edited.begin(), edited.end(),
                                         [](const UnitInfo *u) { return u->settings.has_value(); });
    std::vector<FrequencyCarrier> carriers;
    if (!editedKnown) {
        // Until an edited unit's channel count is known the working copy counts once, whole.
        const UnitInfo *selected = edited.empty() ? nullptr : edited.front();
        addChannels(carriers, selected ? selected->uuid : std::string(),
                    selected ? roster.displayName(selected->uuid) : std::string(), working.channels,
                    working.channels.size(), true);
    }
    for (const UnitInfo *unit : roster.sortedUnits()) {
        if (!unit->settings)
            continue;
        const std::string name = roster.displayName(unit->uuid);
        if (isEdited(edited, unit))
            addChannels(carriers, unit->uuid, name, working.channels,
                        unit->settings->channels.size(), true);
        else
            addChannels(carriers, unit->uuid, name, unit->settings->channels,
                        unit->settings->channels.size(), false);
    }
    return carriers;
}

FrequencyReport checkCarriers(const std::vector<FrequencyCarrier> &carriers,
                              std::size_t workingChannelCount, const FrequencyRules &rules)
{
    std::vector<std::uint32_t> khz;
    std::vector<std::string> labels;
    khz.reserve(carriers.size());
    labels.reserve(carriers.size());
    std::vector<std::size_t> carriersOfChannel(workingChannelCount, 0);
    for (const FrequencyCarrier &c : carriers) {
        khz.push_back(c.frequencyKhz);
        labels.push_back(c.label);
        if (c.workingChannel && *c.workingChannel < workingChannelCount)
            ++carriersOfChannel[*c.workingChannel];
    }

    FrequencyReport report;
    report.carrierCount = carriers.size();
    report.channelConflicts.resize(workingChannelCount);
    report.carrierConflicts.resize(carriers.size());
    const FrequencyCheck check = checkFrequencies(khz, rules, {kConflictLinesPerChannel, 0});
    report.carriersInConflict = check.carriersInConflict;
    std::vector<std::uint64_t> hidden(workingChannelCount, 0);
    for (std::size_t hit = 0; hit < carriers.size(); ++hit) {
        std::vector<std::string> &own = report.carrierConflicts[hit];
        for (const Conflict &conflict : check.nearest[hit])
            own.push_back(conflictText(conflict, khz, labels));
        if (check.conflictCounts[hit] > own.size())
            own.push_back("and " + std::to_string(check.conflictCounts[hit] - own.size()) +
                          " more");
        const std::optional<std::size_t> channel = carriers[hit].workingChannel;
        if (!channel || *channel >= workingChannelCount)
            continue;
        std::vector<std::string> &lines = report.channelConflicts[*channel];
        std::uint64_t shown = 0;
        for (const Conflict &conflict : check.nearest[hit]) {
            if (lines.size() >= kConflictLinesPerChannel)
                break;
            std::string line = conflictText(conflict, khz, labels);
            if (carriersOfChannel[*channel] > 1)
                line = carriers[hit].label + ": " + line;
            lines.push_back(std::move(line));
            ++shown;
        }
        hidden[*channel] += check.conflictCounts[hit] - shown;
    }
    for (std::size_t i = 0; i < workingChannelCount; ++i)
        if (hidden[i] > 0)
            report.channelConflicts[i].push_back("and " + std::to_string(hidden[i]) + " more");
    return report;
}

std::string frequencyReportLine(const FrequencyReport &report)
{
    return frequencyCheckSummary(report.carrierCount, report.carriersInConflict);
}

} // namespace ktl
