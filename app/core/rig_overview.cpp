/*
 * Turns the roster, the editor and one run of the frequency check into rows, and rows into text.
 * rigOverviewRows() first makes a row per unit, then fills in its frequencies by looking up the
 * carriers by unit and channel. updateRigRowEdits() redoes only what follows the editor, through
 * the same showEdits(), so a refreshed row reads like a newly built one. The text functions work
 * from the rows alone, and the row builders here leave the rig file's fields at their defaults.
 */
#include "rig_overview.h"

#include "mhz_text.h"
#include "settings_editor.h"
#include "unit_roster.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace ktl {

namespace {

std::string mhz(std::uint32_t khz) { return formatMhz(khz).toStdString(); }

std::string counted(std::size_t count, const char *one, const char *many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A charge that differs from the unit's counts only once chargeSet is true; until then it does not
// mark the unit as unwritten.
bool writeChanges(const UnitSettings &unit, const WorkingSettings &working, bool renamed)
{
    return renamed || working.differsFrom(unit) ||
           (working.chargeSet && working.charge != unit.charge);
}

} // namespace

bool RigRow::inConflict() const
{
    return std::any_of(frequencies.begin(), frequencies.end(),
                       [](const RigFrequency &f) { return !f.conflicts.empty(); });
}

namespace {

// The parts of a row that follow the editor: whether it is edited, its name and whether a write
// would change it.
void showEdits(RigRow &row, const UnitInfo &unit, const UnitRoster &roster,
               const SettingsEditor &editor, const std::vector<const UnitInfo *> &edited)
{
    // Compares addresses, not contents: unit must be the roster's own object, since a copy of it
    // would never be found among the edited ones.
    row.edited = std::find(edited.begin(), edited.end(), &unit) != edited.end();
    // A rename goes only to a unit selected alone.
    const bool renamed = row.edited && editor.nameEdit().has_value() && !roster.isAllUnits();
    row.name = renamed ? *editor.nameEdit() : roster.displayName(unit.uuid);
    // A unit whose settings are not read has nothing to compare the working copy with, so it is
    // not marked, not even for a rename.
    row.unwritten =
        row.edited && unit.settings && writeChanges(*unit.settings, editor.working(), renamed);
}

} // namespace

std::vector<std::size_t> updateRigRowEdits(std::vector<RigRow> &rows, const UnitRoster &roster,
                                           const SettingsEditor &editor)
{
    const std::vector<const UnitInfo *> edited = roster.targetUnits();
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row whose uuid the roster has no unit for is left as it is and not reported as
        // changed.
        const UnitInfo *unit = roster.unit(rows[i].uuid);
        if (!unit)
            continue;
        // std::tie holds references into the row, so once showEdits() has run this reads the new
        // values, despite its name. The copy in was keeps the old ones; without it the row would
        // be compared with itself and no change would be found.
        const auto before = std::tie(rows[i].edited, rows[i].name, rows[i].unwritten);
        const std::tuple<bool, std::string, bool> was = before;
        showEdits(rows[i], *unit, roster, editor, edited);
        if (was != before)
            changed.push_back(i);
    }
    return changed;
}

