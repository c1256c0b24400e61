#include "preset_recall.h"

#include "preset_mapping.h"

namespace ktl {

std::vector<std::string> applyPreset(AppController &controller, const PresetValues &values)
{
    return controller.applyPreset(
        [&values](WorkingSettings &working) { return applyPresetValues(working, values); });
}

PresetValues builtInPresetValues(const AppController &controller)
{
    return factoryDefaultPresetValues(controller.factoryDefaults(), controller.showRfMode());
}

} // namespace ktl
