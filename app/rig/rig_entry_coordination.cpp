/*
 * Translates between rig entries and the coordination, which knows units only by their index.
 * rigUnitOf turns each entry into a request unit or throws, coordinateRig makes the plan, and the
 * plan's new frequencies are written back into the entries' "ktl" objects. Requests, entries and
 * the lists of moves all share the entries' order, and the unit and channel indexes of the plan
 * depend on it.
 */
#include "rig_entry_coordination.h"

#include "frequency_list.h"
#include "rig_file_error.h"

namespace ktl {

RigUnit rigUnitOf(const RigEntry &entry)
{
    if (!entry.frequencyMin || !entry.frequencyMax)
        throw RigFileError(entry.label() + ": the rig file does not give the unit's tuning range "
                                           "(frequencyMin, frequencyMax).");
    RigUnit unit{entry.label(), *entry.frequencyMin, *entry.frequencyMax, kCoordinationStepKhz, {}};
    const auto channels = entry.ktl.find("channels");
    // An entry without a channel list is still a valid unit: it has a tuning range and nothing to
    // place.
    if (channels == entry.ktl.end() || !channels->is_array())
        return unit;
    // A channel element may leave values out (a recall keeps the unit's); what the plan would
    // be built on must be given, or a frequency would be invented.
    for (std::size_t i = 0; i < channels->size(); ++i) {
        // An element that is not an object finds neither member and so ends in the same error as
        // one that lacks them.
        const auto &channel = (*channels)[i];
        const auto frequency = channel.find("frequency");
        const auto enabled = channel.find("channelEnable");
        if (frequency == channel.end() || !frequency->is_number_unsigned() ||
            enabled == channel.end() || !enabled->is_boolean())
            throw RigFileError(entry.label() + ": channels." + std::to_string(i + 1) +
                               " needs its frequency and channelEnable to be coordinated.");
        unit.channels.push_back({frequency->get<std::uint32_t>(), enabled->get<bool>()});
    }
    return unit;
}

std::size_t RigEntryCoordination::moved() const
{
    std::size_t count = 0;
    for (const auto &unitMoves : moves)
        count += unitMoves.size();
    return count;
}

RigEntryCoordination coordinateRigEntries(std::vector<RigEntry> entries,
                                          const std::vector<std::uint32_t> &fixedKhz,
                                          const std::vector<FrequencyRange> &excluded,
                                          const FrequencyRules &rules, bool all)
{
    RigCoordination request;
    // One unit per entry, in order and with none skipped, so that channel.unit fits both lists.
    // The first entry that cannot be planned ends the whole coordination.
    for (const RigEntry &entry : entries)
        request.units.push_back(rigUnitOf(entry));
    request.fixedKhz = fixedKhz;
    request.excluded = excluded;
    request.rules = rules;
    request.all = all;

    RigEntryCoordination result;
    result.plan = coordinateRig(request);
    // Each entry gets a list, even if none of its channels moves, so the lists can be indexed like
    // the entries.
    result.moves.resize(entries.size());
    for (const ChannelPlan &channel : result.plan.channels) {
        if (channel.newKhz == channel.oldKhz)
            continue;
        // Changes the function's own copy of the entries, as they were passed by value. The path
        // exists because rigUnitOf has already found this channel and its frequency.
        entries[channel.unit].ktl["channels"][channel.channel]["frequency"] = channel.newKhz;
        result.moves[channel.unit].push_back(channel);
    }
    // Must run before the entries are moved into the result, since the texts take their names from
    // them. Channel indexes count from 0: index 1 is shown as channel 2.
    for (const ChannelPlan &channel : result.plan.unplaced) {
        const RigUnit &unit = request.units[channel.unit];
        const RigEntry &entry = entries[channel.unit];
        result.unplaced.push_back((entry.name.empty() ? entry.uuid : entry.name) + " channel " +
                                  std::to_string(channel.channel + 1) + ": no clean frequency in " +
                                  mhzText(unit.minKhz) + "–" + mhzText(unit.maxKhz) +
                                  " MHz; it keeps " + mhzText(channel.oldKhz) + " MHz");
    }
    result.planned = std::move(entries);
    return result;
}

std::string moveText(const ChannelPlan &move)
{
    return "Channel " + std::to_string(move.channel + 1) + ": " + mhzText(move.oldKhz) + " MHz → " +
           mhzText(move.newKhz) + " MHz";
}

} // namespace ktl
