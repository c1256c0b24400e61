// The preset dialog's "Import…" and "Export…": the choice of the file, the refusal of the presets
// file itself, the work done by the exchange code the command line uses too, and what the user
// is told afterwards.
#pragma once

#include "preset.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QWidget;

namespace ktl {

class PresetLibrary;
struct PresetImportReport;

// The file name offered for an export of one preset: its name with the characters that file
// systems refuse replaced, and ".json".
QString presetFileName(const std::string &presetName);

// What an import did, one line for each preset, in plain text.
QStringList importReportLines(const PresetImportReport &report);

// Asks for a presets file, adds its usable presets to the library and reports what happened in
// an information dialog over parent.
void importPresetFile(QWidget *parent, PresetLibrary &library);

// Asks where to write the presets (offering suggestedName) and writes them there in the presets
// file's form. Success is announced by a message in messageWindow, a failure in an information
// dialog over parent.
void exportPresetFile(QWidget *parent, QWidget *messageWindow, const PresetLibrary &library,
                      const std::vector<Preset> &presets, const QString &suggestedName);

} // namespace ktl
