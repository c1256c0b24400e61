#include "write_review.h"

#include "mhz_text.h"
#include "option_label.h"
#include "settings_editor.h"
#include "settings_table.h"
#include "unit_roster.h"

#include <algorithm>
#include <type_traits>

namespace ktl {

namespace {

std::string onOff(bool value) { return value ? "on" : "off"; }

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
    return std::visit([&](auto member) { return a.*member == b.*member; }, field.member);
}

} // namespace

std::string settingValueText(const GeneralSetting &setting, const UnitSettings &settings)
{
    return visitSetting(setting, settings, [&](const auto &value) -> std::string {
        using T = std::decay_t<decltype(value)>;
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
    const std::size_t written = std::min(unit.channels.size(), working.channels.size());
    for (std::size_t i = 0; i < written; ++i) {
        const std::string channel = "Channel " + std::to_string(i + 1);
        for (const ChannelField &field : channelFields()) {
            if (sameChannelValue(field, unit.channels[i], working.channels[i]))
                continue;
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
    return std::any_of(units.begin(), units.end(), [](const UnitReview &unit) {
        return !unit.changes || !unit.changes->empty();
    });
}

WriteReview reviewWrite(const UnitRoster &roster, const SettingsEditor &editor)
{
    const std::optional<std::string> newName =
        roster.isAllUnits() ? std::nullopt : editor.nameEdit();
    WriteReview review;
    for (const UnitInfo *unit : roster.targetUnits()) {
        UnitReview entry{unit->uuid, roster.displayName(unit->uuid), std::nullopt};
        if (unit->settings)
            entry.changes = changesOnUnit(*unit->settings, editor.working(), newName);
        review.units.push_back(std::move(entry));
    }
    return review;
}

std::string reviewLine(const UnitReview &unit)
{
    std::string line = unit.name + " — ";
    if (!unit.changes)
        return line + "settings not read yet";
    if (unit.changes->empty())
        return line + "no changes";
    for (std::size_t i = 0; i < unit.changes->size(); ++i)
        line += (i == 0 ? "" : "; ") + changeText((*unit.changes)[i]);
    return line;
}

std::vector<std::string> reviewLines(const WriteReview &review)
{
    std::vector<std::string> lines;
    for (const UnitReview &unit : review.units)
        lines.push_back(reviewLine(unit));
    return lines;
}

} // namespace ktl
