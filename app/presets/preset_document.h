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

// A presets file as a whole: the usable presets for the tool, and everything else the file holds
// (other members at the top and in each preset, elements that are not usable presets) kept
// as it is, so that a save changes only what was changed and a file written by another version
// or edited by hand loses nothing.
class PresetsDocument {
public:
    // No presets at all: {"presets": []}.
    PresetsDocument();

    // The document of a file's text, or nothing (with why in problem) when the text is not a
    // presets document.
    static std::optional<PresetsDocument> parse(std::string_view text,
                                                std::string *problem = nullptr);

    // The elements with a string "name" and an object "ktl", in file order.
    const std::vector<Preset> &presets() const { return m_presets; }

    // Adds a preset at the end of the list.
    void append(Preset preset);
    // Gives the preset at index (of presets()) a new name and values; its other members stay.
    void replace(std::size_t index, Preset preset);
    // Removes the preset at index (of presets()) from the file.
    void remove(std::size_t index);
    // The first preset with this name and these values, if the document still holds it.
    std::optional<std::size_t> find(const Preset &preset) const;
    // Makes presets() equal to the list: the presets are replaced in place one by one, the
    // rest of the list appended or the presets past its end removed.
    void assign(const std::vector<Preset> &presets);

    // The text of the file: every member in its place, "lastUpdated" set to lastUpdated (added
    // at the end when the file had none), indented by two spaces, with no line break after
    // the closing brace.
    std::string encode(std::string_view lastUpdated) const;

private:
    PresetValues m_document;
    std::vector<std::size_t> m_positions; // of each usable preset in the "presets" array
    std::vector<Preset> m_presets;
};

// The whole file: "presets" (one "name"/"ktl" object per preset, in list order), then
// "lastUpdated", indented by two spaces, with no line break after the closing brace.
std::string encodePresetsDocument(const std::vector<Preset> &presets, std::string_view lastUpdated);

// The presets of a file's text, or nothing when the text is not a presets document at all (not
// JSON, not UTF-8, not an object, no "presets" array). Elements without a string "name" and an
// object "ktl" are skipped; every other member is ignored. problem, when given, is set to why
// the text is no presets document.
std::optional<std::vector<Preset>> decodePresetsDocument(std::string_view text,
                                                         std::string *problem = nullptr);

// The elements of a file's "presets" array as they are, or why the text is not a presets
// document ("it is not valid JSON: …"), for readers that report each element themselves.
struct PresetsList {
    std::optional<PresetValues> elements;
    std::string problem; // set when elements is not
    bool json = true;    // false when the text is not even JSON that can be read
};
PresetsList presetsListOf(std::string_view text);

// A file's text as JSON, or nothing with why ("it is not valid JSON (…)", "it holds a number too
// large to read (…)", "it gives the member "x" twice in one object", "it is nested more than …
// levels deep"). Every reader of a JSON file (presets, imports, rigs) goes through here, so no
// failure of the parser escapes as an exception; the depth is checked before parsing, as deep
// nesting would exhaust the stack.
std::optional<PresetValues> parseJsonText(std::string_view text, std::string &problem);

// "Could not read FILE: why", how a reader reports a file that parseJsonText refused.
std::string unreadableFileText(std::string_view file, std::string_view why);

// "2025-03-05T14:07:09.123", with three more digits only when the microseconds within that
// millisecond are not zero ("2025-03-05T14:07:09.123456").
std::string formatLastUpdated(const std::tm &localTime, int microsecond);

// The local time now, in the form above.
std::string lastUpdatedNow();

} // namespace ktl
