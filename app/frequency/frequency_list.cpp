#include "frequency_list.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace ktl {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSeparator(char c) { return c == ',' || c == ';' || c == '\t'; }

std::string_view withoutTrailingSpaces(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

struct Parsed {
    std::optional<std::uint32_t> kHz;
    std::string label;
    std::string problem; // set when a number was there but is not usable
};

// The frequency is the last field of the line; what comes before it is the label.
Parsed parseLine(std::string_view line)
{
    if (endsWithNoCase(line, "mhz"))
        line = trimmed(line.substr(0, line.size() - 3));
    // Digits, then optionally a decimal mark and more digits, at the end.
    std::size_t end = line.size();
    std::size_t start = end;
    while (start > 0 && isDigit(line[start - 1]))
        --start;
    if (start == end)
        return {};
    std::size_t decimals = 0;
    std::string_view fraction;
    if (start > 0 && (line[start - 1] == '.' || line[start - 1] == ',')) {
        const char mark = line[start - 1];
        std::size_t whole = start - 1;
        while (whole > 0 && isDigit(line[whole - 1]))
            --whole;
        // A dot is always a decimal point. A comma is a decimal comma only between a number that
        // starts a field and one to three digits: in "IEM 2,486" it ends the label.
        const std::string_view before = withoutTrailingSpaces(line.substr(0, whole));
        const bool startsField = before.empty() || isSeparator(before.back());
        if (whole < start - 1 && (mark == '.' || (end - start <= 3 && startsField))) {
            fraction = line.substr(start, end - start);
            decimals = fraction.size();
            end = start - 1;
            start = whole;
        }
    }
    const std::string_view integer = line.substr(start, end - start);
    std::string_view rest = withoutTrailingSpaces(line.substr(0, start));
    Parsed parsed;
    if (!rest.empty()) {
        if (!isSeparator(rest.back()))
            return {}; // a number inside a text ("Channel 5") is no frequency
        rest.remove_suffix(1);
        parsed.label = std::string(trimmed(rest));
    }
    if (decimals > 3 || integer.size() > 6) {
        parsed.problem = std::string(line.substr(start)) +
                         " is not a frequency in MHz with at most "
                         "three decimals";
        return parsed;
    }
    std::uint32_t kHz = 0;
    for (char c : integer)
        kHz = kHz * 10 + static_cast<std::uint32_t>(c - '0');
    std::uint32_t thousandths = 0;
    for (std::size_t i = 0; i < 3; ++i)
        thousandths = thousandths * 10 +
                      (i < fraction.size() ? static_cast<std::uint32_t>(fraction[i] - '0') : 0);
    parsed.kHz = kHz * 1000 + thousandths;
    return parsed;
}

} // namespace

FrequencyList parseFrequencyList(std::string_view text)
{
    FrequencyList list;
    std::size_t number = 0;
    bool headerAllowed = true;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++number;
        if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") // a byte order mark
            line.remove_prefix(3);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = trimmed(line);
        if (line.empty())
            continue;
        Parsed parsed = parseLine(line);
        const bool wasFirst = std::exchange(headerAllowed, false);
        if (parsed.kHz) {
            list.frequencies.push_back({*parsed.kHz, std::move(parsed.label), number});
        } else if (!parsed.problem.empty()) {
            list.problems.push_back("line " + std::to_string(number) + ": " + parsed.problem);
        } else if (!wasFirst) {
            list.problems.push_back("line " + std::to_string(number) + ": no frequency in \"" +
                                    std::string(line) + "\"");
        }
    }
    return list;
}

std::string frequencyCheckSummary(std::size_t channels, std::size_t channelsInConflict)
{
    if (channels == 0)
        return "Frequency check: no enabled channels";
    if (channelsInConflict == 0)
        return "Frequency check: no conflicts among " + std::to_string(channels) +
               (channels == 1 ? " channel" : " channels");
    return "Frequency check: " + std::to_string(channelsInConflict) +
           (channelsInConflict == 1 ? " channel" : " channels") + " in conflict";
}

std::string mhzText(std::int64_t kHz)
{
    // The magnitude without negating the smallest 64-bit number, which has no positive twin.
    const std::uint64_t magnitude =
        kHz < 0 ? static_cast<std::uint64_t>(-(kHz + 1)) + 1 : static_cast<std::uint64_t>(kHz);
    std::string fraction = std::to_string(magnitude % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return (kHz < 0 ? "\u2212" : "") + std::to_string(magnitude / 1000) + "." + fraction;
}

} // namespace ktl
