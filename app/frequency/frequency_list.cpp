#include "frequency_list.h"

#include "typed_frequency.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace ktl {

namespace {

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

// "470,1250": too many decimals, or a label before a frequency.
std::string ambiguousComma(std::string_view whole, std::string_view digits)
{
    const std::string label(whole);
    const std::string after(digits);
    return label + "," + after +
           " is ambiguous: a decimal comma with more than three decimals, or the label \"" + label +
           "\" before " + after + " (write " + label + ";" + after + " for that)";
}

// The frequency is the last field of the line; what comes before it is the label. The field is
// read as the window and the command line read a typed frequency.
Parsed parseLine(std::string_view line)
{
    std::string_view number = line;
    const bool unitGiven = endsWithNoCase(number, "mhz") || endsWithNoCase(number, "khz");
    if (unitGiven)
        number = trimmedBlanks(number.substr(0, number.size() - 3));
    // Digits, then optionally a decimal mark and more digits, at the end.
    const std::size_t end = number.size();
    std::size_t start = end;
    while (start > 0 && isDigit(number[start - 1]))
        --start;
    if (start == end)
        return {};
    bool decimalMark = false;
    if (start > 0 && (number[start - 1] == '.' || number[start - 1] == ',')) {
        const char mark = number[start - 1];
        std::size_t whole = start - 1;
        while (whole > 0 && isDigit(number[whole - 1]))
            --whole;
        // A dot is always a decimal point. A comma is a decimal comma only between a number that
        // starts a field and one to three digits: in "IEM 2,486" it ends the label. With more
        // digits ("470,1250") it could be either, and neither reading is taken.
        const std::string_view before = withoutTrailingSpaces(number.substr(0, whole));
        const bool startsField = before.empty() || isSeparator(before.back());
        if (whole < start - 1 && mark == ',' && startsField && end - start > 3)
            return {std::nullopt,
                    {},
                    ambiguousComma(number.substr(whole, start - 1 - whole), number.substr(start))};
        if (whole < start - 1 && (mark == '.' || (end - start <= 3 && startsField))) {
            start = whole;
            decimalMark = true;
        }
    }
    std::string_view rest = withoutTrailingSpaces(line.substr(0, start));
    Parsed parsed;
    if (!rest.empty()) {
        if (!isSeparator(rest.back())) {
            // "Channel 5" is a text with a number in it; "Vox 476.000" is a frequency after a
            // label, which is told so rather than read or taken for a header.
            if ((decimalMark || unitGiven) && rest.size() < start)
                parsed.problem =
                    "\"" + std::string(line) +
                    "\" has no \",\", \";\" or tab between the label and the frequency";
            return parsed;
        }
        rest.remove_suffix(1);
        parsed.label = std::string(trimmedBlanks(rest));
    }
    TypedFrequency typed = readTypedFrequency(line.substr(start));
    if (typed.kHz)
        parsed.kHz = typed.kHz;
    else
        parsed.problem = std::move(typed.message);
    return parsed;
}

// The next line of the text, which ends at a CR, an LF or a CR LF.
std::string_view nextLine(std::string_view &text)
{
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    std::size_t skip = end == std::string_view::npos ? text.size() : end + 1;
    if (end != std::string_view::npos && text[end] == '\r' && skip < text.size() &&
        text[skip] == '\n')
        ++skip;
    text.remove_prefix(skip);
    return line;
}

} // namespace

FrequencyList parseFrequencyList(std::string_view text)
{
    FrequencyList list;
    std::size_t number = 0;
    bool headerAllowed = true;
    const auto problem = [&](std::string what) {
        if (list.problems.size() < kMaxListedProblems)
            list.problems.push_back("line " + std::to_string(number) + ": " + std::move(what));
        else
            ++list.unlistedProblems;
    };
    while (!text.empty()) {
        std::string_view line = nextLine(text);
        ++number;
        if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") // a byte order mark
            line.remove_prefix(3);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = trimmedBlanks(line);
        if (line.empty())
            continue;
        Parsed parsed = parseLine(line);
        // Only a line without any digit can be a header: one with a number in it may be a
        // frequency written in a way not read, and is named rather than skipped.
        const bool header =
            std::exchange(headerAllowed, false) && std::none_of(line.begin(), line.end(), isDigit);
        if (parsed.kHz)
            list.frequencies.push_back({*parsed.kHz, std::move(parsed.label), number});
        else if (!parsed.problem.empty())
            problem(std::move(parsed.problem));
        else if (!header)
            problem("no frequency in \"" + std::string(line) + "\"");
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
