// Recalling a preset into the application's working settings: the settings editor applies the
// values in place and then treats the result like freshly loaded settings.
#pragma once

#include "preset_values.h"
#include "settings_editor.h"

#include <string>
#include <vector>

namespace ktl {

// Applies the values to the editor's working settings, stops the automatic first load from
// replacing them, clears the field errors, rebuilds the editors and announces. Gives the keys
// whose values could not be used, in key order.
std::vector<std::string> applyPreset(SettingsEditor &editor, const PresetValues &values);

// The values of the built-in preset "factory_defaults" for this run: the factory defaults the
// controller fetched at start-up, with rfMode only when the library shows it.
PresetValues builtInPresetValues(const SettingsEditor &editor);

} // namespace ktl
