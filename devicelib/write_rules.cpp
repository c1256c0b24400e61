/*
 * Decides whether settings may be written to a unit and works out what it holds afterwards.
 * checkWrite gathers the reasons from the name, the table of general settings and the channels, so
 * a caller sees all of them at once. applyWrite checks nothing, so it should follow a checkWrite
 * that returned no reasons and was given the same keep flags. Neither changes its arguments.
 */
#include "write_rules.h"

#include "settings_table.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace ktl {

namespace {

std::string joined(const std::vector<std::string> &texts)
{
    std::string text;
    for (const std::string &t : texts)
        text += (text.empty() ? "" : ", ") + t;
    return text;
}

// Spelled out as ranges because std::isxdigit is undefined for negative char values, which
// non-ASCII bytes can be.
bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Why the unit refuses this value of the setting; nothing when it accepts it.
std::optional<std::string> refusal(const GeneralSetting &setting, const UnitSettings &wanted,
                                   const SettingOptions &options)
{
    const std::string label = setting.label;
    // The table's kind and member type must agree: Number reads a std::uint16_t member, HexKey and
    // Choice read a std::string one.
    switch (setting.kind) {
    case SettingKind::Switch:
        return std::nullopt;
    case SettingKind::Number: {
        // Widened so that it compares with the limits and prints as a number. Both limits are
        // themselves accepted.
        const auto value =
            static_cast<long long>(wanted.*std::get<std::uint16_t UnitSettings::*>(setting.member));
        if (value >= setting.minimum && value <= setting.maximum)
            return std::nullopt;
        const std::string unit = setting.unitText;
        return label + " " + std::to_string(value) + " " + unit + " is outside " +
               std::to_string(setting.minimum) + "–" + std::to_string(setting.maximum) + " " + unit;
    }
    case SettingKind::HexKey: {
        const std::string &key = wanted.*std::get<std::string UnitSettings::*>(setting.member);
        // The length is tested as well, since all_of is true for an empty key.
        if (key.size() == 6 && std::all_of(key.begin(), key.end(), isHexDigit))
            return std::nullopt;
        return label + " key \"" + key + "\" must be exactly 6 hex digits";
    }
    case SettingKind::Choice: {
        const std::string &value = wanted.*std::get<std::string UnitSettings::*>(setting.member);
        // setting.options points to the member of SettingOptions that lists the choices for this
        // setting. The match is exact, including case, and an empty list refuses every value.
        const std::vector<std::string> &accepted = options.*setting.options;
        if (std::find(accepted.begin(), accepted.end(), value) != accepted.end())
            return std::nullopt;
        return label + " \"" + value + "\" is not one of " + joined(accepted);
    }
    }
    return std::nullopt;
}

void checkName(std::vector<std::string> &reasons, const std::string &name)
{
    // size() counts bytes, so an accented letter in UTF-8 counts as two or more. Both tests run,
    // and one name can give two reasons.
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
    // Channels the unit does not have are not checked, as applyWrite does not write them: with 4
    // wanted and 2 held, only the first 2 count.
    const std::size_t written = std::min(wanted.channels.size(), unit.channels.size());
    const std::string range = formatMhz(unit.frequencyMin) + "–" + formatMhz(unit.frequencyMax);
    for (std::size_t i = 0; i < written; ++i) {
        const std::uint32_t frequency = wanted.channels[i].frequency;
        const std::string channel = "Channel " + std::to_string(i + 1) + ": ";
        // A channel gives at most one reason, the range coming first. In a range from 470000 to
        // 480000 kHz, 470005 passes, while 470003 leaves a remainder of 3 and is off the grid.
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
    // The remainder loses its leading zeros as a number, so they are put back: 470005 gives "5",
    // padded to "005", and the result is "470.005".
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
    for (const GeneralSetting &setting : generalSettings()) {
        // Only the charge waits to be chosen; a unit keeps its own until then.
        if (setting.presence == SettingPresence::OnceChosen && keepCharge)
            continue;
        // The check goes on after a refusal, so the reasons follow the order of the table.
        if (auto reason = refusal(setting, wanted, options))
            reasons.push_back(std::move(*reason));
    }
    checkChannels(reasons, unit, wanted);
    return reasons;
}

UnitSettings applyWrite(const UnitSettings &unit, const UnitSettings &wanted, bool keepName,
                        bool keepCharge)
{
    // Starts from the wanted settings, so a field added to UnitSettings is written unless it is
    // restored from unit below.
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
    // Starts from the unit's own list to keep its length, then overwrites the front: 2 wanted
    // channels on a unit with 4 replace the first 2 and leave the others.
    result.channels = unit.channels;
    const std::size_t written = std::min(wanted.channels.size(), unit.channels.size());
    std::copy_n(wanted.channels.begin(), written, result.channels.begin());
    return result;
}

} // namespace ktl
