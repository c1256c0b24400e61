/*
 * Compares the settings about to be written with those last read from each unit and turns the
 * differences into text a user can check. The two review functions build one entry per unit: its
 * changes from changesOnUnit, then warnings for conflicts, refused values and channels left out. A
 * unit whose settings are not known gets neither changes nor warnings. The entries are flattened
 * into table rows by reviewRows, and the two text functions work from those rows alone, so they
 * depend on the order, markers and prefixes it puts in.
 */
#include "write_review.h"

#include "field_checks.h"
#include "flow_texts.h"
#include "frequency_carriers.h"
#include "frequency_model.h"
#include "mhz_text.h"
#include "option_label.h"
#include "rig_write_item.h"
#include "settings_editor.h"
#include "settings_table.h"
#include "unit_roster.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <type_traits>

namespace ktl {

namespace {

// The words of the window's drop-downs for their own on/off settings (LED, Compander).
std::string onOff(bool value) { return value ? "ON" : "OFF"; }

// The value's type picks the wording: a bool reads ON or OFF, and whatever else a channel field
// holds is formatted as a frequency in MHz. A new field of another type would need its own branch
// here.
std::string channelValueText(const ChannelField &field, const ChannelSettings &channel)
{
    return visitChannelField(field, channel, [](const auto &value) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>)
            return onOff(value);
        else
            return formatMhz(value).toStdString() + " MHz";
    });
}

bool sameChannelValue(const ChannelField &field, const ChannelSettings &a, const ChannelSettings &b)
{
    // The field holds one of several pointers to member, so the visit compares the two values in
    // their own type and not as formatted text, where rounding could hide a difference.
    return std::visit([&](auto member) { return a.*member == b.*member; }, field.member);
}

// Every carrier of this unit that comes from the working copy, with its conflicts after the write.
void addConflicts(std::vector<ReviewWarning> &warnings, const std::string &uuid,
                  const std::vector<TunedChannel> &carriers, const FrequencyReport &report)
{
    // Carriers and conflict lists are matched by index, so the report must have been made from
    // this very list of carriers, in the same order.
    for (std::size_t i = 0; i < carriers.size(); ++i) {
        const TunedChannel &carrier = carriers[i];
        if (!carrier.workingChannel || carrier.unit != uuid)
            continue;
        // Channels are counted from 0 inside and from 1 in the text: index 2 gives "Channel 3
        // conflict". A carrier with several conflicts gives a warning for each line.
        const std::string setting = "Channel " + std::to_string(carrier.channel + 1) + " conflict";
        for (const std::string &line : report.carrierConflicts[i])
            warnings.push_back({setting, line});
    }
}

// Refused values come from the checks the write makes before it sends, in their words:
// "Channel 1: 400.000 MHz is outside …" and "LED \"BLINK\" is not one of OFF, ON".
void addRefused(std::vector<ReviewWarning> &warnings, const std::vector<std::string> &problems,
                const char *setting)
{
    for (const std::string &problem : problems) {
        // Only the first ": " splits the line, so later ones stay in the text. "Channel 1: 400.000
        // MHz is outside …" gives the setting "Channel 1" and the rest as its text, the 2 skipping
        // colon and space. A line without one, such as the LED example, keeps its whole text under
        // the caller's setting.
        const std::size_t colon = problem.find(": ");
        if (colon == std::string::npos)
            warnings.push_back({setting, problem, true});
        else
            warnings.push_back({problem.substr(0, colon), problem.substr(colon + 2), true});
    }
}

void addRefusedChannels(std::vector<ReviewWarning> &warnings, const WorkingSettings &working,
                        const UnitSettings &unit)
{
    addRefused(warnings, channelProblemsFor(working, unit), "Channels");
}

// Shown in the refusal text before the rest is only counted.
constexpr std::size_t kNamedRefusals = 4;
// Put before the setting by reviewRows and taken off again by refusedRowsText; both must use this
// constant or the marker would show up in the refusal text.
constexpr char kRefusedMarker[] = "\u2716 ";
constexpr char kWarningMarker[] = "\u26A0 ";

std::string withoutPrefix(std::string text, std::string_view prefix)
{
    if (text.starts_with(prefix))
        text.erase(0, prefix.size());
    return text;
}

