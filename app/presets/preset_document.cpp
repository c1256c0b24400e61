#include "preset_document.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

namespace ktl {

namespace {

constexpr const char *kPresetsKey = "presets";
constexpr const char *kLastUpdatedKey = "lastUpdated";
constexpr const char *kNameKey = "name";
constexpr const char *kValuesKey = "ktl";

// Copying, comparing and writing a parsed value recurse once per level, so a file nested a few
// thousand levels deep would overflow the stack on every start. Real documents use four or five.
constexpr int kMaxNesting = 64;

// Whether arrays and objects nest more than limit levels deep anywhere in a JSON text, in one
// pass over it; brackets inside strings do not count. Text that is not JSON at all is left to
// the parser.
bool nestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > limit)
                return true;
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

// Finds the first member name that an object of a JSON text gives twice.
struct MemberNamesSeenTwice : nlohmann::json_sax<PresetValues> {
    std::vector<std::set<std::string>> open; // the names of each object open at the moment
    std::optional<std::string> name;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override
    {
        open.emplace_back();
        return true;
    }
    bool key(string_t &key) override
    {
        if (!open.back().insert(key).second) {
            name = key;
            return false; // one is enough
        }
        return true;
    }
    bool end_object() override
    {
        open.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return false;
    }
};

// The parsed text, or why it is no presets document; json is cleared when it is no JSON at all.
std::optional<PresetValues> parsedDocument(std::string_view text, std::string &problem,
                                           bool *json = nullptr)
{
    std::optional<PresetValues> parsed = parseJsonText(text, problem);
    if (!parsed) {
        if (json)
            *json = false;
        return std::nullopt;
    }
    PresetValues document = std::move(*parsed);
    if (!document.is_object()) {
        problem = "it is not a JSON object";
        return std::nullopt;
    }
    const auto list = document.find(kPresetsKey);
    if (list == document.end() || !list->is_array()) {
        problem = "it has no \"presets\" list";
        return std::nullopt;
    }
    return document;
}

bool isUsablePreset(const PresetValues &element)
{
    if (!element.is_object())
        return false;
    const auto name = element.find(kNameKey);
    const auto values = element.find(kValuesKey);
    return name != element.end() && name->is_string() && values != element.end() &&
           values->is_object();
}

} // namespace

PresetsDocument::PresetsDocument() : m_document(PresetValues::object())
{
    m_document[kPresetsKey] = PresetValues::array();
}

std::optional<PresetsDocument> PresetsDocument::parse(std::string_view text, std::string *problem)
{
    std::string why;
    std::optional<PresetValues> parsed = parsedDocument(text, why);
    if (!parsed) {
        if (problem)
            *problem = std::move(why);
        return std::nullopt;
    }
    PresetsDocument document;
    document.m_document = std::move(*parsed);
    const PresetValues &list = document.m_document[kPresetsKey];
    for (std::size_t position = 0; position < list.size(); ++position) {
        const PresetValues &element = list[position];
        if (!isUsablePreset(element))
            continue;
        document.m_positions.push_back(position);
        document.m_presets.push_back(
            Preset{element[kNameKey].get<std::string>(), element[kValuesKey]});
    }
    return document;
}

void PresetsDocument::append(Preset preset)
{
    PresetValues &list = m_document[kPresetsKey];
    PresetValues item = PresetValues::object();
    item[kNameKey] = preset.name;
    item[kValuesKey] = preset.values;
    m_positions.push_back(list.size());
    list.push_back(std::move(item));
    m_presets.push_back(std::move(preset));
}

void PresetsDocument::replace(std::size_t index, Preset preset)
{
    PresetValues &item = m_document[kPresetsKey][m_positions.at(index)];
    item[kNameKey] = preset.name;
    item[kValuesKey] = preset.values;
    m_presets[index] = std::move(preset);
}

void PresetsDocument::remove(std::size_t index)
{
    const std::size_t position = m_positions.at(index);
    m_document[kPresetsKey].erase(position);
    m_positions.erase(m_positions.begin() + static_cast<std::ptrdiff_t>(index));
    m_presets.erase(m_presets.begin() + static_cast<std::ptrdiff_t>(index));
    for (std::size_t i = index; i < m_positions.size(); ++i)
        --m_positions[i];
}

