// Moving presets between the presets file and other files: the export of chosen presets in the
// presets file's own form, and the import of another presets file into a list, with every
// preset that cannot be used reported and every name clash resolved without losing a preset.
// Shared by the command-line tool and the preset dialog, so it knows nothing of either.
//
// Name clashes on import: an imported preset whose name the list holds already is added as
// "NAME (2)", "NAME (3)", … (the first free one). With replace, it takes the place of the first
// preset of that name that was in the list before the import instead, keeping its position. Each
// such preset is replaced at most once: a second preset of the same name in the same file is
// added under a free numbered name, like any clash, so that nothing of the file is dropped and
// the file never overwrites itself.
#pragma once

#include "preset.h"
#include "preset_document.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ktl {

// The longest preset name the tool stores, in characters as the user sees them (graphemes).
inline constexpr int kMaxPresetNameLength = 64;

// Why a name cannot be stored as a preset's name ("the name is empty", "the name has more than
// 64 characters", "the name factory_defaults is reserved"), or nothing when it can: no blanks
// around it, 1 to 64 characters, valid UTF-8 and not reserved for the built-in preset.
std::optional<std::string> presetNameProblem(std::string_view name);

// The presets of `all` with one of these names, in the order of `all` (every preset of a name
// that occurs twice); all of them when names is empty. Throws PresetExchangeError naming the
// first name that no preset has.
std::vector<Preset> presetsNamed(const std::vector<Preset> &all,
                                 const std::vector<std::string> &names);

// Writes the presets to path in the presets file's form, with the current time, through the same
// safe save as the presets file (a ".tmp" beside it, flushed, renamed over it), creating missing
// folders. Throws SaveTargetError when path is no place for an export (the presets file, no
// regular file; see checkedUserFileTarget), PresetStoreError naming the step that failed;
// nothing is left at path then, unless a file was there before, which is unchanged.
void exportPresets(const QString &path, const std::vector<Preset> &presets);

// An element of a presets file that cannot be imported.
struct RefusedPreset {
    std::string name; // as in the file, or "preset 3" (its 1-based position) when it has none
    std::string reason;

    bool operator==(const RefusedPreset &) const = default;
};

// What a presets file offers for import: its usable presets with their values exactly as
// written (unknown keys too), and every other element with the reason it cannot be used.
struct PresetFileContent {
    std::vector<Preset> usable;
    std::vector<RefusedPreset> refused;
};

// Reads a presets file for import. Throws PresetExchangeError when the file cannot be read or is
// not a presets file, saying why.
PresetFileContent readPresetsForImport(const QString &path);
// The same for a file's text; `source` names it in the error ("… is not a presets file").
PresetFileContent presetsForImport(std::string_view text, std::string_view source = "the text");

struct RenamedPreset {
    std::string from; // the name in the file
    std::string to;   // the name it was added under

    bool operator==(const RenamedPreset &) const = default;
};

// What an import did, in the order of the file.
struct PresetImportReport {
    std::vector<std::string> added;     // final names of the presets appended to the list
    std::vector<RenamedPreset> renamed; // the added ones whose name was taken
    std::vector<std::string> replaced;  // names of the presets replaced in place
    std::vector<RefusedPreset> refused; // the file's elements that could not be used
};

// Adds the usable presets of a file to `into`, resolving clashes as the header describes.
PresetImportReport importPresets(std::vector<Preset> &into, const PresetFileContent &content,
                                 bool replace);
// The same for a whole presets document, whose other content stays as it is.
PresetImportReport importPresets(PresetsDocument &into, const PresetFileContent &content,
                                 bool replace);

} // namespace ktl
