// Recalling a preset into the application's working settings: the controller applies the values
// in place and then treats the result like freshly loaded settings.
#pragma once

#include "app_controller.h"
#include "preset_values.h"

#include <string>
#include <vector>

namespace ktl {

// Applies the values to the controller's working settings, stops the automatic first load from
// replacing them, clears the field errors, rebuilds the editors and notifies. Gives the keys
// whose values could not be used, in key order.
std::vector<std::string> applyPreset(AppController &controller, const PresetValues &values);

// The values of the built-in preset "factory_defaults" for this run: the factory defaults the
// controller fetched at start-up, with rfMode only when the library shows it.
PresetValues builtInPresetValues(const AppController &controller);

} // namespace ktl
