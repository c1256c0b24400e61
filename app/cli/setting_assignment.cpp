/*
 * Turns one KEY=VALUE text into a change of the working settings. parseAssignment() splits the
 * text; applyAssignment() sends a channel key to setChannelField() and looks up the others in the
 * settings table for setGeneral(). In both, the type of the member being set decides how the value
 * is read. A value that cannot be read ends in refuse(), whose exception leaves that member as it
 * was. The caller handles kNameKey itself before it calls applyAssignment().
 */
#include "setting_assignment.h"

#include "cli_request.h"
#include "cli_support.h"
#include "option_label.h"
#include "settings_table.h"
#include "typed_frequency.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <limits>
#include <type_traits>

namespace ktl {

namespace {

// Being noreturn, it lets the value readers end in a refusal without returning anything.
[[noreturn]] void refuse(const SettingAssignment &a, const std::string &reason)
{
    throw UsageError("--set " + printableText(a.key + "=" + a.value) + ": " + reason);
}

// The whole text must be the number: "12a", " 5" and "+5" give nothing, and neither does a number
// too large for T, which from_chars reports instead of wrapping.
template <typename T> std::optional<T> wholeNumber(const std::string &text)
{
    T value{};
    const char *end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

bool switchValue(const SettingAssignment &a)
{
    const QString v = QString::fromStdString(a.value).toLower();
    if (v == "on" || v == "true" || v == "yes" || v == "1")
        return true;
    if (v == "off" || v == "false" || v == "no" || v == "0")
        return false;
    refuse(a, "use on or off");
}

std::string joined(const std::vector<std::string> &texts)
{
    std::string text;
    for (const std::string &t : texts)
        text += (text.empty() ? "" : ", ") + t;
    return text;
}

// Returns the choice in its own spelling, not as typed, so the working settings hold exactly a
// listed value.
std::string choiceValue(const SettingAssignment &a, const GeneralSetting &setting,
                        const SettingOptions &options)
{
    const std::vector<std::string> &choices =
        setting.fixedChoices.empty() ? options.*setting.options : setting.fixedChoices;
    const QString typed = QString::fromStdString(a.value);
    // Exact matches are tried over the whole list first; otherwise an earlier choice whose label
    // or differently cased value fits would win over the one that was typed exactly.
    for (const std::string &choice : choices)
        if (a.value == choice)
            return choice;
    for (const std::string &choice : choices)
        if (optionLabel(QString::fromStdString(choice)).compare(typed, Qt::CaseInsensitive) == 0 ||
            QString::fromStdString(choice).compare(typed, Qt::CaseInsensitive) == 0)
            return choice;
    std::vector<std::string> offered;
    for (const std::string &choice : choices) {
        const std::string label = optionLabel(QString::fromStdString(choice)).toStdString();
        offered.push_back(label == choice ? choice : choice + " (" + label + ")");
    }
    refuse(a, "use one of " + joined(offered));
}

void setGeneral(WorkingSettings &working, const SettingOptions &options,
                const GeneralSetting &setting, const SettingAssignment &a)
{
    if (setting.presence == SettingPresence::WhileShown && !working.includeRfMode)
        refuse(a, "this device library does not offer the setting");
    // The lambda is compiled for each member type, and constexpr branches keep only the reading
    // that fits it. Text that is not a choice is stored in upper case.
    visitSetting(setting, working, [&](auto &member) {
        using T = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<T, bool>) {
            member = switchValue(a);
        } else if constexpr (std::is_same_v<T, std::string>) {
            member = setting.kind == SettingKind::Choice
                         ? choiceValue(a, setting, options)
                         : QString::fromStdString(a.value).toUpper().toStdString();
        } else {
            // Read in the member's own type: a number that fits T but lies outside minimum to
            // maximum is stored for the later checks, while one that does not fit T is refused
            // here with the range.
            const auto number = wholeNumber<T>(a.value);
            if (!number)
                refuse(a, "use a whole number from " + std::to_string(setting.minimum) + " to " +
                              std::to_string(setting.maximum));
            member = *number;
        }
    });
    // Reached only when the value was taken, so a refused one does not mark the setting as chosen.
    if (setting.presence == SettingPresence::OnceChosen)
        working.chargeSet = true;
}

std::uint32_t frequencyValue(const SettingAssignment &a)
{
    // Typed as everywhere else: MHz (486.125, 486,125, 486.125MHz), or kHz only with "kHz".
    TypedFrequency typed = readTypedFrequency(a.value);
    if (!typed.kHz)
        refuse(a, typed.message);
    return *typed.kHz;
}

void setChannelField(WorkingSettings &working, const SettingAssignment &a)
{
    // channels.N.FIELD
    const std::string rest = a.key.substr(std::string("channels.").size());
    // "channels.3.frequency" leaves "3.frequency": the dot is at 1, the number is 3 and the field
    // key "frequency". Without a second dot, as in "channels.3", there is no number and the key is
    // refused.
    const std::size_t dot = rest.find('.');
    const auto number =
        dot == std::string::npos ? std::nullopt : wholeNumber<std::size_t>(rest.substr(0, dot));
    if (!number)
        refuse(a, "a channel key reads channels.N.FIELD, e.g. channels.3.frequency");
    // Keys count from 1 and the vector from 0. Refusing 0 here keeps the subtraction below from
    // wrapping around.
    if (*number < 1 || *number > working.channels.size())
        refuse(a, "the unit has channels 1 to " + std::to_string(working.channels.size()));
    const std::string fieldKey = rest.substr(dot + 1);
    const auto fields = channelFields();
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const ChannelField &f) { return fieldKey == f.key; });
    if (field == fields.end()) {
        std::vector<std::string> keys;
        for (const ChannelField &f : fields)
            keys.push_back(f.key);
        refuse(a, "a channel has " + joined(keys));
    }
    // Each channel member that is not a bool is read as a frequency in kHz, so a field of another
    // meaning would need its own branch.
    visitChannelField(*field, working.channels[*number - 1], [&](auto &member) {
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, bool>)
            member = switchValue(a);
        else
            member = frequencyValue(a);
    });
}

} // namespace

SettingAssignment parseAssignment(const std::string &text)
{
    // The first "=" splits, so a value may hold more of them: "name=A=B" gives the value "A=B". An
    // empty value passes here and is judged by the reader of its setting.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw UsageError("--set takes KEY=VALUE, not \"" + printableText(text) + "\".");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

void applyAssignment(WorkingSettings &working, const SettingOptions &options,
                     const SettingAssignment &assignment)
{
    // rfind() from position 0 can match only at the start, which makes it a prefix test.
    if (assignment.key.rfind("channels.", 0) == 0) {
        setChannelField(working, assignment);
        return;
    }
    const GeneralSetting *setting = findGeneralSetting(assignment.key);
    if (!setting) {
        // The rename key is listed for the user although it is not applied here.
        std::vector<std::string> keys{kNameKey};
        for (const GeneralSetting &s : generalSettings())
            keys.push_back(s.key);
        keys.push_back("channels.N.frequency");
        refuse(assignment, "unknown setting; the settings are " + joined(keys));
    }
    setGeneral(working, options, *setting, assignment);
}

} // namespace ktl
