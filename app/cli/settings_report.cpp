/*
 * Turns units, their settings and a write's review into terminal text and JSON. For text, the
 * functions collect rows of strings with any header row first and pass them to one table builder,
 * which escapes, measures and pads the cells; what is printed outside a table is escaped on the
 * spot. JSON gets the strings as they are, unescaped, with null standing for what has not been
 * read. The review is built in a single pass over its units that fills the text, the JSON list and
 * the separate warning lines together.
 */
#include "settings_report.h"

#include "cli_support.h"
#include "mhz_text.h"
#include "option_label.h"
#include "preset_mapping.h"
#include "settings_table.h"
#include "write_review.h"

#include <QString>

#include <algorithm>

namespace ktl {

namespace {

// The width is a minimum: longer text comes back uncut. "Café" padded to 6 gets two spaces,
// although it is five bytes long in UTF-8.
std::string padded(std::string text, std::size_t width)
{
    // Width in characters, not bytes: a name may hold more than ASCII.
    const auto length = static_cast<std::size_t>(QString::fromStdString(text).size());
    // The sizes are unsigned, so without this test a text longer than the width would wrap the
    // subtraction to a huge count.
    if (length < width)
        text.append(width - length, ' ');
    return text;
}

// Every cell is escaped for the terminal: names, versions and option labels come from units and
// the library.
std::string table(std::vector<std::vector<std::string>> rows)
{
    // Escaping comes before measuring, so the widths are those of the text that is printed. The
    // rows were taken by value, so the caller's strings stay raw.
    for (auto &row : rows)
        for (std::string &cell : row)
            cell = printableText(cell);
    std::vector<std::size_t> widths;
    for (const auto &row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Rows may differ in length: the list grows to the longest row seen so far, and a new
            // column starts at width 0.
            widths.resize(std::max(widths.size(), row.size()));
            widths[i] = std::max(widths[i],
                                 static_cast<std::size_t>(QString::fromStdString(row[i]).size()));
        }
    std::string text;
    for (const auto &row : rows) {
        std::string line;
        // Each cell but the row's last is padded to its column's width plus a gap of two, so a
        // column whose widest cell is "SERIAL" takes 8 characters. The last cell gets no padding,
        // which keeps it from adding trailing spaces.
        for (std::size_t i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? padded(row[i], widths[i] + 2) : row[i];
        text += line + "\n";
    }
    return text;
}

std::string onOff(bool value) { return value ? "on" : "off"; }

} // namespace

std::string unitsTable(const std::vector<const UnitInfo *> &units)
{
    if (units.empty())
        return "No KTL connected.\n";
    std::vector<std::vector<std::string>> rows{
        {"#", "UUID", "NAME", "SERIAL", "VERSION", "SETTINGS"}};
    for (std::size_t i = 0; i < units.size(); ++i) {
        const UnitInfo &u = *units[i];
        // An unread unit leaves name and serial blank; the last column tells that apart from a
        // unit whose name really is empty.
        rows.push_back({std::to_string(i + 1), u.uuid, u.settings ? u.settings->name : "",
                        u.settings ? std::to_string(u.settings->serial) : "",
                        u.version.value_or(""), u.settings ? "read" : "not read yet"});
    }
    return table(rows);
}

nlohmann::ordered_json unitsJson(const std::vector<const UnitInfo *> &units)
{
    auto list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const UnitInfo &u = *units[i];
        nlohmann::ordered_json unit = {{"number", i + 1}, {"uuid", u.uuid}};
        // Wrapping the value gives both branches of the conditional one type, and nullptr becomes
        // JSON null. The key is therefore present for an unread unit too.
        unit["name"] = u.settings ? nlohmann::ordered_json(u.settings->name) : nullptr;
        unit["serial"] = u.settings ? nlohmann::ordered_json(u.settings->serial) : nullptr;
        unit["version"] = u.version ? nlohmann::ordered_json(*u.version) : nullptr;
        unit["settingsRead"] = u.settings.has_value();
        list.push_back(std::move(unit));
    }
    // nlohmann takes a list of pairs that each begin with a string as an object, so this is
    // {"units": [...]}, with an empty array when no unit is connected.
    return {{"units", std::move(list)}};
}

PresetValues settingsJson(const UnitSettings &settings, bool showRfMode)
{
    return unitPresetValues(settings, showRfMode);
}

std::string settingsTable(const UnitInfo &unit, const bool showRfMode)
{
    // The caller must make sure that the settings have been read; they are used here without a
    // check.
    const UnitSettings &s = *unit.settings;
    std::string text = printableText(s.name.empty() ? unit.uuid : s.name) + "\n";
    std::vector<std::vector<std::string>> general{
        {"Name", s.name}, {"UUID", unit.uuid}, {"Serial", std::to_string(s.serial)}};
    if (unit.version)
        general.push_back({"Version", *unit.version});
    general.push_back({"Tuning range", formatMhz(s.frequencyMin).toStdString() + "–" +
                                           formatMhz(s.frequencyMax).toStdString() + " MHz"});
    // A setting marked WhileShown gets a row only when showRfMode is true; the others are listed
    // in the order generalSettings() gives them.
    for (const GeneralSetting &setting : generalSettings()) {
        if (setting.presence == SettingPresence::WhileShown && !showRfMode)
            continue;
        general.push_back({setting.caption, settingValueText(setting, s)});
    }
    text += table(general) + "\n";
    std::vector<std::vector<std::string>> channels{
        {"CHANNEL", "FREQUENCY", "ENABLED", "DELAY", "VOTING"}};
    for (std::size_t i = 0; i < s.channels.size(); ++i) {
        const ChannelSettings &c = s.channels[i];
        channels.push_back({std::to_string(i + 1), formatMhz(c.frequency).toStdString() + " MHz",
                            onOff(c.channelEnable), onOff(c.delayEnable), onOff(c.votingEnable)});
    }
    // The channels are a table of their own, so a long name or uuid above does not widen their
    // columns.
    return text + table(channels);
}

std::string changesText(const std::string &unitName, const std::vector<SettingChange> &changes)
{
    const std::string name = printableText(unitName);
    if (changes.empty())
        return name + ": no changes\n";
    std::string text = name + ":\n";
    for (const SettingChange &change : changes)
        text += "  " + printableText(changeText(change)) + "\n";
    return text;
}

ReviewOutput reviewOutput(const WriteReview &review)
{
    // Starting from an empty array makes a review without units give [] rather than null.
    ReviewOutput output{{}, nlohmann::ordered_json::array(), {}};
    for (const UnitReview &unit : review.units) {
        const std::string name = printableText(unit.name);
        // Stays null for a unit whose settings are not read; a unit that was read and has no
        // changes gets an empty array instead.
        nlohmann::ordered_json changes = nullptr;
        if (!unit.changes) {
            output.text += name + ": settings not read yet\n";
        } else {
            // The escaping is done on a copy, because the JSON below takes the raw strings from
            // unit.changes.
            std::vector<SettingChange> shown = *unit.changes;
            for (SettingChange &c : shown)
                c = {printableText(c.setting), printableText(c.before), printableText(c.after)};
            output.text += changesText(name, shown);
            changes = nlohmann::ordered_json::array();
            for (const SettingChange &c : *unit.changes)
                changes.push_back(
                    {{"setting", c.setting}, {"before", c.before}, {"after", c.after}});
        }
        auto warnings = nlohmann::ordered_json::array();
        // This runs for unread units too. The line in the text stands under its unit's heading and
        // omits the name; the one in output.warnings is read on its own and carries it.
        for (const ReviewWarning &w : unit.warnings) {
            const std::string line = printableText(w.setting) + ": " + printableText(w.text);
            output.text += "  Warning: " + line + "\n";
            output.warnings += "Warning: " + name + ": " + line + "\n";
            warnings.push_back({{"setting", w.setting}, {"text", w.text}});
        }
        output.units.push_back({{"uuid", unit.uuid},
                                {"name", unit.name},
                                {"changes", std::move(changes)},
                                {"warnings", std::move(warnings)}});
    }
    return output;
}

} // namespace ktl
