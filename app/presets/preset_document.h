// The text form of the presets file: the document a save writes, and what a load can use of a
// file. Pure functions without file access, so the exact bytes can be checked on their own.
#pragma once

#include "preset.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ktl {

// The whole file: "presets" (one "name"/"ktl" object per preset, in list order), then
// "lastUpdated", indented by two spaces, with no line break after the closing brace.
std::string encodePresetsDocument(const std::vector<Preset> &presets, std::string_view lastUpdated);

// The presets of a file's text, or nothing when the text is not a presets document at all (not
// JSON, not UTF-8, not an object, no "presets" array). Elements without a string "name" and an
// object "ktl" are skipped; every other member is ignored.
std::optional<std::vector<Preset>> decodePresetsDocument(std::string_view text);

// The elements of a file's "presets" array as they are, or why the text is not a presets
// document ("it is not valid JSON: …"), for readers that report each element themselves.
struct PresetsList {
    std::optional<PresetValues> elements;
    std::string problem; // set when elements is not
};
PresetsList presetsListOf(std::string_view text);

// "2025-03-05T14:07:09.123", with three more digits only when the microseconds within that
// millisecond are not zero ("2025-03-05T14:07:09.123456").
std::string formatLastUpdated(const std::tm &localTime, int microsecond);

// The local time now, in the form above.
std::string lastUpdatedNow();

} // namespace ktl
