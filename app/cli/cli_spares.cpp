// The spares of the command line: frequencies kept ready beside the connected units or the units
// of a rig file, clean against them, other systems and each other.
#include "cli_session.h"

#include "cli_support.h"
#include "frequency_list.h"
#include "rig_file_error.h"
#include "rig_spares.h"

#include <ostream>

namespace ktl {

// The caller passes the rig file's own ranges in excluded, which is empty for connected units;
// they are joined to air.ranges() so that one list reaches the search.
RigSpareAir CliSession::spareAirOf(const std::vector<RigEntry> &entries, const AirInputs &air,
                                   std::vector<FrequencyRange> excluded)
{
    std::vector<FrequencyRange> ranges = air.ranges();
    ranges.insert(ranges.end(), excluded.begin(), excluded.end());
    try {
        return rigSpareAir(entries, air.fixed, std::move(ranges), m_request.rules);
    } catch (const RigFileError &e) {
        // Rethrown as a usage error, with control characters escaped because the text is meant for
        // a terminal line.
        throw UsageError(printableText(e.what()));
    }
}

// Only tells: the caller's exit code does not depend on it, and a list without stale spares writes
// nothing.
void CliSession::tellStaleSpares(const std::vector<std::uint32_t> &spares, const RigSpareAir &rig,
                                 const std::string &where)
{
    for (const std::string &line : staleSpareLines(spares, rig.air, rig.common))
        m_err << printableText(line) << " (kept in " << printableText(where) << ").\n";
}

int CliSession::findRigSpares()
{
    // The files first: one that cannot be used ends the command before any wait for units.
    const std::optional<FrequencyRange> range =
        m_request.rangeGiven ? std::optional(FrequencyRange{m_request.lowKhz, m_request.highKhz})
                             : std::nullopt;
    AirInputs air = airInputs(range);
    std::vector<RigEntry> entries;
    std::vector<FrequencyRange> rigExcluded;
    std::vector<std::uint32_t> kept;
    const bool fromRig = !m_request.rigFile.isEmpty();
    if (fromRig) {
        RigFile rig = requestedRig(true);
        // The joined channels are put in place before spareAirOf takes its ranges from air.
        air.tv = rigTvJoined(rig).channels();
        refuseUnusableEntries(rig, "No spares were searched");
        // Moved out only now, since rigTvJoined and refuseUnusableEntries above still need the
        // whole rig.
        entries = std::move(rig.entries);
        rigExcluded = std::move(rig.excluded);
        kept = std::move(rig.spares);
    } else {
        entries = connectedRigEntries();
    }
    const RigSpareAir rig = spareAirOf(entries, air, rigExcluded);
    if (fromRig)
        tellStaleSpares(kept, rig, m_request.rigFile.toStdString());
    // The kept spares are not passed on, so they neither count towards the number asked for nor
    // hold a frequency back. Without a range the plan chooses one itself, and spares.range stays
    // empty when it has none.
    const RigSpares spares = planRigSpares(rig, m_request.count, range);

    if (m_request.json) {
        // Printed before the outcome is judged below, so a search that falls short still gives a
        // document, with range null if there was none.
        nlohmann::ordered_json document = {{"spares", spares.foundKhz}, {"asked", m_request.count}};
        document["range"] = spares.range
                                ? nlohmann::ordered_json{{"frequencyMin", spares.range->lowKhz},
                                                         {"frequencyMax", spares.range->highKhz}}
                                : nlohmann::ordered_json(nullptr);
        if (fromRig) {
            auto list = nlohmann::ordered_json::array();
            // Runs parallel to kept: problems[i] belongs to kept[i], and an empty one means that
            // spare is clean.
            const std::vector<std::optional<std::string>> problems =
                spareProblems(kept, rig.air, rig.common);
            for (std::size_t i = 0; i < kept.size(); ++i)
                list.push_back({{"frequency", kept[i]},
                                {"clean", !problems[i]},
                                {"problem", problems[i] ? nlohmann::ordered_json(*problems[i])
                                                        : nlohmann::ordered_json(nullptr)}});
            document["keptSpares"] = std::move(list);
        }
        print(document);
    } else {
        std::string text;
        // One bare frequency a line, such as 512.125 for 512125 kHz, with no unit, so a script can
        // read it; nothing found gives empty text.
        for (const std::uint32_t kHz : spares.foundKhz)
            text += mhzText(kHz) + "\n";
        printText(text);
    }
    if (!spares.range) {
        m_err << printableText(spares.shortfall)
              << " Give --range LOW-HIGH for where the spares are to lie.\n";
        return kExitFailed;
    }
    // Fewer than asked fails the command, though those found have already been printed.
    if (!spares.complete)
        m_err << spares.shortfall << "\n";
    return spares.complete ? kExitDone : kExitFailed;
}

} // namespace ktl
