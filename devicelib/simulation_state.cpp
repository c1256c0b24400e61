/*
 * Converts the settings of simulated units to line-based text and back. Writing emits a header,
 * then for each unit a unit line, its keyed settings and its channel lines, and last an end line.
 * Reading splits the text into lines first, then StateParser collects one unit at a time in m_unit
 * and moves it to the result when the next unit or the end line arrives. The tables from
 * generalSettings and channelFields drive both directions, so the two stay in step. The first
 * problem ends the parse and empties the state.
 */
#include "simulation_state.h"

#include "settings_table.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <type_traits>
#include <variant>
#include <vector>

namespace ktl {

namespace {

constexpr std::string_view kHeader = "morvel-ktl simulation state 1";
constexpr std::string_view kUnit = "unit";
constexpr std::string_view kChannel = "channel";
constexpr std::string_view kEnd = "end";
// Longer values are cut in a problem's text.
constexpr std::size_t kShownChars = 24;

// Printable ASCII but space and '%' stands for itself, every other byte is %XX: a value is one
// word whatever it holds, and the file stays readable for the usual names.
std::string escaped(std::string_view text)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The bounds leave out space (0x20) and DEL (0x7F). '%' must be escaped too, or reading
        // could not tell it from an escape: "a b%" becomes "a%20b%25".
        if (byte > 0x20 && byte < 0x7F && c != '%') {
            out += c;
        } else {
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        }
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // escaped never writes such a byte, so a raw one means the text did not come from it.
        if (byte <= 0x20 || byte >= 0x7F)
            return std::nullopt;
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both hex digits must be present: "%4" is refused, while "%41" gives "A".
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// A value from the file as a problem quotes it: escaped again, so that it cannot upset a
// terminal, and cut.
std::string shown(std::string_view text)
{
    // Escaping comes before the cut, so the text is pure ASCII and can be cut at any byte. An
    // escape in the file shows its own percent sign escaped: "%20" is quoted as "%2520".
    std::string quoted = escaped(text);
    if (quoted.size() > kShownChars)
        quoted = quoted.substr(0, kShownChars) + "…";
    return "\"" + quoted + "\"";
}

template <typename T> std::string valueText(const T &value)
{
    if constexpr (std::is_same_v<T, std::string>)
        return escaped(value);
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else
        return std::to_string(value);
}

// Reads text into target; the problem with the text, or empty.
template <typename T> std::string readValue(std::string_view text, T &target)
{
    if constexpr (std::is_same_v<T, std::string>) {
        std::optional<std::string> value = unescaped(text);
        if (!value)
            return shown(text) + " is not an escaped text";
        target = std::move(*value);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (text != "true" && text != "false")
            return shown(text) + " is neither true nor false";
        target = text == "true";
    } else {
        T value{};
        const char *end = text.data() + text.size();
        // from_chars skips no spaces, takes no plus sign and reports overflow, so 70000 fails for
        // a 16-bit T. It stops quietly at the first foreign character, which is why stop is
        // compared with end: "12x" is refused. target changes only on success.
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || stop != end)
            return shown(text) + " is not a whole number from 0 to " +
                   std::to_string(std::numeric_limits<T>::max());
        target = value;
    }
    return {};
}

using Setter = std::function<std::string(std::string_view text, UnitSettings &settings)>;

// Hides the member's type behind one signature, so that settings of different types fit in one
// table.
template <typename T> Setter setterOf(T UnitSettings::*member)
{
    return [member](std::string_view text, UnitSettings &settings) {
        return readValue(text, settings.*member);
    };
}

// Every line of a unit but its channels, by key, in the order they are written.
const std::vector<std::pair<std::string, Setter>> &unitKeys()
{
    // Built once on first use. The returned reference stays valid, which lets callers keep
    // iterators into the table.
    static const std::vector<std::pair<std::string, Setter>> keys = [] {
        std::vector<std::pair<std::string, Setter>> all = {
            {"name", setterOf(&UnitSettings::name)},
            {"serial", setterOf(&UnitSettings::serial)},
            {"frequencyMin", setterOf(&UnitSettings::frequencyMin)},
            {"frequencyMax", setterOf(&UnitSettings::frequencyMax)},
        };
        // setting.member is a variant of member pointers; visiting it picks the setterOf that
        // matches the setting's type.
        for (const GeneralSetting &setting : generalSettings())
            all.emplace_back(setting.key, std::visit([](auto member) { return setterOf(member); },
                                                     setting.member));
        return all;
    }();
    return keys;
}

// An empty value gets no trailing space. readLine turns a line without a space back into an empty
// value, so an empty name survives the round trip.
std::string line(std::string_view key, const std::string &value)
{
    return std::string(key) + (value.empty() ? "" : " " + value) + "\n";
}

std::string unitText(const std::string &uuid, const UnitSettings &s)
{
    // The keys written here must match unitKeys: a key missing there is refused on reading as not
    // a setting, and one missing here makes finishUnit report the unit as incomplete.
    std::string text = line(kUnit, escaped(uuid));
    text += line("name", valueText(s.name));
    text += line("serial", valueText(s.serial));
    text += line("frequencyMin", valueText(s.frequencyMin));
    text += line("frequencyMax", valueText(s.frequencyMax));
    for (const GeneralSetting &setting : generalSettings())
        text += line(setting.key,
                     visitSetting(setting, s, [](const auto &value) { return valueText(value); }));
    for (const ChannelSettings &channel : s.channels) {
        std::string fields;
        for (const ChannelField &field : channelFields())
            fields += (fields.empty() ? "" : " ") +
                      visitChannelField(field, channel,
                                        [](const auto &value) { return valueText(value); });
        text += line(kChannel, fields);
    }
    return text;
}

// The parse of one file, line by line.
class StateParser {
public:
    ParsedSimulationState parse(std::string_view text)
    {
        std::vector<std::string_view> lines;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            if (end == std::string_view::npos)
                return failed(lines.size() + 1, "the file ends in the middle of this line");
            std::string_view one = text.substr(0, end);
            if (!one.empty() && one.back() == '\r')
                one.remove_suffix(1);
            lines.push_back(one);
            text.remove_prefix(end + 1);
        }
        // The header must match exactly. Empty text has no lines and fails here as well.
        if (lines.empty() || lines.front() != kHeader)
            return failed(1, "the file does not begin with \"" + std::string(kHeader) + "\"");
        for (std::size_t i = 1; i < lines.size(); ++i) {
            m_line = i + 1;
            if (lines[i] == kEnd) {
                if (i + 1 != lines.size())
                    return failed(m_line + 1, "lines follow the end line");
                // The last unit has no following unit line to complete it, so without this call it
                // would never reach the result.
                if (!finishUnit())
                    return m_result;
                // A member is not moved implicitly on return; without std::move the whole state
                // would be copied.
                return std::move(m_result);
            }
            if (!readLine(lines[i]))
                return m_result;
        }
        return failed(lines.size(), "the file ends without its end line: it was cut short");
    }

private:
    struct Unit {
        std::string uuid;
        std::size_t line = 0;
        UnitSettings settings;
        // Keys seen so far for this unit. It serves to refuse duplicates and, in finishUnit, to
        // find missing keys; channel lines are not recorded in it.
        std::set<std::string, std::less<>> given;
    };