std::vector<RigRow> rigOverviewRows(const UnitRoster &roster, const SettingsEditor &editor,
                                    const std::vector<TunedChannel> &carriers,
                                    const FrequencyReport &report)
{
    const std::vector<const UnitInfo *> units = roster.sortedUnits();
    const std::vector<const UnitInfo *> edited = roster.targetUnits();
    std::vector<RigRow> rows;
    rows.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const UnitInfo &unit = *units[i];
        RigRow row;
        row.number = i + 1;
        row.uuid = unit.uuid;
        if (unit.settings) {
            const UnitSettings &s = *unit.settings;
            row.settingsKnown = true;
            row.serial = s.serial;
            row.frequencyMin = s.frequencyMin;
            row.frequencyMax = s.frequencyMax;
            row.channelCount = s.channels.size();
        }
        showEdits(row, unit, roster, editor, edited);
        rows.push_back(std::move(row));
    }
    // The carriers of each unit by channel; an edited unit's are the working copy's.
    std::map<std::pair<std::string, std::size_t>, std::size_t> carrierOf;
    // Keeps the index rather than the carrier, because the same index picks the carrier's
    // conflicts out of the report. Carriers without a unit belong to no row and are passed over.
    for (std::size_t c = 0; c < carriers.size(); ++c)
        if (carriers[c].unit)
            carrierOf.emplace(std::pair(*carriers[c].unit, carriers[c].channel), c);
    for (RigRow &row : rows) {
        const UnitInfo *unit = roster.unit(row.uuid);
        // A unit not read yet has nothing of its own to show.
        if (!unit || !unit->settings)
            continue;
        const std::vector<ChannelSettings> &held = unit->settings->channels;
        // Runs over the channels the unit holds, so a longer working copy adds none. With 4 held
        // and 2 in the working copy of an edited unit, indexes 2 and 3 show the held value as the
        // after value too and are not marked unwritten.
        for (std::size_t channel = 0; channel < held.size(); ++channel) {
            RigFrequency frequency;
            frequency.channel = channel;
            if (held[channel].channelEnable)
                frequency.nowKhz = held[channel].frequency;
            // A channel past the working copy's is not written: it keeps what the unit holds.
            if (row.edited && channel >= editor.working().channels.size())
                frequency.afterKhz = frequency.nowKhz;
            else if (const auto found = carrierOf.find(std::pair(row.uuid, channel));
                     found != carrierOf.end()) {
                // Without a matching carrier afterKhz stays empty, which reads as off after the
                // write.
                frequency.afterKhz = carriers[found->second].kHz;
                if (found->second < report.carrierConflicts.size())
                    frequency.conflicts = report.carrierConflicts[found->second];
            }
            // Off now and off afterwards: the channel is left out, so the list can be shorter than
            // the channel table and a frequency's place in it is not its channel number.
            if (!frequency.nowKhz && !frequency.afterKhz)
                continue;
            // An empty value differs from any frequency, so switching a channel on or off counts
            // as unwritten just as a retune does.
            frequency.unwritten = frequency.nowKhz != frequency.afterKhz;
            row.frequencies.push_back(std::move(frequency));
        }
    }
    return rows;
}

std::string rigFrequencyText(const RigFrequency &frequency)
{
    const auto shown = [](const std::optional<std::uint32_t> &kHz) {
        return kHz ? mhz(*kHz) : std::string("off");
    };
    // Nothing unwritten means both values are equal, so one of them says it all.
    if (!frequency.unwritten)
        return shown(frequency.nowKhz);
    return shown(frequency.nowKhz) + " \u2192 " + shown(frequency.afterKhz);
}

namespace {

// "494.000 MHz", "off", "494.000 MHz to be written as 495.125 MHz", without commas: a row's
// text separates its channels with them.
std::string spokenValue(const RigFrequency &frequency)
{
    const auto spoken = [](const std::optional<std::uint32_t> &kHz) {
        return kHz ? mhz(*kHz) + " MHz" : std::string("off");
    };
    std::string text = spoken(frequency.nowKhz);
    if (frequency.unwritten)
        text += " to be written as " + spoken(frequency.afterKhz);
    return text;
}

} // namespace

std::string rigFrequencySpokenText(const RigRow &row, const RigFrequency &frequency)
{
    std::string text = row.name + " channel " + std::to_string(frequency.channel + 1) + ", " +
                       spokenValue(frequency);
    if (!frequency.conflicts.empty())
        text += ", in frequency conflict";
    return text;
}

std::string rigRowSpokenText(const RigRow &row)
{
    // Has to come first: a row without a connected unit is described by its name and rig state
    // alone, and a serial of 0 is taken as not known and left out.
    if (!row.connected)
        return row.name + (row.serial ? ", serial " + std::to_string(row.serial) : "") + ", " +
               row.rigState;
    std::string text = "KTL " + std::to_string(row.number) + ", " + row.name;
    if (!row.rigState.empty())
        text += ", rig: " + row.rigState;
    // Past this point the serial, range and channel count are spoken; for an unread unit they are
    // still zeros.
    if (!row.settingsKnown)
        return text + ", settings not read yet";
    text += ", serial " + std::to_string(row.serial) + ", " + mhz(row.frequencyMin) + " to " +
            mhz(row.frequencyMax) + " MHz, " + counted(row.channelCount, "channel", "channels");
    if (row.edited)
        text += row.unwritten ? ", in the editor, unwritten changes" : ", in the editor";
    if (row.frequencies.empty())
        return text + ", no channel enabled";
    text += ", enabled frequencies:";
    for (const RigFrequency &f : row.frequencies) {
        text += " channel " + std::to_string(f.channel + 1) + " " + spokenValue(f);
        if (!f.conflicts.empty())
            text += " in conflict";
        text += ",";
    }
    // Drops the comma after the last channel: two channels end as "channel 1 494.000 MHz, channel
    // 3 off to be written as 495.125 MHz". The return for an empty list above ensures that it is a
    // comma that goes, not the colon.
    text.pop_back();
    return text;
}

