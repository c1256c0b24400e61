/*
 * Turns working settings into an ordered JSON object and applies such an object back onto them.
 * Both directions walk the same tables, generalSettings() and channelFields(), so a key is written
 * and read under one name. On the way in, a value reaches its field only through take(), which
 * checks type and range first. General settings that fail are collected as unusable keys, while
 * failures inside a channel element are dropped.
 */
#include "preset_mapping.h"

#include "settings_table.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace ktl {

namespace {

constexpr const char *kChannelsKey = "channels";
constexpr const char *kChannelNumberKey = "channelNumber";
constexpr const char *kFrequencyKey = "frequency";

// An integer is only an integer (100.0 is not one), and one the field cannot hold is not usable
// either: cutting it down would store a different value than the preset says.
template <typename Integer> bool isIntegerFor(const PresetValues &value)
{
    // Unsigned values are tested first because one above the int64 range would turn negative in
    // the signed read below. For an 8-bit field, 255 passes and 256 does not.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::numeric_limits<Integer>::max();
    // A parsed -1 is held as a signed number and fails the sign test here; 100.0 is held as a
    // float and already fails is_number_integer(), before get() runs.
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

bool takeField(const PresetValues &object, const ChannelField &field, ChannelSettings &channel)
{
    const auto found = object.find(field.key);
    if (found == object.end())
        return false;
    // The field's own C++ type reaches take() as T, so it decides which check the JSON value must
    // pass.
    return visitChannelField(field, channel, [&](auto &value) { return take(*found, value); });
}

void applyChannels(WorkingSettings &settings, const PresetValues &elements)
{
    const std::size_t count = std::min(elements.size(), kMaxPresetChannels);
    // A skipped element still uses up its position, so the elements after it stay matched to their
    // own channels.
    for (std::size_t i = 0; i < count; ++i) {
        const PresetValues &element = elements[i];
        if (!element.is_object())
            continue;
        if (i >= settings.channels.size()) {
            // A channel is only added for an element that says at least where it is tuned.
            const auto frequency = element.find(kFrequencyKey);
            if (frequency == element.end() || !isUsableFor<std::uint32_t>(*frequency))
                continue;
            // This can add more than one channel: with one channel present and element 1 skipped
            // for lacking a frequency, a usable element 2 resizes the list to 3 and leaves channel
            // 1 at its default values.
            settings.channels.resize(i + 1);
        }
        for (const ChannelField &field : channelFields())
            takeField(element, field, settings.channels[i]);
    }
}

} // namespace

PresetValues toPresetValues(const WorkingSettings &settings)
{
    PresetValues values = PresetValues::object();
    for (const GeneralSetting &setting : generalSettings()) {
        if (settings.takesPart(setting))
            visitSetting(setting, settings,
                         [&](const auto &value) { values[setting.key] = value; });
    }
    PresetValues channels = PresetValues::array();
    for (std::size_t i = 0; i < settings.channels.size(); ++i) {
        PresetValues channel = PresetValues::object();
        // Counts from 1, while applyChannels() pairs elements and channels by their position in
        // the array.
        channel[kChannelNumberKey] = i + 1;
        for (const ChannelField &field : channelFields())
            visitChannelField(field, settings.channels[i],
                              [&](const auto &value) { channel[field.key] = value; });
        channels.push_back(std::move(channel));
    }
    values[kChannelsKey] = std::move(channels);
    return values;
}

PresetValues unitPresetValues(const UnitSettings &settings, bool showRfMode)
{
    WorkingSettings working = WorkingSettings::fromUnitSettings(settings, showRfMode);
    // Marks the charge as chosen, since toPresetValues() would otherwise leave it out.
    working.chargeSet = true;
    return toPresetValues(working);
}

std::vector<std::string> applyPresetValues(WorkingSettings &settings, const PresetValues &values)
{
    std::vector<std::string> unusable;
    // In the order in which they are written, read and reported.
    for (const GeneralSetting &setting : generalSettings()) {
        // Skipped before the lookup, so a preset's value for a hidden setting is neither applied
        // nor reported as unusable.
        if (setting.presence == SettingPresence::WhileShown && !settings.includeRfMode)
            continue;
        const auto found = values.find(setting.key);
        if (found == values.end())
            continue;
        const bool taken =
            visitSetting(setting, settings, [&](auto &value) { return take(*found, value); });
        // A charge that was taken counts as chosen from now on, so storing these settings again
        // writes it; an unusable one leaves the flag alone.
        if (!taken)
            unusable.emplace_back(setting.key);
        else if (setting.presence == SettingPresence::OnceChosen)
            settings.chargeSet = true;
    }

    const auto channels = values.find(kChannelsKey);
    if (channels == values.end())
        return unusable;
    // The general settings taken above stay applied even when the channel list is unusable.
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
