/*
 * Holds the tables that describe the general settings and the channel fields, and the functions
 * that look up, compare and print values through them. Each row stores a pointer to a record
 * member inside a variant; visiting it yields the member with its real type, so callers need no
 * switch over the kinds. The tables are built on first use and stay unchanged for the rest of the
 * program, so spans and pointers into them remain valid.
 */
#include "settings_table.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace ktl {

namespace {

using U = UnitSettings;
using O = SettingOptions;
using K = SettingKind;
using P = SettingPresence;

// The caption doubles as the label, since these rows need no unit or format hint in the panel. A
// row that leaves out presence is always compared.
GeneralSetting choice(const char *key, const char *caption, std::string U::*member,
                      std::vector<std::string> O::*options, int panelRow,
                      SettingPresence presence = P::Always)
{
    return {.key = key,
            .label = caption,
            .caption = caption,
            .kind = K::Choice,
            .member = member,
            .presence = presence,
            .options = options,
            .panelRow = panelRow};
}

// Works on its own copy of the row. The options pointer stays set, so the library's list can still
// be consulted beside the fixed choices.
GeneralSetting offering(GeneralSetting setting, std::vector<std::string> choices)
{
    setting.fixedChoices = std::move(choices);
    return setting;
}

GeneralSetting onOff(const char *key, const char *caption, bool U::*member, int panelRow)
{
    return {.key = key,
            .label = caption,
            .caption = caption,
            .kind = K::Switch,
            .member = member,
            .panelRow = panelRow};
}

// The list order is the order of the record and the presets file, and panelRow alone decides the
// place in the panel: gainBoost comes last here but sits in row 2. Designated initialisers must
// keep the declaration order of GeneralSetting.
std::vector<GeneralSetting> makeGeneralSettings()
{
    return {
        choice("voicePromptsEnable", "Voice Prompts", &U::voicePromptsEnable,
               &O::voicePromptsOptions, 0),
        onOff("bootAnnounce", "Boot Announce", &U::bootAnnounce, 1),
        {.key = "delayMs",
         .label = "Delay",
         .caption = "Delay (ms)",
         .kind = K::Number,
         .member = &U::delayMs,
         .minimum = 0,
         .maximum = 400,
         .unitText = "ms",
         .panelRow = 3},
        choice("hphMode", "Headphone Mode", &U::hphMode, &O::hphModeOptions, 4),
        choice("led", "LED", &U::led, &O::ledOptions, 5),
        choice("charge", "Charge", &U::charge, &O::chargeOptions, GeneralSetting::kNoRow,
               P::OnceChosen),
        // The window always offers the three levels, whatever the library lists.
        offering(choice("squelch", "Squelch", &U::squelch, &O::squelchOptions, 6),
                 {"LOW", "MED", "HIGH"}),
        choice("abButton", "A/B Button", &U::abButton, &O::buttonOptions, 7),
        choice("starButton", "* Button", &U::starButton, &O::buttonOptions, 8),
        choice("rfMode", "RF Mode", &U::rfMode, &O::rfModeOptions, 9, P::WhileShown),
        choice("compander", "Compander", &U::compander, &O::companderOptions, 10),
        choice("batteryType", "Battery Type", &U::batteryType, &O::batteryTypeOptions, 11),
        {.key = "encryption",
         .label = "Encryption",
         .caption = "Encryption (hex)",
         .kind = K::HexKey,
         .member = &U::encryption,
         .panelRow = 12},
        choice("audioEq", "Bass Boost", &U::audioEq, &O::audioEqOptions, 13),
        onOff("gainBoost", "Gain Boost", &U::gainBoost, 2),
    };
}

template <typename T> std::string valueText(const T &value)
{
    // The bool branch must come before the numeric one, because std::to_string would turn true
    // into "1".
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else
        return std::to_string(value);
}

} // namespace

std::span<const GeneralSetting> generalSettings()
{
    // A local static is initialised once, even when several threads make the first call, and does
    // not depend on the initialisation order of other source files.
    static const std::vector<GeneralSetting> settings = makeGeneralSettings();
    return settings;
}

std::span<const ChannelField> channelFields()
{
    using C = ChannelSettings;
    // Filled by position: key, caption, label, kind, member. Static, because the returned span
    // does not own the array.
    static const ChannelField fields[] = {
        {"frequency", "frequency", "", K::Number, &C::frequency},
        {"delayEnable", "delay", "delay", K::Switch, &C::delayEnable},
        {"votingEnable", "voting", "voting", K::Switch, &C::votingEnable},
        {"channelEnable", "enable", "enabled", K::Switch, &C::channelEnable},
    };
    return fields;
}

const GeneralSetting *findGeneralSetting(const std::string &key)
{
    const auto settings = generalSettings();
    // key is a std::string, so == compares the characters and not the pointers.
    const auto found = std::find_if(settings.begin(), settings.end(),
                                    [&](const GeneralSetting &s) { return key == s.key; });
    return found == settings.end() ? nullptr : &*found;
}

bool sameValue(const GeneralSetting &setting, const UnitSettings &a, const UnitSettings &b)
{
    // Compares the values whatever the row's presence says; leaving a setting out is up to the
    // caller.
    return std::visit([&](auto member) { return a.*member == b.*member; }, setting.member);
}

std::string settingText(const GeneralSetting &setting, const UnitSettings &settings)
{
    return visitSetting(setting, settings, [](const auto &value) { return valueText(value); });
}

std::string channelFieldText(const ChannelField &field, const ChannelSettings &channel)
{
    return visitChannelField(field, channel, [](const auto &value) { return valueText(value); });
}

} // namespace ktl