// The working channels beyond the unit's count are left out of the write.
void addChannelsNotWritten(std::vector<ReviewWarning> &warnings, const WorkingSettings &working,
                           const UnitSettings &unit)
{
    const std::size_t count = unit.channels.size();
    const std::string reason = "the unit has " + std::to_string(count) + " channels";
    // Starts at the first index the unit lacks: with 4 channels on the unit and 6 in the working
    // copy, it warns of channels 5 and 6. When the working copy has no more channels than the
    // unit, nothing is added.
    for (std::size_t i = count; i < working.channels.size(); ++i)
        warnings.push_back(
            {"Channel " + std::to_string(i + 1),
             (working.channels[i].channelEnable ? "enabled, not written: " : "not written: ") +
                 reason});
}

} // namespace

std::string settingValueText(const GeneralSetting &setting, const UnitSettings &settings)
{
    return visitSetting(setting, settings, [&](const auto &value) -> std::string {
        using T = std::decay_t<decltype(value)>;
        // Numbers fall through to the last branch, so bool has to be caught first: std::to_string
        // would turn it into 1 or 0. Among strings only a choice has a label to look up; others
        // are shown as they are.
        if constexpr (std::is_same_v<T, bool>)
            return onOff(value);
        else if constexpr (std::is_same_v<T, std::string>)
            return setting.kind == SettingKind::Choice
                       ? optionLabel(QString::fromStdString(value)).toStdString()
                       : value;
        else
            return std::to_string(value);
    });
}

std::string changeText(const SettingChange &change)
{
    return change.setting + ": " + change.before + " → " + change.after;
}

std::vector<SettingChange> changesOnUnit(const UnitSettings &unit, const WorkingSettings &working,
                                         const std::optional<std::string> &newName)
{
    std::vector<SettingChange> changes;
    // No new name means the write renames nothing, which differs from a new name equal to the
    // present one only in how it arises: neither adds a change.
    if (newName && *newName != unit.name)
        changes.push_back({"Name", unit.name, *newName});
    for (const GeneralSetting &setting : generalSettings()) {
        // rfMode is sent even while the window hides it, so a change of it is shown too.
        if (setting.presence == SettingPresence::OnceChosen && !working.chargeSet)
            continue;
        if (!sameValue(setting, unit, working))
            changes.push_back({setting.caption, settingValueText(setting, unit),
                               settingValueText(setting, working)});
    }
    // The shorter list sets the limit, which also keeps both indexes in range. With 8 channels on
    // the unit and 12 in the working copy, 8 are compared; addChannelsNotWritten speaks for the
    // other 4.
    const std::size_t written = std::min(unit.channels.size(), working.channels.size());
    for (std::size_t i = 0; i < written; ++i) {
        const std::string channel = "Channel " + std::to_string(i + 1);
        for (const ChannelField &field : channelFields()) {
            if (sameChannelValue(field, unit.channels[i], working.channels[i]))
                continue;
            // A field without a label stands for the channel itself, so its change is called just
            // "Channel 3", while a labelled one reads like "Channel 5 enabled".
            const std::string label = field.label;
            changes.push_back({label.empty() ? channel : channel + " " + label,
                               channelValueText(field, unit.channels[i]),
                               channelValueText(field, working.channels[i])});
        }
    }
    return changes;
}

bool WriteReview::changesAnything() const
{
    // Unknown changes count as a possible change, so a unit that has not been read keeps this
    // true. A review without units gives false.
    return std::any_of(units.begin(), units.end(), [](const UnitReview &unit) {
        return !unit.changes || !unit.changes->empty();
    });
}

bool WriteReview::hasRefusals() const
{
    return std::any_of(units.begin(), units.end(), [](const UnitReview &unit) {
        return std::any_of(unit.warnings.begin(), unit.warnings.end(),
                           [](const ReviewWarning &warning) { return warning.refused; });
    });
}

WriteReview reviewWrite(const UnitRoster &roster, const SettingsEditor &editor,
                        const FrequencyModel &frequencies, const SettingOptions &options)
{
    const WorkingSettings &working = editor.working();
    // One name cannot go to several units, so an edited name is dropped when all units are the
    // target.
    const std::optional<std::string> newName =
        roster.isAllUnits() ? std::nullopt : editor.nameEdit();
    const std::vector<TunedChannel> &carriers = frequencies.carriers();
    const FrequencyReport &report = frequencies.report();
    // These depend on the working settings and options but not on a unit, so they are worked out
    // once and repeated for each unit whose settings are known.
    const std::vector<std::string> refusedChoices = choiceProblemsOf(working, options);
    WriteReview review;
    for (const UnitInfo *unit : roster.targetUnits()) {
        UnitReview entry{unit->uuid, roster.displayName(unit->uuid), std::nullopt};
        if (unit->settings) {
            entry.changes = changesOnUnit(*unit->settings, working, newName);
            addConflicts(entry.warnings, unit->uuid, carriers, report);
            addRefused(entry.warnings, refusedChoices, "Settings");
            addRefusedChannels(entry.warnings, working, *unit->settings);
            addChannelsNotWritten(entry.warnings, working, *unit->settings);
        }
        review.units.push_back(std::move(entry));
    }
    return review;
}

