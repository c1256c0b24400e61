/*
 * Finds the one unit that a typed text means by trying uuid, name, serial number and list number
 * in turn against all units. A uuid match ends the search at once. The other ways are all tried
 * and must lead to the same unit, and the first that matched is the one reported. Ambiguous text
 * throws UsageError, while text that matches nothing gives a null unit, which the caller has to
 * handle.
 */
#include "unit_choice.h"

#include "cli_request.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace ktl {

namespace {

// The whole text must be digits: "007" gives 7, while "3a", "-1", " 3", an empty text and a number
// too large for the type give none.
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
        const char *what; // "have the uuid"
        const char *by;   // "by its uuid"
        std::function<bool(const UnitInfo &)> matches;
    };
    // The order matters: uuid comes first so that it can return before another way conflicts with
    // it, and the first of the rest to match sets the naming reported.
    const std::vector<Way> ways = {
        {UnitNaming::Uuid, "have the uuid", "by its uuid",
         [&](const UnitInfo &u) { return u.uuid == text; }},
        {UnitNaming::Name, "are named", "by its name",
         [&](const UnitInfo &u) {
             // Without the test for empty text, typing "" would match a read unit that has no
             // name.
             return u.settings && !text.empty() && u.settings->name == text;
         }},
        {UnitNaming::Serial, "have the serial number", "by its serial number",
         [&](const UnitInfo &u) { return number && u.settings && u.settings->serial == *number; }},
        {UnitNaming::Number, "have the number", "by its number in the units list",
         [&](const UnitInfo &u) {
             // The lower bound must be tested before the subtraction, which would wrap for 0.
             // Addresses are compared, so u has to be the very object the list points to.
             return number && *number >= 1 && *number <= units.size() &&
                    units[static_cast<std::size_t>(*number - 1)] == &u;
         }},
    };
    const auto place = [&](const UnitInfo *u) {
        const auto at = std::find(units.begin(), units.end(), u);
        return "unit " + std::to_string(at - units.begin() + 1) + " (" + u->uuid + ")";
    };
    std::optional<UnitMatch> chosen;
    const char *chosenBy = "";
    for (const auto &[naming, what, by, matches] : ways) {
        std::vector<const UnitInfo *> found;
        std::copy_if(units.begin(), units.end(), std::back_inserter(found),
                     [&](const UnitInfo *u) { return matches(*u); });
        // Ambiguity within one way is refused before the ways are compared: two units called
        // "Bravo" end here with "2 units are named "Bravo"".
        if (found.size() > 1)
            throw UsageError(std::to_string(found.size()) + " units " + what + " \"" + text +
                             "\": name the unit by its uuid.");
        if (found.empty())
            continue;
        // A uuid names one unit for good. A name, a serial number and a number are told apart
        // only by what they look like, so a text that is one unit's name and another's number
        // or serial number names neither: a script must not write the wrong one.
        if (naming == UnitNaming::Uuid)
            return {found.front(), naming};
        // A later way that finds the same unit changes nothing: unit 1 named "1" is reported by
        // its name. With unit 2 named "1", the number finds unit 1 and the command is refused.
        if (!chosen) {
            chosen = UnitMatch{found.front(), naming};
            chosenBy = by;
        } else if (chosen->unit != found.front()) {
            throw UsageError("\"" + text + "\" names two units: " + place(chosen->unit) + " " +
                             chosenBy + " and " + place(found.front()) + " " + by +
                             "; name the unit by its uuid.");
        }
    }
    // With no match the unit is null, and the naming is only its default and says nothing.
    return chosen.value_or(UnitMatch{});
}

const UnitInfo *chooseUnit(const std::vector<const UnitInfo *> &units, const std::string &text)
{
    return matchUnit(units, text).unit;
}

} // namespace ktl
