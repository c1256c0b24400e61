// The rig commands of the command line: save every connected unit to a rig file, and verify the
// connected units against one.
#include "cli_session.h"

#include "app_controller.h"
#include "cli_support.h"
#include "flow_texts.h"
#include "frequency_list.h"
#include "preset_store_error.h"
#include "rig_comparison.h"
#include "rig_file.h"
#include "rig_file_error.h"
#include "rig_match.h"
#include "rig_spares.h"
#include "save_target.h"
#include "settings_report.h"

#include <algorithm>
#include <map>
#include <ostream>

namespace ktl {

namespace {

// The unit as a heading names it: by name, or by uuid when it has none.
std::string headingName(const RigUnitComparison &unit)
{
    return printableText(unit.name.empty() ? unit.uuid : unit.name);
}

// "Stage Right: differs", then the changes and problems indented below, as a dry run shows them.
// An entry without its unit and a unit without its entry also give the serial number, as a unit
// swapped for another of the same name shows up as both.
std::string comparisonText(const RigUnitComparison &unit)
{
    std::string text = headingName(unit) + ": " + rigUnitStateText(unit.state);
    const bool unpaired =
        unit.state == RigUnitState::NotConnected || unit.state == RigUnitState::NotInRig;
    if (unpaired && unit.serial)
        text += " (serial " + std::to_string(*unit.serial) + ")";
    text += "\n";
    for (const SettingChange &change : unit.changes)
        text += "  " + printableText(changeText(change)) + "\n";
    for (const ReviewWarning &problem : unit.problems)
        text += "  Warning: " + printableText(problem.setting) + ": " +
                printableText(problem.text) + "\n";
    return text;
}

nlohmann::ordered_json comparisonJson(const RigUnitComparison &unit)
{
    auto changes = nlohmann::ordered_json::array();
    for (const SettingChange &c : unit.changes)
        changes.push_back({{"setting", c.setting}, {"before", c.before}, {"after", c.after}});
    auto warnings = nlohmann::ordered_json::array();
    for (const ReviewWarning &w : unit.problems)
        warnings.push_back({{"setting", w.setting}, {"text", w.text}});
    nlohmann::ordered_json json = {{"state", rigUnitStateText(unit.state)}};
    json["entry"] = unit.position ? nlohmann::ordered_json(*unit.position) : nullptr;
    json["uuid"] = unit.uuid;
    json["name"] = unit.name;
    json["serial"] = unit.serial ? nlohmann::ordered_json(*unit.serial) : nullptr;
    json["changes"] = std::move(changes);
    json["warnings"] = std::move(warnings);
    return json;
}

// "1 differs, 1 not connected"
std::string countsText(const std::vector<RigUnitComparison> &units)
{
    std::map<RigUnitState, std::size_t> counts;
    for (const RigUnitComparison &unit : units)
        ++counts[unit.state];
    std::vector<std::string> parts;
    for (const RigUnitState state : {RigUnitState::Matches, RigUnitState::Differs,
                                     RigUnitState::NotConnected, RigUnitState::NotInRig})
        if (counts[state] > 0)
            parts.push_back(std::to_string(counts[state]) + " " + rigUnitStateText(state));
    return joinedTexts(parts, ", ");
}

} // namespace

RigFile CliSession::requestedRig(bool rfModeShown)
{
    RigFile rig;
    try {
        rig = readRigFile(m_request.rigFile, rfModeShown);
    } catch (const RigFileError &e) {
        m_err << printableText(e.what()) << "\n";
        throw CliExit{kExitFailed};
    }
    // As rig save saves no rig of no unit, no command takes one: it would match, write or plan
    // nothing and end as if it had.
    if (rig.entries.empty() && rig.refused.empty()) {
        m_err << "The rig file " << printableText(m_request.rigFile.toStdString())
              << " lists no unit.\n";
        throw CliExit{kExitFailed};
    }
    return rig;
}

void CliSession::refuseUnusableEntries(const RigFile &rig, const char *nothingDone)
{
    if (rig.refused.empty())
        return;
    // Going on with the rest would leave the rig half done without the user having chosen so.
    for (const std::string &line : rig.refused)
        m_err << printableText(line) << "\n";
    m_err << nothingDone << ": every entry of the rig file must be usable.\n";
    throw CliExit{kExitUsage};
}

std::vector<const UnitInfo *> CliSession::rigUnits(const std::vector<RigEntry> &entries)
{
    // Entries come first: once each has its unit, the rest of the list changes nothing that is
    // written.
    return settledUnits(true, [&] {
        const std::vector<RigPairing> pairs =
            pairRig(entries, m_controller->roster().sortedUnits());
        return !entries.empty() &&
               std::all_of(pairs.begin(),
                           pairs.begin() + static_cast<std::ptrdiff_t>(entries.size()),
                           [](const RigPairing &pair) { return pair.unit && pair.unit->settings; });
    });
}

std::vector<RigEntry> CliSession::connectedRigEntries()
{
    startLibrary();
    const std::vector<const UnitInfo *> units = settledUnits(true);
    if (units.empty()) {
        m_err << kNoKtlConnectedLine << "\n";
        throw CliExit{kExitFailed};
    }
    const bool showRfMode = m_controller->editor().showRfMode();
    std::vector<RigEntry> entries;
    for (const UnitInfo *unit : units)
        entries.push_back(rigEntryOf(*unit, showRfMode));
    return entries;
}

void CliSession::refuseSaveTarget(const QString &path)
{
    try {
        checkedUserFileTarget(path);
    } catch (const SaveTargetError &e) {
        throw UsageError(printableText(e.what()) + ".");
    } catch (const PresetStoreError &e) {
        // The system could not look at the path: the save would fail on it the same way.
        m_err << printableText(e.what()) << ".\n";
        throw CliExit{kExitFailed};
    }
}

int CliSession::saveRig()
{
    refuseSaveTarget(m_request.rigFile);
    const std::vector<RigEntry> entries = connectedRigEntries();
    const std::string file = m_request.rigFile.toStdString();
    // Saving a rig again keeps the ranges and TV channels it keeps out of, unless --exclude or
    // --exclude-tv gives others.
    const bool keptExcluded = m_request.excluded.empty();
    const bool keptTv = m_request.tv.empty();
    if (keptExcluded || keptTv) {
        try {
            const RigFile kept = rigFileToKeep(m_request.rigFile);
            if (keptExcluded)
                m_request.excluded = kept.excluded;
            if (keptTv)
                m_request.tv = kept.tv;
        } catch (const RigSpareError &e) {
            m_err << printableText(e.what())
                  << "\nThe rig was not saved: its spares would be lost.\n";
            return kExitFailed;
        } catch (const RigFileError &e) {
            m_err
                << printableText(e.what())
                << "\nThe rig was not saved: its excluded ranges and TV channels would be lost "
                   "(--exclude, and --tv-region with --exclude-tv, give those to save instead).\n";
            return kExitFailed;
        }
    }
    // And always its spares.
    std::vector<std::uint32_t> spares;
    try {
        spares = sparesToKeep(m_request.rigFile);
    } catch (const RigFileError &e) {
        m_err << printableText(e.what()) << "\nThe rig was not saved: its spares would be lost.\n";
        return kExitFailed;
    }
    try {
        writeRigFile(m_request.rigFile, entries, m_request.excluded, m_request.tv, spares);
    } catch (const PresetStoreError &e) {
        m_err << printableText(e.what()) << "\nThe rig was not saved.\n";
        return kExitFailed;
    }
    if (!spares.empty()) {
        AirInputs saved;
        saved.excluded = m_request.excluded;
        saved.tv = m_request.tv.channels();
        tellStaleSpares(spares, spareAirOf(entries, saved, {}), file);
    }
    if (m_request.json) {
        auto list = nlohmann::ordered_json::array();
        for (const RigEntry &entry : entries)
            list.push_back({{"uuid", entry.uuid}, {"name", entry.name}, {"serial", entry.serial}});
        auto excluded = nlohmann::ordered_json::array();
        for (const FrequencyRange &range : mergedRanges(m_request.excluded))
            excluded.push_back({{"frequencyMin", range.lowKhz}, {"frequencyMax", range.highKhz}});
        nlohmann::ordered_json tv; // null without TV channels
        if (!m_request.tv.empty())
            tv = {{"region", tvRegionName(m_request.tv.region)},
                  {"channels", m_request.tv.numbers}};
        print({{"file", file},
               {"units", std::move(list)},
               {"excluded", std::move(excluded)},
               {"excludedKept", keptExcluded && !m_request.excluded.empty()},
               {"tv", std::move(tv)},
               {"tvKept", keptTv && !m_request.tv.empty()},
               {"spares", spares}});
        return kExitDone;
    }
    std::vector<std::string> names;
    for (const RigEntry &entry : entries)
        names.push_back(printableText(entry.name.empty() ? entry.uuid : entry.name));
    std::string text = "Saved " + std::to_string(entries.size()) +
                       (entries.size() == 1 ? " unit" : " units") + " to " + printableText(file) +
                       ": " + joinedTexts(names, ", ") + ".\n";
    if (keptExcluded && !m_request.excluded.empty()) {
        std::vector<std::string> ranges;
        for (const FrequencyRange &range : mergedRanges(m_request.excluded))
            ranges.push_back(mhzText(range.lowKhz) + "–" + mhzText(range.highKhz) + " MHz");
        text += "Kept the excluded ranges it had: " + joinedTexts(ranges, ", ") + ".\n";
    }
    if (keptTv && !m_request.tv.empty())
        text += "Kept the TV channels it had: " + tvExclusionText(m_request.tv) + ".\n";
    if (!spares.empty())
        text += "Kept the spares it had: " + mhzListText(spares) + ".\n";
    printText(text);
    return kExitDone;
}

int CliSession::verifyRig()
{
    // The file is read before the wait for the units, so that a wrong one is told at once; what
    // its values may hold depends on the library, which is started first.
    startLibrary();
    const bool showRfMode = m_controller->editor().showRfMode();
    const RigFile rig = requestedRig(showRfMode);
    // An entry that cannot be used is left out of the comparison and fails the verification.
    for (const std::string &line : rig.refused)
        m_err << "Left out: " << printableText(line) << "\n";

    const std::vector<RigUnitComparison> units =
        compareRig(rig.entries, settledUnits(true), showRfMode);
    const bool matches = rigMatches(units) && rig.refused.empty();
    if (m_request.json) {
        auto list = nlohmann::ordered_json::array();
        for (const RigUnitComparison &unit : units)
            list.push_back(comparisonJson(unit));
        print({{"file", m_request.rigFile.toStdString()},
               {"matches", matches},
               {"units", std::move(list)},
               {"refused", rig.refused}});
    } else {
        std::string text;
        for (const RigUnitComparison &unit : units)
            text += comparisonText(unit);
        if (units.empty()) // every entry left out
            text += "The rig does not match: no entry can be used and no KTL is connected.\n";
        else
            text += std::string(matches ? "The rig matches" : "The rig does not match") + " (" +
                    countsText(units) + ").\n";
        printText(text);
    }
    return matches ? kExitDone : kExitFailed;
}

} // namespace ktl
