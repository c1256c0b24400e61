/*
 * Turns scan text into readings, and the strong readings into merged ranges to keep clear of.
 * parseScanFile walks the text line by line: fieldsOf splits a line and reports its separator, and
 * that separator decides whether numberIn may take a comma as a decimal point. A line that fails a
 * test adds one problem and is skipped, so the lines after it are still read. scanExclusions works
 * on the readings alone and needs nothing else from the parse. The helpers pass views into the
 * caller's text, which has to outlive them.
 */
#include "scan_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace ktl {

namespace {

// Both bounds of each pair are themselves accepted. The upper frequency keeps the later conversion
// in range: 10,000 MHz is 10,000,000 kHz, which fits 32 bits.
constexpr double kLowestMhz = 1.0;
constexpr double kHighestMhz = 10'000.0;
constexpr double kLowestDbm = -200.0;
constexpr double kHighestDbm = 100.0;

std::string_view trimmed(std::string_view text)
{
    // Quotes count as space so that quoted fields read as numbers: "476.000","-40" gives 476.000
    // and -40.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only text is folded to lower case, so unit has to be passed in lower case.
bool endsWithUnit(std::string_view text, std::string_view unit)
{
    if (text.size() < unit.size())
        return false;
    const std::string_view end = text.substr(text.size() - unit.size());
    return std::equal(end.begin(), end.end(), unit.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
    });
}

// A number that fills the field, after an optional unit; a decimal comma where allowed.
std::optional<double> numberIn(std::string_view field, bool decimalComma)
{
    field = trimmed(field);
    // The second trim serves a unit set off by a space, as in "476.000 MHz" between semicolons.
    for (const std::string_view unit : {"mhz", "dbm"})
        if (endsWithUnit(field, unit)) {
            field.remove_suffix(unit.size());
            field = trimmed(field);
        }
    std::string text(field);
    if (decimalComma)
        std::replace(text.begin(), text.end(), ',', '.');
    // from_chars refuses a leading plus sign, so "+5" has to lose it first.
    if (!text.empty() && text.front() == '+')
        text.erase(text.begin());
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // Requiring the parse to reach the end rejects "476.0x" and a second decimal point. from_chars
    // also accepts "inf" and "nan", hence the finite test.
    if (text.empty() || error != std::errc() || at != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isUnit(std::string_view field)
{
    return field.size() == 3 && (endsWithUnit(field, "mhz") || endsWithUnit(field, "dbm"));
}

// Compares directly because std::isdigit is undefined for the negative values a plain char can
// hold.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isWholeNumber(std::string_view field)
{
    return !field.empty() && std::all_of(field.begin(), field.end(), isDigit);
}

// The fields of a line, and the separator that splits them: ";", a tab, "," or spaces, the first
// of these the line holds.
std::vector<std::string_view> fieldsOf(std::string_view line, char &separator)
{
    separator = ' ';
    if (line.find(';') != std::string_view::npos)
        separator = ';';
    else if (line.find('\t') != std::string_view::npos)
        separator = '\t';
    else if (line.find(',') != std::string_view::npos)
        separator = ',';
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // With <=, a separator at the very end still yields a last, empty field: "476.0;" gives two
    // fields, the second of them empty. For a trimmed line that isn't empty the result holds at
    // least one field, which parseScanFile relies on when it takes the front.
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(separator, start), line.size());
        const std::string_view field = trimmed(line.substr(start, end - start));
        // Spaces may run several in a row, and a unit after a space belongs to the number
        // before it ("476.000 MHz -40 dBm"); other separators keep their empty fields.
        if (separator != ' ' || (!field.empty() && !(isUnit(field) && !fields.empty())))
            fields.push_back(field);
        start = end + 1;
    }
    return fields;
}

std::string shown(std::string_view text)
{
    constexpr std::size_t kLongest = 40;
    std::string out;
    // Without the cast, bytes from 0x80 up could be negative and every UTF-8 letter would turn
    // into "?".
    for (const char c : text.substr(0, kLongest))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return text.size() > kLongest ? out + "…" : out;
}

} // namespace