WriteReview reviewRigWrite(const UnitRoster &roster, const std::vector<RigWriteItem> &items,
                           const FrequencyRules &rules, const AirContext &air)
{
    // Holds pointers into items, which must stay unchanged while the map is used. For a uuid that
    // occurs twice, emplace keeps the first item's settings for the frequency check.
    std::map<std::string, const WorkingSettings *> planned;
    for (const RigWriteItem &item : items)
        planned.emplace(item.uuid, &item.settings);
    // All items are planned in together before the loop, so that conflicts between two units of
    // the same write are found too.
    const std::vector<TunedChannel> carriers = plannedFrequencyCarriers(roster, planned);
    const FrequencyReport report = checkCarriers(carriers, 0, rules, air);
    WriteReview review;
    for (const RigWriteItem &item : items) {
        // Null when the roster does not know the unit; the entry then takes the item's name and
        // keeps its changes absent.
        const UnitInfo *unit = roster.unit(item.uuid);
        UnitReview entry{item.uuid, unit ? roster.displayName(item.uuid) : item.name, std::nullopt};
        if (unit && unit->settings) {
            // An empty name in the item means the unit keeps its own, not that its name is
            // cleared.
            const std::optional<std::string> newName =
                item.name.empty() ? std::nullopt : std::optional(item.name);
            entry.changes = changesOnUnit(*unit->settings, item.settings, newName);
            addConflicts(entry.warnings, item.uuid, carriers, report);
            addRefusedChannels(entry.warnings, item.settings, *unit->settings);
            addChannelsNotWritten(entry.warnings, item.settings, *unit->settings);
        }
        review.units.push_back(std::move(entry));
    }
    return review;
}

std::vector<ReviewRow> reviewRows(const WriteReview &review)
{
    std::vector<ReviewRow> rows;
    for (const UnitReview &unit : review.units) {
        if (!unit.changes)
            rows.push_back({unit.name, "Settings not read yet", "", ""});
        else if (unit.changes->empty())
            rows.push_back({unit.name, "No changes", "", ""});
        else
            for (const SettingChange &change : *unit.changes)
                rows.push_back({unit.name, change.setting, change.before, change.after});
        // Two passes over the same warnings put refused values ahead of the others, whatever order
        // they were collected in.
        for (const ReviewWarning &warning : unit.warnings)
            if (warning.refused)
                rows.push_back({unit.name, kRefusedMarker + warning.setting, "",
                                kRefusedPrefix + warning.text, false, true});
        for (const ReviewWarning &warning : unit.warnings)
            if (!warning.refused)
                rows.push_back(
                    {unit.name, kWarningMarker + warning.setting, "", warning.text, true});
    }
    return rows;
}

std::string refusedRowsText(const std::vector<ReviewRow> &rows)
{
    std::string named;
    std::size_t count = 0;
    for (const ReviewRow &row : rows) {
        if (!row.refused)
            continue;
        // Counting goes on past the limit while naming stops: 6 refused rows give 4 named lines
        // and "and 2 more".
        if (++count > kNamedRefusals)
            continue;
        // The marker and the prefix are for the table; here the line says it all.
        named += row.unit + ": " + withoutPrefix(row.setting, kRefusedMarker) + ": " +
                 withoutPrefix(row.after, kRefusedPrefix) + "\n";
    }
    if (count == 0)
        return {};
    std::string text = count == 1 ? "Write is not available: this value would be refused.\n"
                                  : "Write is not available: " + std::to_string(count) +
                                        " values would be refused.\n";
    text += named;
    if (count > kNamedRefusals)
        text += "and " + std::to_string(count - kNamedRefusals) + " more, in red above.\n";
    text += count == 1 ? "Change it, then press Write KTL again."
                       : "Change them, then press Write KTL again.";
    return text;
}

std::string reviewRowsText(const std::vector<ReviewRow> &rows)
{
    std::string text = "Unit\tSetting\tNow\tAfter\n";
    // Empty cells still get their tab, so a warning row, which has no present value, keeps its
    // text in the "After" column.
    for (const ReviewRow &row : rows)
        text += row.unit + "\t" + row.setting + "\t" + row.now + "\t" + row.after + "\n";
    return text;
}

} // namespace ktl
