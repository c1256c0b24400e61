/*
 * Checks a JSON object of preset values against the setting tables, wording a reason for what it
 * rejects, and separately copies channel values past the preset limit into working settings. The
 * check sends the channel list to addChannelReasons, which passes each member on to
 * channelMemberReason; a known general key goes to generalReason and any other key to
 * unknownKeyReason. A check that returns nothing accepts the value, so an empty list means
 * acceptance. The copying step reports nothing and skips what does not fit, so it belongs after a
 * check of the same values. Both use wholeNumber, so they agree on what an integer is.
 */
#include "strict_preset_values.h"

#include "field_checks.h"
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
constexpr const char *kPresetElementKey = "ktl";

// A JSON integer that T holds exactly; 100.0 and "100" are not integers.
template <typename T> std::optional<T> wholeNumber(const PresetValues &value)
{
    // The unsigned test comes first because the library also counts unsigned numbers as integers:
    // one above the int64 range would turn negative if it were read in the second branch.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= std::numeric_limits<T>::max())
            return static_cast<T>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        // A negative number gives nothing, even for a signed T. The sign is tested before the
        // cast, which would turn -1 into the largest 64-bit value and let it pass for a 64-bit
        // unsigned T.
        if (number >= 0 && static_cast<std::uint64_t>(number) <= std::numeric_limits<T>::max())
            return static_cast<T>(number);
    }
    return std::nullopt;
}

bool sameKeyIgnoringCase(std::string_view a, std::string_view b)
{
    // Folds only A to Z, whatever the locale. The sizes are compared first because std::equal
    // reads as many characters from b as a has.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// "not a setting", with the key meant when only the case differs.
template <typename Keys>
std::string unknownKeyReason(const std::string &key, const Keys &keys, const char *what)
{
    std::string reason = std::string("not a ") + what;
    // A key spelled "delayms" gets "not a setting (the key is delayMs)". The first match ends the
    // search.
    for (const std::string &known : keys)
        if (sameKeyIgnoringCase(key, known))
            return reason + " (the key is " + known + ")";
    return reason;
}

std::vector<std::string> generalKeys()
{
    std::vector<std::string> keys;
    for (const GeneralSetting &setting : generalSettings())
        keys.emplace_back(setting.key);
    // The channel list is checked by its own function, but its key belongs among the known ones so
    // that "Channels" also gets the spelling hint.
    keys.emplace_back(kChannelsKey);
    return keys;
}

std::optional<std::string> generalReason(const GeneralSetting &setting, const PresetValues &value,
                                         const StrictValuesContext &context)
{
    // Tested before the value: a hidden setting is refused even when its value is well formed.
    if (setting.presence == SettingPresence::WhileShown && !context.rfModeShown)
        return "this device library does not offer the setting";
    switch (setting.kind) {
    case SettingKind::Switch:
        if (!value.is_boolean())
            return "not true or false";
        return std::nullopt;
    case SettingKind::Number: {
        // Type and range have separate messages. 1.5 is "not a whole number", while -1 for a range
        // of 0 to 400 passes this test, gives nothing in wholeNumber and so gets the range message
        // below.
        if (!value.is_number_integer())
            return "not a whole number";
        const auto number = wholeNumber<std::int64_t>(value);
        if (!number || *number < setting.minimum || *number > setting.maximum)
            return numberFieldMessage(setting.minimum, setting.maximum);
        return std::nullopt;
    }
    case SettingKind::HexKey:
        if (!value.is_string() || !isHexKey(value.get<std::string>()))
            return kHexKeyFieldMessage;
        return std::nullopt;
    case SettingKind::Choice:
        if (!value.is_string())
            return "not a text";
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> channelMemberReason(const std::string &member, const PresetValues &value,
                                               std::size_t number)
{
    if (member == kChannelNumberKey) {
        const auto given = wholeNumber<std::uint64_t>(value);
        // An empty optional equals no number, so text or a fraction falls through to the reason.
        // The third element with channelNumber 2 gives "2, but this is channel 3 of the list".
        if (given == number)
            return std::nullopt;
        return (given ? std::to_string(*given) : std::string("not a whole number")) +
               ", but this is channel " + std::to_string(number) +
               " of the list (channels are listed in order from 1)";
    }
    const auto fields = channelFields();
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const ChannelField &f) { return member == f.key; });
    if (field == fields.end()) {
        // The channel number is not among the fields searched above, so it is added here for the
        // spelling hint to cover it.
        std::vector<std::string> keys{kChannelNumberKey};
        for (const ChannelField &f : fields)
            keys.emplace_back(f.key);
        return unknownKeyReason(member, keys, "channel setting");
    }
    if (field->kind == SettingKind::Switch)
        return value.is_boolean() ? std::nullopt : std::optional<std::string>("not true or false");
    // Any field that is not a switch is taken as kHz. 470000 passes; 470000.0 and "470000" do not.
    // A tuning range belongs to a unit, and none is known here.
    return wholeNumber<std::uint32_t>(value)
               ? std::nullopt
               : std::optional<std::string>("not a whole number of kHz");
}

void addChannelReasons(std::vector<std::string> &reasons, const PresetValues &channels,
                       const StrictValuesContext &context)
{
    if (!channels.is_array()) {
        reasons.push_back(std::string(kChannelsKey) + ": not a list of channels");
        return;
    }
    // With a limit of ten, settings of 12 channels allow 12 elements and refuse the 13th, while
    // settings of 6, or an unknown count of 0, still allow ten.
    const std::size_t most = std::max(kMaxPresetChannels, context.channelCount);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const std::size_t number = i + 1;
        const std::string key = std::string(kChannelsKey) + "." + std::to_string(number);
        const PresetValues &element = channels[i];
        // Each element past the limit gets this one reason, and its members are not looked at.
        if (i >= most) {
            reasons.push_back(key + ": there are at most " + std::to_string(most) + " channels");
            continue;
        }
        if (!element.is_object()) {
            reasons.push_back(key + ": not a channel object");
            continue;
        }
        for (const auto &[member, value] : element.items())
            if (auto reason = channelMemberReason(member, value, number))
                reasons.push_back(key + "." + member + ": " + *reason);
        // A count of 0 means unknown and must skip this rule, or every element would need a
        // frequency. With 6 channels, the seventh element is the first that needs one. Only
        // presence is tested here, as a frequency of the wrong type was already named by the loop
        // above.
        if (context.channelCount > 0 && i >= context.channelCount && !element.contains("frequency"))
            reasons.push_back(key + ": no frequency; the settings have " +
                              std::to_string(context.channelCount) +
                              " channels, and one past them needs its frequency");
    }
}

} // namespace

