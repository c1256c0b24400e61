// The rig coordination of the command line: new clean frequencies for the connected units or the
// units of a rig file, around the frequencies of other systems, written as a rig file to write.
#include "cli_session.h"

#include "app_controller.h"
#include "cli_support.h"
#include "frequency_list.h"
#include "preset_store_error.h"
#include "rig_entry_coordination.h"
#include "rig_file.h"
#include "rig_file_error.h"
#include "rig_spares.h"

#include <ostream>

namespace ktl {

// Starts from the exclusion of the request and joins the rig's into that copy; a true result from
// joinTvExclusions is the mismatch that ends the command. The UsageError reaches run(), which
// prints it and returns kExitUsage. The message names the rig file, so callers use this only when
// one was given.
TvExclusion CliSession::rigTvJoined(const RigFile &rig) const
{
    TvExclusion tv = m_request.tv;
    if (joinTvExclusions(tv, rig.tv))
        throw UsageError("--tv-region " + tvRegionName(m_request.tv.region) + " does not go with " +
                         printableText(m_request.rigFile.toStdString()) +
                         ", which keeps out of TV channels " + tvExclusionText(rig.tv) +
                         ": give --exclude-tv numbers of its table, --tv-region " +
                         tvRegionName(rig.tv.region) + ".");
    return tv;
}

// Collects entries, excluded ranges and spares, plans, saves, and only then reports. A plan with
// channels left unplaced or spares missing is still written and printed; just the exit code tells
// the difference.
int CliSession::coordinateRigUnits()
{
    // Comes before the units or the rig file are read, so a refused target ends the command before
    // that work.
    refuseSaveTarget(m_request.outFile);
    std::vector<RigEntry> entries;
    // The rig's own excluded ranges and TV channels hold beside those given here, and the plan
    // keeps them all.
    std::vector<FrequencyRange> excluded = m_request.excluded;
    // The rig's spares stay with the plan unless new ones are planned.
    std::vector<std::uint32_t> spares;
    TvExclusion tv = m_request.tv;
    if (m_request.rigFile.isEmpty()) {
        entries = connectedRigEntries();
    } else {
        RigFile rig = requestedRig(true);
        tv = rigTvJoined(rig);
        // Has to see the rig before its entries are moved out on the next line.
        refuseUnusableEntries(rig, "Nothing was coordinated");
        entries = std::move(rig.entries);
        excluded.insert(excluded.end(), rig.excluded.begin(), rig.excluded.end());
        spares = std::move(rig.spares);
    }
    // Ranges from the request and from the file may overlap. The merged list serves both the
    // planning and the saved file.
    excluded = mergedRanges(std::move(excluded));

    // The scan is measured against the span of the units' ranges.
    std::optional<FrequencyRange> band;
    // Grows one span over the entries: 470000-534000 and 606000-670000 give 470000-670000, the gap
    // included. An entry lacking either limit is skipped, and if none has both, band stays empty.
    for (const RigEntry &entry : entries)
        if (entry.frequencyMin && entry.frequencyMax)
            band = FrequencyRange{
                std::min(band ? band->lowKhz : *entry.frequencyMin, *entry.frequencyMin),
                std::max(band ? band->highKhz : *entry.frequencyMax, *entry.frequencyMax)};
    AirInputs air = airInputs(band);
    // Replaces the exclusions with the joined ones, so that the rig's own ranges and TV channels
    // count too. This must precede air.ranges() and spareAirOf below.
    air.excluded = excluded;
    air.tv = tv.channels();
    RigEntryCoordination result;
    try {
        // The entries are moved in and come back as result.planned, so entries must not be read
        // until it is refilled below.
        result = coordinateRigEntries(std::move(entries), air.fixedKhz(), air.ranges(),
                                      m_request.rules, m_request.coordinateAll);
    } catch (const RigFileError &e) {
        throw UsageError(printableText(e.what()));
    }
    // A reference into result, which must therefore stay alive; only planned is moved out of it,
    // while moves and unplaced are still read below.
    const CoordinationPlan &plan = result.plan;
    entries = std::move(result.planned);
    const std::string out = m_request.outFile.toStdString();
    // Spares are weighed against the plan, once its channels are placed.
    std::string spareShortfall;
    if (m_request.spareCount > 0 || !spares.empty()) {
        const RigSpareAir rig = spareAirOf(entries, air, {});
        // A requested count replaces the file's spares, even when fewer are found. Without a count
        // the file's spares are kept and checked against the new plan, and spareShortfall stays
        // empty, so old spares do not make the command fail here.
        if (m_request.spareCount > 0) {
            RigSpares planned = planRigSpares(rig, m_request.spareCount);
            spares = std::move(planned.foundKhz);
            spareShortfall = std::move(planned.shortfall);
        } else {
            tellStaleSpares(spares, rig, m_request.rigFile.toStdString());
        }
    }
    // Saved before anything is printed, so standard output never reports a plan that did not reach
    // the file.
    try {
        writeRigFile(m_request.outFile, entries, excluded, tv, spares);
    } catch (const PresetStoreError &e) {
        m_err << printableText(e.what()) << "\nThe plan was not saved.\n";
        return kExitFailed;
    }

    std::vector<std::string> unplaced;
    for (const std::string &line : result.unplaced)
        unplaced.push_back(printableText(line));
    const std::size_t moved = result.moved();
    if (m_request.json) {
        auto units = nlohmann::ordered_json::array();
        // moves[i] belongs to entries[i]. JSON lists each unit, with an empty "moved" if nothing
        // changed, whereas the text below skips such units. Channels count from 0 inside and from
        // 1 in the output.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto channels = nlohmann::ordered_json::array();
            for (const ChannelPlan &c : result.moves[i])
                channels.push_back(
                    {{"channel", c.channel + 1}, {"before", c.oldKhz}, {"after", c.newKhz}});
            units.push_back({{"uuid", entries[i].uuid},
                             {"name", entries[i].name},
                             {"serial", entries[i].serial},
                             {"moved", std::move(channels)}});
        }
        auto left = nlohmann::ordered_json::array();
        // c.unit is an index into entries. An unplaced channel has no new frequency to give, so
        // the old one is shown.
        for (const ChannelPlan &c : plan.unplaced)
            left.push_back({{"uuid", entries[c.unit].uuid},
                            {"name", entries[c.unit].name},
                            {"channel", c.channel + 1},
                            {"frequency", c.oldKhz}});
        print({{"file", out},
               {"channels", plan.channels.size()},
               {"moved", moved},
               {"units", std::move(units)},
               {"unplaced", std::move(left)},
               {"spares", spares}});
    } else {
        std::string text;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (result.moves[i].empty())
                continue;
            text +=
                printableText(entries[i].name.empty() ? entries[i].uuid : entries[i].name) + ":\n";
            for (const ChannelPlan &c : result.moves[i])
                text += "  " + moveText(c) + "\n";
        }
        for (const std::string &line : unplaced)
            text += line + "\n";
        text += "Moved " + std::to_string(moved) + " of " + std::to_string(plan.channels.size()) +
                " enabled channels; the plan is in " + printableText(out) + ".\n";
        if (!spares.empty())
            text += "Spares: " + mhzListText(spares) + ".\n";
        printText(text);
    }
    // In JSON mode these lines go to the error stream, keeping standard output a single document;
    // the text output already contains them.
    if (!unplaced.empty() && m_request.json)
        for (const std::string &line : unplaced)
            m_err << line << "\n";
    if (!spareShortfall.empty())
        m_err << printableText(spareShortfall) << "\n";
    return unplaced.empty() && spareShortfall.empty() ? kExitDone : kExitFailed;
}

} // namespace ktl
