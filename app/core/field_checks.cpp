/*
 * Tests values in memory and answers with text to show, where an empty optional or an empty list
 * means that no problem was found. The two character tests feed the checks of names and keys, and
 * those feed the checks of a unit's new name and of the settings table. Two functions walk that
 * table, one for numbers and keys and the other for choices, while channels are held against one
 * unit's own range. Nothing here keeps state or changes its arguments, so the checks can run in
 * any order.
 */
#include "field_checks.h"

#include "mhz_text.h"
#include "settings_table.h"

#include <algorithm>
#include <charconv>

namespace ktl {

namespace {

bool isHexDigit(char c)
{
    // Plain range tests are also defined for a negative char, such as a byte of UTF-8 text, where
    // std::isxdigit would need a cast to unsigned char first.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

} // namespace

bool isValidUnitName(const std::string &name)
{
    // all_of is true for an empty string, so emptiness needs its own test. size() counts bytes,
    // which are characters here because isNameChar accepts ASCII only.
    return !name.empty() && name.size() <= 15 && std::all_of(name.begin(), name.end(), isNameChar);
}

std::optional<std::string> unitNameProblem(const std::string &name, const std::string &uuid,
                                           const std::vector<const UnitInfo *> &units)
{
    if (!isValidUnitName(name))
        return std::string(kUnitNameMessage);
    // Read as the command line reads a unit's number or serial: "02" is 2.
    unsigned long long number = 0;
    const char *end = name.data() + name.size();
    // from_chars takes neither a sign nor leading spaces and stops at the first other character:
    // "12a" reads as 12 with stop at the "a", so it cannot be confused with a number and is
    // accepted. Fifteen digits at most have passed the check above, so the value cannot overflow.
    const auto [stop, error] = std::from_chars(name.data(), end, number);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    const auto shown = [&](std::size_t index) {
        const UnitInfo &unit = *units[index];
        const std::string own = unit.settings ? unit.settings->name : std::string();
        return "unit " + std::to_string(index + 1) + " (" + (own.empty() ? unit.uuid : own) + ")";
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A unit may be named after its own number or serial. It still takes up an index, so the
        // units after it keep their numbers.
        if (units[i]->uuid == uuid)
            continue;
        const std::string quoted = "\"" + name + "\"";
        if (number == i + 1)
            return quoted + " is the number of " + shown(i);
        // A serial is known only once the unit's settings are. The first clash found is returned,
        // and within one unit its number is tested before its serial.
        if (units[i]->settings && number == units[i]->settings->serial)
            return quoted + " is the serial number of " + shown(i);
    }
    return std::nullopt;
}

std::string numberFieldMessage(int lower, int upper)
{
    return "must be " + std::to_string(lower) + " to " + std::to_string(upper);
}

bool isHexKey(const std::string &text)
{
    return text.size() == 6 && std::all_of(text.begin(), text.end(), isHexDigit);
}

SettingsEditor::FieldErrors fieldErrorsOf(const WorkingSettings &working)
{
    SettingsEditor::FieldErrors errors;
    for (const GeneralSetting &setting : generalSettings()) {
        if (!working.takesPart(setting))
            continue;
        visitSetting(setting, working, [&](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            // visitSetting hands over members of different types. The constexpr branches keep the
            // comparisons from being compiled for a type they do not fit.
            if constexpr (std::is_same_v<T, std::uint16_t>) {
                // Both limits are allowed values: with 0 to 400, 400 passes and 401 is reported.
                if (setting.kind == SettingKind::Number &&
                    (value < setting.minimum || value > setting.maximum))
                    errors.emplace_back(setting.label,
                                        numberFieldMessage(setting.minimum, setting.maximum));
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (setting.kind == SettingKind::HexKey && !isHexKey(value))
                    errors.emplace_back(setting.label, kHexKeyFieldMessage);
            }
        });
    }
    return errors;
}

std::vector<std::string> choiceProblemsOf(const WorkingSettings &working,
                                          const SettingOptions &options)
{
    std::vector<std::string> problems;
    for (const GeneralSetting &setting : generalSettings()) {
        if (setting.kind != SettingKind::Choice ||
            (setting.presence == SettingPresence::OnceChosen && !working.chargeSet))
            continue;
        const std::vector<std::string> &accepted = options.*setting.options;
        // The row of a Choice must point to a string member, as std::get throws for any other
        // type.
        const std::string &value = working.*std::get<std::string UnitSettings::*>(setting.member);
        if (accepted.empty() ||
            std::find(accepted.begin(), accepted.end(), value) != accepted.end())
            continue;
        std::string list;
        for (const std::string &option : accepted)
            list += (list.empty() ? "" : ", ") + option;
        problems.push_back(std::string(setting.label) + " \"" + value + "\" is not one of " + list);
    }
    return problems;
}

std::vector<std::string> channelProblemsFor(const WorkingSettings &working,
                                            const UnitSettings &unit)
{
    std::vector<std::string> problems;
    // Channels that one side lacks are not judged: 8 working channels against a unit with 6 checks
    // channels 1 to 6.
    const std::size_t written = std::min(working.channels.size(), unit.channels.size());
    const auto mhz = [](std::uint32_t kHz) { return formatMhz(kHz).toStdString(); };
    for (std::size_t i = 0; i < written; ++i) {
        const std::uint32_t frequency = working.channels[i].frequency;
        const std::string channel = "Channel " + std::to_string(i + 1) + ": " + mhz(frequency);
        // The ends of the range are allowed. The grid is tested only for a frequency inside the
        // range, so a channel gets one line at most.
        if (frequency < unit.frequencyMin || frequency > unit.frequencyMax)
            problems.push_back(channel + " MHz is outside " + mhz(unit.frequencyMin) + "\u2013" +
                               mhz(unit.frequencyMax) + " MHz");
        else if (frequency % kFrequencyGridKhz != 0)
            problems.push_back(channel + " MHz is not on the " + std::to_string(kFrequencyGridKhz) +
                               " kHz grid");
    }
    return problems;
}

} // namespace ktl
