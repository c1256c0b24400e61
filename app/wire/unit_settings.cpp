/*
 * Writes the text form of a unit's settings and computes the hashes of units and channels. The
 * general settings and channel fields come from the tables in settings_table.h, so a new row there
 * shows up in both results. The name, serial, frequency limits and channel list have no row and
 * are handled by hand.
 */
#include "unit_settings.h"

#include "settings_table.h"

namespace ktl {

std::string toString(const UnitSettings &s)
{
    std::string text = "UnitSettings(name: " + s.name + ", serial: " + std::to_string(s.serial);
    for (const GeneralSetting &setting : generalSettings())
        text += std::string(", ") + setting.key + ": " + settingText(setting, s);
    text += ", frequencyMin: " + std::to_string(s.frequencyMin) +
            ", frequencyMax: " + std::to_string(s.frequencyMax) + ", channels: [";
    for (std::size_t i = 0; i < s.channels.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += "ChannelSettings(";
        // Empty for the first field and a comma from then on, so the text neither starts nor ends
        // with one.
        const char *separator = "";
        for (const ChannelField &field : channelFields()) {
            text +=
                std::string(separator) + field.key + ": " + channelFieldText(field, s.channels[i]);
            separator = ", ";
        }
        text += ")";
    }
    return text + "])";
}

} // namespace ktl

std::size_t std::hash<ktl::UnitSettings>::operator()(const ktl::UnitSettings &s) const
{
    std::size_t seed = ktl::hashFields(s.name, s.serial);
    // The lambda receives each value with the member's own type and mixes it into the one seed.
    for (const ktl::GeneralSetting &setting : ktl::generalSettings())
        ktl::visitSetting(setting, s, [&](const auto &value) { ktl::hashField(seed, value); });
    ktl::hashField(seed, s.frequencyMin);
    ktl::hashField(seed, s.frequencyMax);
    // Unlike the values above, the channels are a vector, whose elements are hashed by the
    // specialisation below.
    ktl::hashField(seed, s.channels);
    return seed;
}

std::size_t std::hash<ktl::ChannelSettings>::operator()(const ktl::ChannelSettings &c) const
{
    std::size_t seed = 0;
    for (const ktl::ChannelField &field : ktl::channelFields())
        ktl::visitChannelField(field, c, [&](const auto &value) { ktl::hashField(seed, value); });
    return seed;
}