std::optional<std::size_t> PresetsDocument::find(const Preset &preset) const
{
    const auto found = std::find(m_presets.begin(), m_presets.end(), preset);
    if (found == m_presets.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - m_presets.begin());
}

void PresetsDocument::assign(const std::vector<Preset> &presets)
{
    while (m_presets.size() > presets.size())
        remove(m_presets.size() - 1);
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (i >= m_presets.size())
            append(presets[i]);
        else if (!(m_presets[i] == presets[i]))
            replace(i, presets[i]);
    }
}

std::string PresetsDocument::encode(std::string_view lastUpdated) const
{
    PresetValues document = m_document;
    document[kLastUpdatedKey] = std::string(lastUpdated);
    // Texts read from the file are valid UTF-8 already; a broken text from a unit must not make
    // the save fail, so it is written with replacement characters instead.
    return document.dump(2, ' ', false, PresetValues::error_handler_t::replace);
}

std::string encodePresetsDocument(const std::vector<Preset> &presets, std::string_view lastUpdated)
{
    PresetsDocument document;
    for (const Preset &preset : presets)
        document.append(preset);
    return document.encode(lastUpdated);
}

PresetsList presetsListOf(std::string_view text)
{
    std::string problem;
    bool json = true;
    std::optional<PresetValues> document = parsedDocument(text, problem, &json);
    if (!document)
        return {std::nullopt, std::move(problem), json};
    return {std::move((*document)[kPresetsKey]), {}};
}

std::optional<std::vector<Preset>> decodePresetsDocument(std::string_view text,
                                                         std::string *problem)
{
    // Only the list is wanted: the values are moved out of the parsed text, not copied.
    PresetsList list = presetsListOf(text);
    if (!list.elements) {
        if (problem)
            *problem = std::move(list.problem);
        return std::nullopt;
    }
    std::vector<Preset> presets;
    presets.reserve(list.elements->size());
    for (PresetValues &element : *list.elements) {
        if (!isUsablePreset(element))
            continue;
        presets.push_back(Preset{std::move(element[kNameKey].get_ref<std::string &>()),
                                 std::move(element[kValuesKey])});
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

std::optional<PresetValues> parseJsonText(std::string_view text, std::string &problem)
{
    // Copying, comparing, writing and even destroying a parsed value recurse once per level, so
    // the depth is checked before anything is built.
    if (nestsDeeperThan(text, kMaxNesting)) {
        problem = "it is nested more than " + std::to_string(kMaxNesting) + " levels deep";
        return std::nullopt;
    }
    // The parser checks UTF-8 inside strings, and any other non-ASCII byte is a syntax error, so
    // text that is not UTF-8 ends up here as a parse failure too. Every failure of the parser
    // ends here, not only syntax errors: a number beyond a double (1e999) is an out_of_range.
    try {
        PresetValues value = PresetValues::parse(text);
        // The parser keeps the last of two members of the same name; a file that says two
        // things must not be read as one of them in silence. A second pass that builds nothing
        // finds them (the parser's own callback makes a large file take quadratic time).
        MemberNamesSeenTwice twice;
        PresetValues::sax_parse(text, &twice);
        if (twice.name) {
            problem = "it gives the member \"" + *twice.name + "\" twice in one object";
            return std::nullopt;
        }
        return value;
    } catch (const PresetValues::exception &error) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: …"
        std::string_view reason = error.what();
        if (const auto end = reason.find("] "); reason.starts_with('[') && end != reason.npos)
            reason.remove_prefix(end + 2);
        const bool tooLarge = dynamic_cast<const PresetValues::out_of_range *>(&error) != nullptr;
        problem = std::string(tooLarge ? "it holds a number too large to read ("
                                       : "it is not valid JSON (") +
                  std::string(reason) + ")";
        return std::nullopt;
    }
}

std::string unreadableFileText(std::string_view file, std::string_view why)
{
    return "Could not read " + std::string(file) + ": " + std::string(why);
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