std::string rigOverviewSummary(const std::vector<RigRow> &rows)
{
    const auto count = [&](auto &&test) {
        return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), test));
    };
    const std::size_t connected = count([](const RigRow &r) { return r.connected; });
    const std::size_t unwritten = count([](const RigRow &r) { return r.unwritten; });
    // Only connected rows count as unread. A rig entry whose unit is absent has no settings
    // either, and would otherwise keep the summary waiting for it.
    const std::size_t unread =
        count([](const RigRow &r) { return r.connected && !r.settingsKnown; });
    std::string text = counted(connected, "unit", "units");
    if (unread == 0) {
        const std::size_t conflicted = count([](const RigRow &r) { return r.inConflict(); });
        text += conflicted == 0 ? ", no frequency conflict"
                                : ", " + std::to_string(conflicted) + " in frequency conflict";
    } else {
        // With 12 connected, 9 unread gives "9 units" and 12 unread gives "all 12"; a single
        // unread unit on its own is worded "1 unit", not "all 1".
        text += unread == connected && connected > 1
                    ? ", waiting for the settings of all " + std::to_string(connected)
                    : ", " + awaitingSettingsText(unread);
        // An edited unit not read yet lends the check factory defaults: nothing is counted then.
        const bool editedUnread =
            count([](const RigRow &r) { return r.edited && !r.settingsKnown; }) > 0;
        const std::size_t conflicted =
            count([](const RigRow &r) { return r.settingsKnown && r.inConflict(); });
        // Zero conflicts go unmentioned here, since a unit still to be read may bring one.
        if (!editedUnread && conflicted > 0)
            text += ", " + std::to_string(conflicted) + " in frequency conflict so far";
    }
    if (unwritten > 0)
        text += ", " + std::to_string(unwritten) + " with unwritten changes";
    if (count([](const RigRow &r) { return !r.rigState.empty(); }) == 0)
        return text;
    // Against the rig file: how many match, differ, are missing or extra.
    const std::size_t differ = count([](const RigRow &r) { return r.rigDiffers; });
    const std::size_t missing = count([](const RigRow &r) { return !r.connected; });
    // Recognised by the exact words of rigState, so a change of that wording has to be made here
    // as well.
    const std::size_t extra =
        count([](const RigRow &r) { return r.connected && r.rigState == "not in the rig"; });
    // With 6 connected, 2 differing and 1 extra, 3 match. This relies on rigDiffers being set only
    // on connected rows that are in the rig; a row counted twice would lower the result, and the
    // unsigned subtraction wraps below 0.
    const std::size_t match = connected - differ - extra;
    text += "; rig: " + std::to_string(match) + (match == 1 ? " matches" : " match");
    if (differ > 0)
        text += ", " + std::to_string(differ) + (differ == 1 ? " differs" : " differ");
    if (missing > 0)
        text += ", " + std::to_string(missing) + " not connected";
    if (extra > 0)
        text += ", " + std::to_string(extra) + " not in the rig";
    return text;
}

std::size_t unitsAwaitingSettings(const UnitRoster &roster)
{
    const std::vector<UnitInfo> &units = roster.units();
    return static_cast<std::size_t>(std::count_if(
        units.begin(), units.end(), [](const UnitInfo &u) { return !u.settings.has_value(); }));
}

bool editedUnitsRead(const UnitRoster &roster)
{
    const std::vector<const UnitInfo *> edited = roster.targetUnits();
    // True as well when no unit is being edited, as all_of is for an empty list.
    return std::all_of(edited.begin(), edited.end(),
                       [](const UnitInfo *u) { return u->settings.has_value(); });
}

std::string awaitingSettingsText(std::size_t units)
{
    return "waiting for the settings of " + counted(units, "unit", "units");
}

} // namespace ktl
