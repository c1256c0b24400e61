#include "preset_mapping.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <variant>

namespace ktl {

namespace {

using SettingMember = std::variant<std::string WorkingSettings::*, bool WorkingSettings::*,
                                   std::uint16_t WorkingSettings::*>;
using ChannelMember = std::variant<std::uint32_t WorkingChannel::*, bool WorkingChannel::*>;

struct SettingKey {
    const char *key;
    SettingMember member;
};

struct ChannelKey {
    const char *key;
    ChannelMember member;
};

// In the order in which they are written, read and reported.
const SettingKey kSettingKeys[] = {
    {"voicePromptsEnable", &WorkingSettings::voicePromptsEnable},
    {"bootAnnounce", &WorkingSettings::bootAnnounce},
    {"delayMs", &WorkingSettings::delayMs},
    {"hphMode", &WorkingSettings::hphMode},
    {"led", &WorkingSettings::led},
    {"charge", &WorkingSettings::charge},
    {"squelch", &WorkingSettings::squelch},
    {"abButton", &WorkingSettings::abButton},
    {"starButton", &WorkingSettings::starButton},
    {"rfMode", &WorkingSettings::rfMode},
    {"compander", &WorkingSettings::compander},
    {"batteryType", &WorkingSettings::batteryType},
    {"encryption", &WorkingSettings::encryption},
    {"audioEq", &WorkingSettings::audioEq},
    {"gainBoost", &WorkingSettings::gainBoost},
};

const ChannelKey kChannelKeys[] = {
    {"frequency", &WorkingChannel::frequency},
    {"delayEnable", &WorkingChannel::delayEnable},
    {"votingEnable", &WorkingChannel::votingEnable},
    {"channelEnable", &WorkingChannel::channelEnable},
};

constexpr const char *kChannelsKey = "channels";
constexpr const char *kChannelNumberKey = "channelNumber";
constexpr const char *kFrequencyKey = "frequency";

bool isCharge(const SettingMember &member)
{
    return member == SettingMember(&WorkingSettings::charge);
}

bool isRfMode(const SettingMember &member)
{
    return member == SettingMember(&WorkingSettings::rfMode);
}

// An integer is only an integer (100.0 is not one), and one the field cannot hold is not usable
// either: cutting it down would store a different value than the preset says.
template <typename Integer> bool isIntegerFor(const PresetValues &value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::numeric_limits<Integer>::max();
    return value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
           static_cast<std::uint64_t>(value.get<std::int64_t>()) <=
               std::numeric_limits<Integer>::max();
}

template <typename T> bool isUsableFor(const PresetValues &value)
{
    if constexpr (std::is_same_v<T, std::string>)
        return value.is_string();
    else if constexpr (std::is_same_v<T, bool>)
        return value.is_boolean();
    else
        return isIntegerFor<T>(value);
}

// Sets the field when the value suits it; false leaves the field as it was.
template <typename T> bool take(const PresetValues &value, T &field)
{
    if (!isUsableFor<T>(value))
        return false;
    field = value.get<T>();
    return true;
}

bool takeMember(const PresetValues &object, const ChannelKey &key, WorkingChannel &channel)
{
    const auto found = object.find(key.key);
    if (found == object.end())
        return false;
    return std::visit([&](auto member) { return take(*found, channel.*member); }, key.member);
}

void applyChannels(WorkingSettings &settings, const PresetValues &elements)
{
    const std::size_t count = std::min(elements.size(), kMaxPresetChannels);
    for (std::size_t i = 0; i < count; ++i) {
        const PresetValues &element = elements[i];
        if (!element.is_object())
            continue;
        if (i >= settings.channels.size()) {
            // A channel is only added for an element that says at least where it is tuned.
            const auto frequency = element.find(kFrequencyKey);
            if (frequency == element.end() || !isUsableFor<std::uint32_t>(*frequency))
                continue;
            settings.channels.resize(i + 1);
        }
        for (const ChannelKey &key : kChannelKeys)
            takeMember(element, key, settings.channels[i]);
    }
}

} // namespace

PresetValues toPresetValues(const WorkingSettings &settings)
{
    PresetValues values = PresetValues::object();
    for (const SettingKey &key : kSettingKeys) {
        if ((isCharge(key.member) && !settings.chargeSet) ||
            (isRfMode(key.member) && !settings.includeRfMode))
            continue;
        std::visit([&](auto member) { values[key.key] = settings.*member; }, key.member);
    }
    PresetValues channels = PresetValues::array();
    for (std::size_t i = 0; i < settings.channels.size(); ++i) {
        PresetValues channel = PresetValues::object();
        channel[kChannelNumberKey] = i + 1;
        for (const ChannelKey &key : kChannelKeys)
            std::visit([&](auto member) { channel[key.key] = settings.channels[i].*member; },
                       key.member);
        channels.push_back(std::move(channel));
    }
    values[kChannelsKey] = std::move(channels);
    return values;
}

std::vector<std::string> applyPresetValues(WorkingSettings &settings, const PresetValues &values)
{
    std::vector<std::string> unusable;
    for (const SettingKey &key : kSettingKeys) {
        if (isRfMode(key.member) && !settings.includeRfMode)
            continue;
        const auto found = values.find(key.key);
        if (found == values.end())
            continue;
        const bool taken =
            std::visit([&](auto member) { return take(*found, settings.*member); }, key.member);
        if (!taken)
            unusable.emplace_back(key.key);
        else if (isCharge(key.member))
            settings.chargeSet = true;
    }

    const auto channels = values.find(kChannelsKey);
    if (channels == values.end())
        return unusable;
    if (!channels->is_array()) {
        unusable.emplace_back(kChannelsKey);
        return unusable;
    }
    applyChannels(settings, *channels);
    return unusable;
}

PresetValues factoryDefaultPresetValues(const UnitSettings &factoryDefaults, bool showRfMode)
{
    return toPresetValues(WorkingSettings::fromUnitSettings(factoryDefaults, showRfMode));
}

} // namespace ktl