    ParsedSimulationState failed(std::size_t line, const std::string &why)
    {
        // Replaces the whole result, so units already read are dropped and a problem comes with an
        // empty state.
        return m_result = {{}, "line " + std::to_string(line) + ": " + why};
    }

    // Reports at the current line and returns false, so that a reader can fail in one statement.
    bool fail(const std::string &why)
    {
        failed(m_line, why);
        return false;
    }

    bool readLine(std::string_view text)
    {
        const std::size_t space = text.find(' ');
        const std::string_view key = text.substr(0, space);
        const std::string_view value =
            space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // Tested before m_unit, since this is the one line that may come without an open unit.
        if (key == kUnit)
            return startUnit(value);
        if (!m_unit)
            return fail(shown(key) + " comes before the first unit");
        if (key == kChannel)
            return readChannel(value);
        const auto &keys = unitKeys();
        const auto found = std::find_if(keys.begin(), keys.end(),
                                        [&](const auto &entry) { return entry.first == key; });
        if (found == keys.end())
            return fail(shown(key) + " is not a setting");
        // Settings may come in any order but only once each; insert reports a repeated key through
        // its second member.
        if (!m_unit->given.insert(found->first).second)
            return fail(found->first + " is given twice for this unit");
        const std::string problem = found->second(value, m_unit->settings);
        return problem.empty() || fail(found->first + ": " + problem);
    }

