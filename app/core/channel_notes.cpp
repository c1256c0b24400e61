/*
 * Words the effects of a mismatch between the working channel count and each unit's own. Indexes
 * count from 0 inside and channels from 1 in the texts, so a unit's count is also the index of the
 * first channel it lacks. Units whose settings are unknown are passed over everywhere, and an
 * empty result means there is nothing to tell.
 */
#include "channel_notes.h"

#include "mhz_text.h"

namespace ktl {

namespace {

// "channel 9" for a single channel, "channels 7–8" (en dash) for a range.
std::string channelRange(std::size_t first, std::size_t last)
{
    if (first == last)
        return "channel " + std::to_string(first);
    return "channels " + std::to_string(first) + "\u2013" + std::to_string(last);
}

// Beyond this many units a reason counts the rest rather than naming them.
constexpr std::size_t kNamedUnits = 4;

// Falls back to the uuid so that a line never starts without saying which unit it concerns.
std::string unitName(const UnitInfo &unit)
{
    return unit.settings && !unit.settings->name.empty() ? unit.settings->name : unit.uuid;
}

std::string mhz(std::uint32_t kHz) { return formatMhz(kHz).toStdString(); }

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
        const std::string name = unitName(*unit);
        // "channels" stays plural after the count, even for a unit with one channel.
        const std::string head = name + " has " + std::to_string(unitCount) + " channels: ";
        // With 6 working channels and a unit of 8, channels 7–8 are noted as kept. No working
        // channel is lost, so there is no warning.
        if (unitCount > workingCount) {
            result.notes.push_back(head + channelRange(workingCount + 1, unitCount) +
                                   " kept as they were");
            continue;
        }
        const std::string line = head + channelRange(unitCount + 1, workingCount) + " not written";
        result.notes.push_back(line);
        std::string enabled;
        // With 8 working channels and a unit of 6, i runs over 6 and 7, which are channels 7 and
        // 8. If only channel 8 is enabled, the warning ends in "(enabled: 8)"; if neither is, the
        // note stands alone.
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

std::string notWrittenReason(std::size_t index, const std::vector<const UnitInfo *> &targets,
                             bool allUnits)
{
    const std::string channel = std::to_string(index + 1);
    std::vector<std::string> lacking;
    for (const UnitInfo *unit : targets) {
        // A unit with 6 channels takes index 5, its channel 6, and lacks index 6.
        if (!unit->settings || unit->settings->channels.size() > index)
            continue;
        const std::string count = std::to_string(unit->settings->channels.size());
        // Outside the all-units case the first target lacking the channel decides the text, and
        // its name is left out.
        if (!allUnits)
            return "This unit has " + count + " channels; channel " + channel + " is not written";
        lacking.push_back(unitName(*unit) + " (" + count + " channels)");
    }
    if (lacking.empty())
        return {};
    std::string names;
    // Five units are still named in full; six become four names "and 2 more units". The rest is
    // therefore never a single unit, and the plural always fits.
    const std::size_t named = lacking.size() > kNamedUnits + 1 ? kNamedUnits : lacking.size();
    for (std::size_t i = 0; i < named; ++i) {
        // " and " comes before the last name only when the list is complete; a shortened list gets
        // its "and" from the count added below.
        if (i > 0)
            names += i + 1 == lacking.size() ? " and " : ", ";
        names += lacking[i];
    }
    if (named < lacking.size())
        names += " and " + std::to_string(lacking.size() - named) + " more units";
    return "Channel " + channel + " is not written to " + names;
}

std::string outsideRangeReason(std::uint32_t lower, std::uint32_t upper, bool allUnits)
{
    // Crossed limits mean the units' ranges share no frequency, so there is no range to print.
    // This is tested before allUnits is looked at.
    if (lower > upper)
        return "No frequency is inside the range of every unit";
    const std::string range = mhz(lower) + "\u2013" + mhz(upper) + " MHz";
    return (allUnits ? "Outside the common range of all units " : "Outside this unit's range ") +
           range;
}

} // namespace ktl