ScanFile parseScanFile(std::string_view text)
{
    ScanFile scan;
    // Past the limit problems are only counted, so a file that is wrong throughout doesn't build a
    // huge list.
    const auto problem = [&](std::size_t line, const std::string &what) {
        if (scan.problems.size() < kMaxListedScanProblems)
            scan.problems.push_back("line " + std::to_string(line) + ": " + what);
        else
            ++scan.unlistedProblems;
    };
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    bool headerAllowed = true;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // CR LF is stepped over as one line end; taken as two it would add an empty line and throw
        // off the reported line numbers.
        start = end + (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
                               text[end + 1] == '\n'
                           ? 2
                           : 1);
        ++lineNumber;
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") // a byte order mark
            line.remove_prefix(3);
        // Cut before the blank test, so a line holding only a comment is skipped without using up
        // the header allowance.
        if (const std::size_t comment = line.find('#'); comment != std::string_view::npos)
            line = line.substr(0, comment);
        line = trimmed(line);
        if (line.empty())
            continue;
        char separator = ' ';
        const std::vector<std::string_view> fields = fieldsOf(line, separator);
        // When the comma separates fields it can't also be a decimal sign, and a line split at
        // spaces holds no comma.
        const bool decimalComma = separator == ';' || separator == '\t';
        const std::optional<double> mhz = numberIn(fields.front(), decimalComma);
        if (!mhz) {
            // Only a line without any digit can be a header: one with a number in it may be a
            // reading written in a way not read.
            if (!std::exchange(headerAllowed, false) ||
                std::any_of(line.begin(), line.end(), isDigit))
                problem(lineNumber, "no frequency in \"" + shown(line) + "\"");
            continue;
        }
        headerAllowed = false;
        // "476,050,-40" may be 476.050 MHz at −40 dBm written with decimal commas: a whole number
        // of MHz before a level without sign or decimals is not taken for 476 MHz at +50 dBm.
        if (separator == ',' && fields.size() > 1 && isWholeNumber(fields[0]) &&
            isWholeNumber(fields[1])) {
            problem(lineNumber, "\"" + shown(line) +
                                    "\" is ambiguous: its commas separate the fields and may also "
                                    "be decimal commas; write decimals with a point, or separate "
                                    "the fields with \";\"");
            continue;
        }
        if (*mhz < kLowestMhz || *mhz > kHighestMhz) {
            problem(lineNumber, "\"" + shown(fields.front()) + "\" is not a frequency in MHz");
            continue;
        }
        const std::optional<double> dBm =
            fields.size() > 1 ? numberIn(fields[1], decimalComma) : std::nullopt;
        if (!dBm || *dBm < kLowestDbm || *dBm > kHighestDbm) {
            problem(lineNumber, "no level in dBm after the frequency in \"" + shown(line) + "\"");
            continue;
        }
        // Rounded, not truncated: the product can land just below a whole kHz and would then lose
        // one.
        scan.readings.push_back(
            {static_cast<std::uint32_t>(std::llround(*mhz * 1000.0)), *dBm, lineNumber});
    }
    return scan;
}

std::vector<FrequencyRange> scanExclusions(const std::vector<ScanReading> &readings,
                                           double thresholdDbm, std::uint32_t guardKhz)
{
    // One less than the guard because the ranges include their ends: a guard of 100 around 476000
    // gives 475901 to 476099, leaving 476100 free. A guard of 0 still excludes the reading's own
    // frequency.
    const std::uint32_t reach = guardKhz > 0 ? guardKhz - 1 : 0;
    std::vector<FrequencyRange> ranges;
    // The lower end stops at 0. An upper end that wraps comes out smaller than the reading, which
    // is how the overflow is noticed.
    for (const ScanReading &reading : readings)
        if (reading.dBm > thresholdDbm)
            ranges.push_back(
                {reading.kHz > reach ? reading.kHz - reach : 0,
                 reading.kHz + reach < reading.kHz ? UINT32_MAX : reading.kHz + reach});
    return mergedRanges(std::move(ranges));
}

std::string dbmText(double dBm)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", std::fabs(dBm));
    // The sign is added by hand, and only if a nonzero digit remains after rounding: -0.04 becomes
    // "0.0", not a negative zero.
    return (dBm < 0 && std::fabs(dBm) >= 0.05 ? "−" : "") + std::string(buffer);
}

} // namespace ktl