    bool startUnit(std::string_view value)
    {
        // Completes the previous unit first. This also puts its uuid into the state, so the
        // duplicate test below catches two neighbouring units with the same uuid.
        if (!finishUnit())
            return false;
        std::string uuid;
        if (const std::string problem = readValue(value, uuid); !problem.empty())
            return fail("unit " + problem);
        // Compares the unescaped uuid, so "A" and "%41" count as the same unit.
        if (m_result.state.count(uuid))
            return fail("unit " + shown(uuid) + " is given twice");
        // Keeps the line of the unit's start, because a missing key is only noticed later, when
        // m_line has moved on.
        m_unit = Unit{uuid, m_line, {}, {}};
        return true;
    }

    bool readChannel(std::string_view value)
    {
        ChannelSettings channel;
        // Takes one word per field, in the order of channelFields, which is also the order
        // unitText writes them.
        for (const ChannelField &field : channelFields()) {
            const std::size_t space = value.find(' ');
            const std::string_view text = value.substr(0, space);
            const std::string problem = visitChannelField(
                field, channel, [&](auto &target) { return readValue(text, target); });
            if (!problem.empty())
                return fail("channel " + std::string(field.key) + ": " + problem);
            value = space == std::string_view::npos ? std::string_view() : value.substr(space + 1);
            // No space left means the words have run out, which is fine only at the last field.
            // The address comparison relies on channelFields returning the same container each
            // time.
            if (space == std::string_view::npos && &field != &channelFields().back())
                return fail("a channel needs " + std::to_string(channelFields().size()) +
                            " values");
        }
        // Whatever is left after the last field means too many values.
        if (!value.empty())
            return fail("a channel needs " + std::to_string(channelFields().size()) + " values");
        m_unit->settings.channels.push_back(channel);
        return true;
    }

    // Moves the unit read so far into the result, when it is complete.
    bool finishUnit()
    {
        if (!m_unit)
            return true;
        // Names the first missing key in table order. Channels are not required, so a unit without
        // channel lines is accepted with an empty list.
        for (const auto &[key, setter] : unitKeys())
            if (!m_unit->given.count(key)) {
                failed(m_unit->line, "unit " + shown(m_unit->uuid) + " has no " + key);
                return false;
            }
        m_result.state[m_unit->uuid] = std::move(m_unit->settings);
        // Emptying m_unit makes a further call do nothing, so the moved-from settings are not
        // stored again.
        m_unit.reset();
        return true;
    }

    ParsedSimulationState m_result;
    std::optional<Unit> m_unit;
    std::size_t m_line = 1;
};

} // namespace

std::string formatSimulationState(const SimulationState &state)
{
    std::string text = std::string(kHeader) + "\n";
    // The map iterates in uuid order, so equal states give identical text.
    for (const auto &[uuid, settings] : state)
        text += unitText(uuid, settings);
    return text + std::string(kEnd) + "\n";
}

ParsedSimulationState parseSimulationState(std::string_view text)
{
    return StateParser().parse(text);
}

} // namespace ktl
