/*
 * Resolves typed text to one unit by running an ordered table of matchers over the whole list and,
 * when none of them hits, reading the text as a position in that list. A matcher that hits two or
 * more units ends the search with a UsageError, so a later matcher cannot quietly settle the
 * ambiguity. chooseUnit() is the same search without the kind of match.
 */
#include "unit_choice.h"

#include "cli_request.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace ktl {

namespace {

// The whole text must be digits: "12a", "-1", " 5" and a value too large for the type all give
// nothing, while "007" gives 7.
std::optional<unsigned long long> wholeNumber(const std::string &text)
{
    unsigned long long value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

UnitMatch matchUnit(const std::vector<const UnitInfo *> &units, const std::string &text)
{
    const std::optional<unsigned long long> number = wholeNumber(text);
    struct Way {
        UnitNaming naming;
        const char *what;
        std::function<bool(const UnitInfo &)> matches;
    };
    const std::vector<Way> ways = {
        {UnitNaming::Uuid, "have the uuid", [&](const UnitInfo &u) { return u.uuid == text; }},
        {UnitNaming::Name, "are named",
         [&](const UnitInfo &u) {
             // The empty text is ruled out because it would otherwise equal the name of an unnamed
             // unit.
             return u.settings && !text.empty() && u.settings->name == text;
         }},
        {UnitNaming::Serial, "have the serial number",
         [&](const UnitInfo &u) { return number && u.settings && u.settings->serial == *number; }},
    };
    for (const auto &[naming, what, matches] : ways) {
        std::vector<const UnitInfo *> found;
        std::copy_if(units.begin(), units.end(), std::back_inserter(found),
                     [&](const UnitInfo *u) { return matches(*u); });
        if (found.size() > 1)
            throw UsageError(std::to_string(found.size()) + " units " + what + " \"" + text +
                             "\": name the unit by its uuid.");
        if (found.size() == 1)
            return {found.front(), naming};
    }
    // Positions count from 1, so "3" takes units[2]; "0" and numbers past the end match nothing.
    if (number && *number >= 1 && *number <= units.size())
        return {units[static_cast<std::size_t>(*number - 1)], UnitNaming::Number};
    return {};
}

const UnitInfo *chooseUnit(const std::vector<const UnitInfo *> &units, const std::string &text)
{
    return matchUnit(units, text).unit;
}

} // namespace ktl
