// The rig coordination of the command line: new clean frequencies for the connected units or the
// units of a rig file, around the frequencies of other systems, written as a rig file to write.
#include "cli_session.h"

#include "app_controller.h"
#include "cli_support.h"
#include "frequency_list.h"
#include "preset_store_error.h"
#include "rig_coordination.h"
#include "rig_file.h"

#include <ostream>

namespace ktl {

namespace {

std::string entryName(const RigEntry &entry)
{
    return printableText(entry.name.empty() ? entry.uuid : entry.name);
}

// The unit as the coordination sees it: its range and its channels as the "ktl" object holds
// them. Without a tuning range nothing can be placed for it.
RigUnit coordinatedUnit(const RigEntry &entry)
{
    if (!entry.frequencyMin || !entry.frequencyMax)
        throw UsageError(printableText(entry.label()) +
                         ": the rig file does not give the unit's tuning range "
                         "(frequencyMin, frequencyMax).");
    RigUnit unit{entry.label(), *entry.frequencyMin, *entry.frequencyMax, kCoordinationStepKhz, {}};
    const auto channels = entry.ktl.find("channels");
    if (channels == entry.ktl.end() || !channels->is_array())
        return unit;
    // A channel element may leave values out (a recall keeps the unit's); what the plan would
    // be built on must be given, or a frequency would be invented.
    for (std::size_t i = 0; i < channels->size(); ++i) {
        const auto &channel = (*channels)[i];
        const auto frequency = channel.find("frequency");
        const auto enabled = channel.find("channelEnable");
        if (frequency == channel.end() || !frequency->is_number_unsigned() ||
            enabled == channel.end() || !enabled->is_boolean())
            throw UsageError(printableText(entry.label()) + ": channels." + std::to_string(i + 1) +
                             " needs its frequency and channelEnable to be coordinated.");
        unit.channels.push_back({frequency->get<std::uint32_t>(), enabled->get<bool>()});
    }
    return unit;
}

} // namespace

int CliSession::coordinateRigUnits()
{
    std::vector<RigEntry> entries;
    if (m_request.rigFile.isEmpty()) {
        entries = connectedRigEntries();
    } else {
        RigFile rig = requestedRig(true);
        refuseUnusableEntries(rig, "Nothing was coordinated");
        entries = std::move(rig.entries);
    }

    RigCoordination request;
    for (const RigEntry &entry : entries)
        request.units.push_back(coordinatedUnit(entry));
    if (m_request.fixedFile)
        for (const TunedChannel &fixed : fileCarriers(*m_request.fixedFile))
            request.fixedKhz.push_back(fixed.kHz);
    request.rules = m_request.rules;
    request.all = m_request.coordinateAll;
    const CoordinationPlan plan = coordinateRig(request);

    std::vector<std::vector<const ChannelPlan *>> moves(entries.size());
    for (const ChannelPlan &channel : plan.channels) {
        if (channel.newKhz == channel.oldKhz)
            continue;
        entries[channel.unit].ktl["channels"][channel.channel]["frequency"] = channel.newKhz;
        moves[channel.unit].push_back(&channel);
    }
    const std::string out = m_request.outFile.toStdString();
    try {
        writeRigFile(m_request.outFile, entries);
    } catch (const PresetStoreError &e) {
        m_err << printableText(e.what()) << "\nThe plan was not saved.\n";
        return kExitFailed;
    }

    std::vector<std::string> unplaced;
    for (const ChannelPlan &channel : plan.unplaced) {
        const RigUnit &unit = request.units[channel.unit];
        unplaced.push_back(entryName(entries[channel.unit]) + " channel " +
                           std::to_string(channel.channel + 1) + ": no clean frequency in " +
                           mhzText(unit.minKhz) + "–" + mhzText(unit.maxKhz) + " MHz; it keeps " +
                           mhzText(channel.oldKhz) + " MHz");
    }
    std::size_t moved = 0;
    for (const auto &unitMoves : moves)
        moved += unitMoves.size();
    if (m_request.json) {
        auto units = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto channels = nlohmann::ordered_json::array();
            for (const ChannelPlan *c : moves[i])
                channels.push_back(
                    {{"channel", c->channel + 1}, {"before", c->oldKhz}, {"after", c->newKhz}});
            units.push_back({{"uuid", entries[i].uuid},
                             {"name", entries[i].name},
                             {"serial", entries[i].serial},
                             {"moved", std::move(channels)}});
        }
        auto left = nlohmann::ordered_json::array();
        for (const ChannelPlan &c : plan.unplaced)
            left.push_back({{"uuid", entries[c.unit].uuid},
                            {"name", entries[c.unit].name},
                            {"channel", c.channel + 1},
                            {"frequency", c.oldKhz}});
        print({{"file", out},
               {"channels", plan.channels.size()},
               {"moved", moved},
               {"units", std::move(units)},
               {"unplaced", std::move(left)}});
    } else {
        std::string text;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (moves[i].empty())
                continue;
            text += entryName(entries[i]) + ":\n";
            for (const ChannelPlan *c : moves[i])
                text += "  Channel " + std::to_string(c->channel + 1) + ": " + mhzText(c->oldKhz) +
                        " MHz → " + mhzText(c->newKhz) + " MHz\n";
        }
        for (const std::string &line : unplaced)
            text += line + "\n";
        text += "Moved " + std::to_string(moved) + " of " + std::to_string(plan.channels.size()) +
                " enabled channels; the plan is in " + printableText(out) + ".\n";
        printText(text);
    }
    if (!unplaced.empty() && m_request.json)
        for (const std::string &line : unplaced)
            m_err << line << "\n";
    return unplaced.empty() ? kExitDone : kExitFailed;
}

} // namespace ktl
