#include "write_rules.h"

#include <algorithm>

namespace ktl {

namespace {

std::string joined(const std::vector<std::string> &texts)
{
    std::string text;
    for (const std::string &t : texts)
        text += (text.empty() ? "" : ", ") + t;
    return text;
}

void checkChoice(std::vector<std::string> &reasons, const char *label, const std::string &value,
                 const std::vector<std::string> &options)
{
    if (std::find(options.begin(), options.end(), value) == options.end())
        reasons.push_back(std::string(label) + " \"" + value + "\" is not one of " +
                          joined(options));
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void checkName(std::vector<std::string> &reasons, const std::string &name)
{
    if (name.size() > kMaxNameLength)
        reasons.push_back("Name \"" + name + "\" is longer than " + std::to_string(kMaxNameLength) +
                          " characters");
    // The unit's display shows plain ASCII only.
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }))
        reasons.push_back("Name may only hold letters, digits, spaces and ASCII punctuation");
}

void checkChannels(std::vector<std::string> &reasons, const UnitSettings &unit,
                   const UnitSettings &wanted)
{
    const std::size_t written = std::min(wanted.channels.size(), unit.channels.size());
    const std::string range = formatMhz(unit.frequencyMin) + "–" + formatMhz(unit.frequencyMax);
    for (std::size_t i = 0; i < written; ++i) {
        const std::uint32_t frequency = wanted.channels[i].frequency;
        const std::string channel = "Channel " + std::to_string(i + 1) + ": ";
        if (frequency < unit.frequencyMin || frequency > unit.frequencyMax)
            reasons.push_back(channel + formatMhz(frequency) + " MHz is outside " + range + " MHz");
        else if (frequency % kFrequencyStepKhz != 0)
            reasons.push_back(channel + formatMhz(frequency) + " MHz is not on the " +
                              std::to_string(kFrequencyStepKhz) + " kHz grid");
    }
}

} // namespace

std::string formatMhz(std::uint32_t khz)
{
    std::string fraction = std::to_string(khz % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return std::to_string(khz / 1000) + "." + fraction;
}

std::vector<std::string> checkWrite(const UnitSettings &unit, const UnitSettings &wanted,
                                    bool keepName, bool keepCharge, const SettingOptions &options)
{
    std::vector<std::string> reasons;
    if (!keepName)
        checkName(reasons, wanted.name);
    if (wanted.delayMs > kMaxDelayMs)
        reasons.push_back("Delay " + std::to_string(wanted.delayMs) + " ms is outside 0–" +
                          std::to_string(kMaxDelayMs) + " ms");
    if (wanted.encryption.size() != 6 ||
        !std::all_of(wanted.encryption.begin(), wanted.encryption.end(), isHexDigit))
        reasons.push_back("Encryption key \"" + wanted.encryption +
                          "\" must be exactly 6 hex digits");
    checkChoice(reasons, "Voice Prompts", wanted.voicePromptsEnable, options.voicePromptsOptions);
    checkChoice(reasons, "Headphone Mode", wanted.hphMode, options.hphModeOptions);
    checkChoice(reasons, "LED", wanted.led, options.ledOptions);
    if (!keepCharge)
        checkChoice(reasons, "Charge", wanted.charge, options.chargeOptions);
    checkChoice(reasons, "Squelch", wanted.squelch, options.squelchOptions);
    checkChoice(reasons, "A/B Button", wanted.abButton, options.buttonOptions);
    checkChoice(reasons, "* Button", wanted.starButton, options.buttonOptions);
    checkChoice(reasons, "RF Mode", wanted.rfMode, options.rfModeOptions);
    checkChoice(reasons, "Compander", wanted.compander, options.companderOptions);
    checkChoice(reasons, "Battery Type", wanted.batteryType, options.batteryTypeOptions);
    checkChoice(reasons, "Bass Boost", wanted.audioEq, options.audioEqOptions);
    checkChannels(reasons, unit, wanted);
    return reasons;
}

UnitSettings applyWrite(const UnitSettings &unit, const UnitSettings &wanted, bool keepName,
                        bool keepCharge)
{
    UnitSettings result = wanted;
    result.serial = unit.serial;
    result.frequencyMin = unit.frequencyMin;
    result.frequencyMax = unit.frequencyMax;
    if (keepName)
        result.name = unit.name;
    if (keepCharge)
        result.charge = unit.charge;
    // The unit stores the key as a number and reports it in capitals.
    std::transform(
        result.encryption.begin(), result.encryption.end(), result.encryption.begin(),
        [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
    result.channels = unit.channels;
    const std::size_t written = std::min(wanted.channels.size(), unit.channels.size());
    std::copy_n(wanted.channels.begin(), written, result.channels.begin());
    return result;
}

} // namespace ktl
