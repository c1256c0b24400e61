#include "preset_document.h"

#include <chrono>
#include <cstdio>

namespace ktl {

namespace {

constexpr const char *kPresetsKey = "presets";
constexpr const char *kLastUpdatedKey = "lastUpdated";
constexpr const char *kNameKey = "name";
constexpr const char *kValuesKey = "ktl";

// Copying, comparing and writing a parsed value recurse once per level, so a file nested a few
// thousand levels deep would overflow the stack on every start. Real documents use four or five.
constexpr int kMaxNesting = 64;

} // namespace

std::string encodePresetsDocument(const std::vector<Preset> &presets, std::string_view lastUpdated)
{
    PresetValues list = PresetValues::array();
    for (const Preset &preset : presets) {
        PresetValues item = PresetValues::object();
        item[kNameKey] = preset.name;
        item[kValuesKey] = preset.values;
        list.push_back(std::move(item));
    }
    PresetValues document = PresetValues::object();
    document[kPresetsKey] = std::move(list);
    document[kLastUpdatedKey] = std::string(lastUpdated);
    // Texts read from the file are valid UTF-8 already; a broken text from a unit must not make
    // the save fail, so it is written with replacement characters instead.
    return document.dump(2, ' ', false, PresetValues::error_handler_t::replace);
}

PresetsList presetsListOf(std::string_view text)
{
    // The parser checks UTF-8 inside strings, and any other non-ASCII byte is a syntax error, so
    // text that is not UTF-8 ends up here as a parse failure too.
    // The parser itself does not recurse; containers past the limit are dropped unbuilt and the
    // whole document counts as unreadable.
    bool tooDeep = false;
    const auto limitNesting = [&tooDeep](int depth, PresetValues::parse_event_t event,
                                         PresetValues &) {
        const bool opens = event == PresetValues::parse_event_t::object_start ||
                           event == PresetValues::parse_event_t::array_start;
        if (opens && depth >= kMaxNesting)
            tooDeep = true;
        return !tooDeep;
    };
    PresetValues document;
    try {
        document = PresetValues::parse(text, limitNesting);
    } catch (const PresetValues::parse_error &error) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: …"
        std::string_view reason = error.what();
        if (const auto end = reason.find("] "); reason.starts_with('[') && end != reason.npos)
            reason.remove_prefix(end + 2);
        return {std::nullopt, "it is not valid JSON (" + std::string(reason) + ")"};
    }
    if (tooDeep)
        return {std::nullopt,
                "it is nested more than " + std::to_string(kMaxNesting) + " levels deep"};
    if (!document.is_object())
        return {std::nullopt, "it is not a JSON object"};
    const auto list = document.find(kPresetsKey);
    if (list == document.end() || !list->is_array())
        return {std::nullopt, "it has no \"presets\" list"};
    return {std::move(*list), {}};
}

std::optional<std::vector<Preset>> decodePresetsDocument(std::string_view text)
{
    const PresetsList list = presetsListOf(text);
    if (!list.elements)
        return std::nullopt;

    std::vector<Preset> presets;
    for (const PresetValues &element : *list.elements) {
        if (!element.is_object())
            continue;
        const auto name = element.find(kNameKey);
        const auto values = element.find(kValuesKey);
        if (name == element.end() || !name->is_string() || values == element.end() ||
            !values->is_object())
            continue;
        presets.push_back(Preset{name->get<std::string>(), *values});
    }
    return presets;
}

std::string formatLastUpdated(const std::tm &localTime, int microsecond)
{
    char text[128];
    int length =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d",
                      localTime.tm_year + 1900, localTime.tm_mon + 1, localTime.tm_mday,
                      localTime.tm_hour, localTime.tm_min, localTime.tm_sec, microsecond / 1000);
    if (microsecond % 1000 != 0)
        length += std::snprintf(text + length, sizeof text - length, "%03d", microsecond % 1000);
    return std::string(text, length);
}

std::string lastUpdatedNow()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const std::time_t time = wholeSeconds.count();
    std::tm localTime{};
#ifdef _WIN32
    localtime_s(&localTime, &time);
#else
    localtime_r(&time, &localTime);
#endif
    return formatLastUpdated(localTime, static_cast<int>((sinceEpoch - wholeSeconds).count()));
}

} // namespace ktl
