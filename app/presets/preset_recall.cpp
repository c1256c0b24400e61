/*
 * Connects the preset conversion to the settings editor, which runs applyPresetValues() on its
 * working settings and supplies the defaults for the built-in preset.
 */
#include "preset_recall.h"

#include "preset_mapping.h"

namespace ktl {

std::vector<std::string> applyPreset(SettingsEditor &editor, const PresetValues &values)
{
    return editor.applyPreset(
        [&values](WorkingSettings &working) { return applyPresetValues(working, values); });
}

PresetValues builtInPresetValues(const SettingsEditor &editor)
{
    return factoryDefaultPresetValues(editor.factoryDefaults(), editor.showRfMode());
}

} // namespace ktl