std::vector<std::string> unusablePresetValues(const PresetValues &values,
                                              const StrictValuesContext &context)
{
    // Returns at once, because items() would walk an array too and report its indexes as unknown
    // keys.
    if (!values.is_object())
        return {"the values are not a JSON object"};
    std::vector<std::string> reasons;
    for (const auto &[key, value] : values.items()) {
        if (key == kChannelsKey) {
            addChannelReasons(reasons, value, context);
            continue;
        }
        if (const GeneralSetting *setting = findGeneralSetting(key)) {
            if (auto reason = generalReason(*setting, value, context))
                reasons.push_back(key + ": " + *reason);
            continue;
        }
        std::string reason = unknownKeyReason(key, generalKeys(), "setting");
        // A whole preset given in place of its values shows up as this key holding an object. The
        // hint is added to the unknown-key reason, and the other keys are still checked.
        if (key == kPresetElementKey && value.is_object())
            reason += "; these look like a preset of a presets file, whose values are the object "
                      "under \"ktl\"";
        reasons.push_back(key + ": " + reason);
    }
    return reasons;
}

void applyChannelsPastPresetLimit(WorkingSettings &settings, const PresetValues &values)
{
    const auto channels = values.find(kChannelsKey);
    if (channels == values.end() || !channels->is_array())
        return;
    // Bounded by both lists, so no channel is added. With a limit of ten, 12 elements and settings
    // of 11 channels set only index 10; when either list ends at the limit, the loop does not run.
    const std::size_t count = std::min(channels->size(), settings.channels.size());
    for (std::size_t i = kMaxPresetChannels; i < count; ++i) {
        const PresetValues &element = (*channels)[i];
        if (!element.is_object())
            continue;
        for (const ChannelField &field : channelFields()) {
            // A member that is left out keeps the channel's present value.
            const auto found = element.find(field.key);
            if (found == element.end())
                continue;
            visitChannelField(field, settings.channels[i], [&](auto &member) {
                using T = std::decay_t<decltype(member)>;
                // Switches need their own branch: wholeNumber for bool would refuse true and
                // accept the numbers 0 and 1. For the other members T is the member's own type, so
                // a number too large for it is skipped, not cut short.
                if constexpr (std::is_same_v<T, bool>) {
                    if (found->is_boolean())
                        member = found->template get<bool>();
                } else if (const auto number = wholeNumber<T>(*found)) {
                    member = *number;
                }
            });
        }
    }
}

} // namespace ktl
