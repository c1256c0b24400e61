// The checks the typed settings fields make, for the values that reach the working copy another
// way (a preset, the command line): the same messages under the same labels, so a write is
// stopped for the same reasons wherever the values came from.
#pragma once

#include "setting_options.h"
#include "settings_editor.h"
#include "unit_info.h"
#include "working_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace ktl {

inline constexpr char kHexKeyFieldMessage[] = "must be exactly 6 hex digits";
// "must be 0 to 400"
std::string numberFieldMessage(int lower, int upper);

// A unit name: 1 to 15 letters, digits, - or _.
inline constexpr char kUnitNameMessage[] = "Enter 1 to 15 letters, digits, - or _";
bool isValidUnitName(const std::string &name);
// Why the unit of this uuid cannot take the name, or nothing when it can: the rule above, or a
// name that is another connected unit's number (as the command line numbers them, from 1) or
// serial number, which would then name two units: "\"1\" is the number of unit 1 (Stage Left)".
// units: in the order they are numbered.
std::optional<std::string> unitNameProblem(const std::string &name, const std::string &uuid,
                                           const std::vector<const UnitInfo *> &units);

// Whether text is a usable encryption key: exactly six hex digits (letters in either case).
bool isHexKey(const std::string &text);

// The field errors the window's fields would report for these values, label → message, in the
// order of the settings table. Only settings that take part are checked.
SettingsEditor::FieldErrors fieldErrorsOf(const WorkingSettings &working);

// What else a unit refuses that the application can tell before it writes, in the device
// library's words: a choice that is not among the library's options for it (only when the
// library lists some), "LED \"BLINK\" is not one of OFF, ON"; the charge only once chosen.
std::vector<std::string> choiceProblemsOf(const WorkingSettings &working,
                                          const SettingOptions &options);

// The channels of `working` that `unit` would be written (as many as both have) tuned outside
// the unit's range or off the grid: "Channel 1: 400.000 MHz is outside 470.000–698.000 MHz".
std::vector<std::string> channelProblemsFor(const WorkingSettings &working,
                                            const UnitSettings &unit);

} // namespace ktl
