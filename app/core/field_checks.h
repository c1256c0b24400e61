// The checks the typed settings fields make, for the values that reach the working copy another
// way (a preset, the command line): the same messages under the same labels, so a write is
// stopped for the same reasons wherever the values came from.
#pragma once

#include "settings_editor.h"
#include "working_settings.h"

#include <string>

namespace ktl {

inline constexpr char kHexKeyFieldMessage[] = "must be exactly 6 hex digits";
// "must be 0 to 400"
std::string numberFieldMessage(int lower, int upper);

// A unit name: 1 to 15 letters, digits, - or _.
inline constexpr char kUnitNameMessage[] = "Enter 1 to 15 letters, digits, - or _";
bool isValidUnitName(const std::string &name);

// Whether text is a usable encryption key: exactly six hex digits (letters in either case).
bool isHexKey(const std::string &text);

// The field errors the window's fields would report for these values, label → message, in the
// order of the settings table. Only settings that take part are checked.
SettingsEditor::FieldErrors fieldErrorsOf(const WorkingSettings &working);

} // namespace ktl
