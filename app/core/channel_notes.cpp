#include "channel_notes.h"

namespace ktl {

namespace {

// "channel 9" for a single channel, "channels 7–8" (en dash) for a range.
std::string channelRange(std::size_t first, std::size_t last)
{
    if (first == last)
        return "channel " + std::to_string(first);
    return "channels " + std::to_string(first) + "\u2013" + std::to_string(last);
}

} // namespace

ChannelNotes channelNotesFor(const WorkingSettings &working,
                             const std::vector<const UnitInfo *> &targets)
{
    ChannelNotes result;
    const std::size_t workingCount = working.channels.size();
    for (const UnitInfo *unit : targets) {
        if (!unit->settings || unit->settings->channels.size() == workingCount)
            continue;
        const std::size_t unitCount = unit->settings->channels.size();
        const std::string &name = unit->settings->name.empty() ? unit->uuid : unit->settings->name;
        // "channels" stays plural after the count, even for a unit with one channel.
        const std::string head = name + " has " + std::to_string(unitCount) + " channels: ";
        if (unitCount > workingCount) {
            result.notes.push_back(head + channelRange(workingCount + 1, unitCount) +
                                   " kept as they were");
            continue;
        }
        const std::string line = head + channelRange(unitCount + 1, workingCount) + " not written";
        result.notes.push_back(line);
        std::string enabled;
        for (std::size_t i = unitCount; i < workingCount; ++i) {
            if (!working.channels[i].channelEnable)
                continue;
            if (!enabled.empty())
                enabled += ", ";
            enabled += std::to_string(i + 1);
        }
        if (!enabled.empty())
            result.warnings.push_back(line + " (enabled: " + enabled + ")");
    }
    return result;
}

} // namespace ktl
