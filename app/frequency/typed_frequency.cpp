/*
 * Reads one typed frequency into whole kHz using integers only, so no rounding can creep in.
 * readTypedFrequency trims the text, takes off a unit, reads the whole part and the fraction, and
 * only then checks the range. Every failure goes through refused, which leaves kHz unset and
 * quotes the text as typed.
 */
#include "typed_frequency.h"

#include "frequency_list.h"

#include <algorithm>

namespace ktl {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only text is folded to lower case, so suffix must be given in lower case.
bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           std::equal(text.end() - suffix.size(), text.end(), suffix.begin(), [](char t, char s) {
               return (t >= 'A' && t <= 'Z' ? t - 'A' + 'a' : t) == s;
           });
}

TypedFrequency refused(TypedFrequencyProblem problem, std::string_view text,
                       const std::string &what)
{
    TypedFrequency typed;
    typed.problem = problem;
    // An empty text is shown as a pair of quotes, so that the message still has a subject.
    typed.message = (text.empty() ? std::string("\"\"") : std::string(text)) + " " + what;
    return typed;
}

} // namespace

std::string_view trimmedBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

TypedFrequency readTypedFrequency(std::string_view text)
{
    text = trimmedBlanks(text);
    // Kept with its unit for the messages, as text is cut down below.
    const std::string_view shown = text;
    bool inKhz = false;
    bool unitGiven = false;
    // The unit comes off before any digit is read. "MHz" alone leaves an empty text, which is
    // refused below for having no digit.
    if (endsWithNoCase(text, "mhz") || endsWithNoCase(text, "khz")) {
        inKhz = endsWithNoCase(text, "khz");
        unitGiven = true;
        text = trimmedBlanks(text.substr(0, text.size() - 3));
    }
    const auto notAFrequency = [&] {
        return refused(TypedFrequencyProblem::NotAFrequency, shown,
                       "is not a frequency in MHz, e.g. 470.125");
    };
    // Whole part: at least one digit. The value saturates far above the highest frequency.
    constexpr std::uint64_t kCeiling = std::uint64_t{1} << 40;
    std::size_t at = 0;
    std::uint64_t whole = 0;
    // Capping at each digit keeps any length of input from overflowing: even the ceiling times
    // 1000 fits in 64 bits, and a capped value is still out of range at the end.
    while (at < text.size() && isDigit(text[at]))
        whole = std::min(kCeiling, whole * 10 + static_cast<std::uint64_t>(text[at++] - '0'));
    if (at == 0)
        return notAFrequency();
    std::string_view fraction;
    bool decimalMark = false;
    // At least one digit must precede the mark, so ".5" is refused, but none need follow it:
    // "486." reads as 486 MHz.
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        decimalMark = true;
        fraction = text.substr(at + 1);
        if (!std::all_of(fraction.begin(), fraction.end(), isDigit))
            return notAFrequency();
        at = text.size();
    }
    if (at != text.size())
        return notAFrequency();

    std::uint64_t kHz = 0;
    if (inKhz) {
        // Zeros after the mark are accepted: "486125.0 kHz" is whole, "486125.5 kHz" is not.
        if (fraction.find_first_not_of('0') != std::string_view::npos)
            return refused(TypedFrequencyProblem::TooPrecise, shown,
                           "is not a whole number of kHz");
        kHz = whole;
    } else {
        // Counts digits, not value, so "470.1250" is refused too.
        if (fraction.size() > 3)
            return refused(TypedFrequencyProblem::TooPrecise, shown,
                           "is not a frequency in MHz with at most three decimals");
        std::uint64_t thousandths = 0;
        // Missing decimals count as zeros: "486.5" gives 5, 50, 500 and so 486500 kHz.
        for (std::size_t i = 0; i < 3; ++i)
            thousandths = thousandths * 10 +
                          (i < fraction.size() ? static_cast<std::uint64_t>(fraction[i] - '0') : 0);
        kHz = std::min(kCeiling, whole * 1000 + thousandths);
    }
    if (kHz >= kLowestTypedKhz && kHz <= kHighestTypedKhz) {
        TypedFrequency typed;
        typed.kHz = static_cast<std::uint32_t>(kHz);
        return typed;
    }
    // A whole number that is a frequency when read as kHz was most likely meant as kHz.
    if (!unitGiven && !decimalMark && whole >= kLowestTypedKhz && whole <= kHighestTypedKhz) {
        // Plain numbers from 1000 to 10000 were already taken as MHz above, so this catches 10001
        // to 10000000. "486125" gets the suggestion 486.125, while "486125 MHz" states its unit
        // and is simply out of range.
        const auto asKhz = static_cast<std::uint32_t>(whole);
        TypedFrequency typed = refused(TypedFrequencyProblem::LooksLikeKhz, shown,
                                       "looks like kHz: write " + mhzText(asKhz));
        typed.suggestedKhz = asKhz;
        return typed;
    }
    return refused(TypedFrequencyProblem::OutOfRange, shown, "is outside 1\u201310,000 MHz");
}

} // namespace ktl
