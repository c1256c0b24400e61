#include "field_checks.h"

#include "settings_table.h"

#include <algorithm>

namespace ktl {

namespace {

bool isHexDigit(char c)
{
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
    return !name.empty() && name.size() <= 15 && std::all_of(name.begin(), name.end(), isNameChar);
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
            if constexpr (std::is_same_v<T, std::uint16_t>) {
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

} // namespace ktl
