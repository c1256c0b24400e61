// The one description of a unit's settings: every general setting and every channel field with
// its key in the presets file, its caption in the window, its kind and the record member that
// holds it. Everything that walks the settings (comparison, hash and text form of the record,
// the presets mapping, the general settings panel, the stand-in library's checks) walks these
// tables, so a new setting is described here once.
#pragma once

#include "setting_options.h"
#include "unit_settings.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace ktl {

enum class SettingKind {
    Choice, // one of a list of texts
    Switch, // on or off
    Number, // a whole number within a range
    HexKey, // the encryption key: exactly six hex digits
};

// When a general setting takes part in comparisons, presets and the checks of a write.
enum class SettingPresence {
    Always,
    // Each unit keeps its own value until one is chosen explicitly; never compared.
    OnceChosen,
    // Only while the device library shows it; still written with the rest.
    WhileShown,
};

using SettingMember =
    std::variant<std::string UnitSettings::*, bool UnitSettings::*, std::uint16_t UnitSettings::*>;
using ChannelMember = std::variant<std::uint32_t ChannelSettings::*, bool ChannelSettings::*>;

struct GeneralSetting {
    const char *key;     // in the presets file and the record's text form
    const char *label;   // the short name in messages: field errors, refusals
    const char *caption; // the row's caption in the general settings panel
    SettingKind kind;
    SettingMember member;
    SettingPresence presence = SettingPresence::Always;
    // Choices: the library's list of the values a unit accepts, and what the window offers when
    // it does not offer that list (empty: the window offers the list).
    std::vector<std::string> SettingOptions::*options = nullptr;
    std::vector<std::string> fixedChoices = {};
    // Numbers: the accepted range and the unit of the value.
    int minimum = 0;
    int maximum = 0;
    const char *unitText = "";
    // The row's place in the general settings panel, top to bottom; kNoRow: the panel has none.
    int panelRow = -1;

    static constexpr int kNoRow = -1;
};

struct ChannelField {
    const char *key;     // in a preset's channel objects and the record's text form
    const char *caption; // after "Channel N" in the channel row's accessible names
    const char *label;   // after "Channel N" in messages about a change ("Channel 5 enabled");
                         // empty for the frequency, which reads "Channel 5"
    SettingKind kind;    // Number (frequency in kHz) or Switch
    ChannelMember member;
};

// In the order of the wire record and of the presets file.
std::span<const GeneralSetting> generalSettings();
std::span<const ChannelField> channelFields();

// The setting with this key; null when there is none.
const GeneralSetting *findGeneralSetting(const std::string &key);

// Calls visit(value) with a reference to the setting's member of `settings` (const or not),
// typed as the member is.
template <typename Settings, typename Visit>
decltype(auto) visitSetting(const GeneralSetting &setting, Settings &settings, Visit &&visit)
{
    return std::visit([&](auto member) -> decltype(auto) { return visit(settings.*member); },
                      setting.member);
}

template <typename Channel, typename Visit>
decltype(auto) visitChannelField(const ChannelField &field, Channel &channel, Visit &&visit)
{
    return std::visit([&](auto member) -> decltype(auto) { return visit(channel.*member); },
                      field.member);
}

// Whether a and b hold the same value of this setting.
bool sameValue(const GeneralSetting &setting, const UnitSettings &a, const UnitSettings &b);

// The setting's value as text: "true"/"false" for switches, decimal for numbers.
std::string settingText(const GeneralSetting &setting, const UnitSettings &settings);
std::string channelFieldText(const ChannelField &field, const ChannelSettings &channel);

} // namespace ktl
