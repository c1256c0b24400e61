// Makes sure a failed save of the presets file is never missed: one that ends while no preset
// dialog is open to show it is reported on the window the dialogs open over.
#pragma once

class QWidget;

namespace ktl {

class PresetLibrary;

// For as long as library lives. Without the window (gone, or none given), the failure goes to
// standard error.
void reportUnseenSaveFailures(PresetLibrary &library, QWidget *window);

} // namespace ktl
