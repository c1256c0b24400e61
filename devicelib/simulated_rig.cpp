/*
 * Builds the list of simulated units from the environment. The variable's text becomes a count or
 * a problem; simulatedRig takes the built-in units, cuts them to the count or extends them with
 * generatedUnit, and the store, when there is one, then restores kept settings over them.
 * Generated values depend on the unit's number alone, so a rig is reproducible.
 */
#include "simulated_rig.h"

#include "factory_settings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ktl {

namespace {

// Longer values are cut in the problem's text; a count never needs more.
constexpr std::size_t kQuotedValueChars = 24;

// Every band contains 536–542 MHz, so that one channel table still fits all units.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 6> kBands{{{470000, 542000},
                                                                         {518000, 584000},
                                                                         {470000, 608000},
                                                                         {536000, 608000},
                                                                         {500000, 560000},
                                                                         {530000, 600000}}};
constexpr std::array<std::int32_t, 5> kChannelCounts{10, 6, 8, 4, 10};
constexpr std::array<const char *, 3> kVersions{"2.4.1", "2.5.0", "2.3.0"};
constexpr std::array<const char *, 16> kRoles{
    "Drums",    "Bass",    "Keys",      "Guitar",       "Lead Vocal", "Backing Vocals",
    "Brass",    "Strings", "Presenter", "Monitor",      "Percussion", "Side Fill",
    "Backline", "Choir",   "Host",      "Stage Manager"};

// Units from the third on; number counts from 1.
SimulatedUnitProfile generatedUnit(std::int32_t number)
{
    // number must be at least 3, or the cast wraps to a huge index. The tables are walked with
    // separate remainders, so their lengths may differ: unit 19 has index 16, which gives round 1
    // and the name "Drums 2".
    const auto index = static_cast<std::size_t>(number - 3);
    UnitSettings s = defaultSettings();
    const std::size_t round = index / kRoles.size();
    s.name = kRoles[index % kRoles.size()];
    if (round > 0)
        s.name += " " + std::to_string(round + 1);
    // The default pair's serials are 142 apart; the rig continues their series.
    s.serial = 21045 + static_cast<std::uint32_t>(number - 1) * 142;
    const auto [low, high] = kBands[index % kBands.size()];
    s.frequencyMin = low;
    s.frequencyMax = high;
    const std::int32_t count = kChannelCounts[index % kChannelCounts.size()];
    // Two enabled channels: evenly spread, a third would sit on their intermodulation product.
    const std::int32_t enabled = 2;
    // Units of one band would otherwise tune the same frequencies.
    const auto shift = static_cast<std::uint32_t>((number * 7) % 11) * 150;
    s.channels = spreadChannels(count, low, high, enabled, shift);
    s.delayMs = static_cast<std::uint16_t>((number % 4) * 10);
    s.encryption = "00" + std::to_string(1000 + number);

    // The zero padding keeps uuids in numeric order when they are compared as text: unit 3 is
    // KTL-0003-C.
    char uuid[32];
    std::snprintf(uuid, sizeof uuid, "KTL-%04d-%c", static_cast<int>(number),
                  static_cast<char>('A' + (number - 1) % 26));
    return {uuid, "ttyUSB" + std::to_string(number - 1), kVersions[index % kVersions.size()], s};
}

} // namespace

SimulatedUnitCount simulatedUnitCount(const char *text)
{
    if (!text || !*text)
        return {};
    const std::size_t length = std::strlen(text);
    const bool digits =
        std::all_of(text, text + length, [](char c) { return c >= '0' && c <= '9'; });
    // Leading zeros stop mattering long before a number could overflow.
    const char *first = text;
    // Keeps the last digit, so "007" becomes "7" while "0" stays "0" and fails the range test
    // below.
    while (*first == '0' && first[1] != '\0')
        ++first;
    // Two digits are enough for the maximum of 64 and keep atoi far from overflow. A maximum above
    // 99 would need a longer limit here.
    if (digits && std::strlen(first) <= 2) {
        const std::int32_t count = std::atoi(first);
        if (count >= 1 && count <= kMaxSimulatedUnits)
            return {count, {}};
    }
    std::size_t cut = std::min(length, kQuotedValueChars);
    // Steps back while the first dropped byte is a continuation byte. With 23 ASCII characters and
    // then a two-byte one, cut goes from 24 to 23 and the whole character is left out.
    while (cut < length && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    std::string shown(text, cut);
    if (cut < length)
        shown += "…";
    return {kDefaultSimulatedUnits,
            std::string(kSimulatedUnitsVariable) + " must be a whole number of units from 1 to " +
                std::to_string(kMaxSimulatedUnits) + ", not \"" + shown + "\""};
}

SimulatedUnitCount simulatedUnitCountFromEnvironment()
{
    return simulatedUnitCount(std::getenv(kSimulatedUnitsVariable));
}

std::vector<SimulatedUnitProfile> simulatedRig(std::int32_t count)
{
    count = std::clamp(count, 1, kMaxSimulatedUnits);
    std::vector<SimulatedUnitProfile> units = builtInSimulatedUnits();
    units.resize(std::min<std::size_t>(units.size(), static_cast<std::size_t>(count)));
    // Numbering goes on after the built-in units, and a count they already cover adds nothing.
    for (auto number = static_cast<std::int32_t>(units.size()) + 1; number <= count; ++number)
        units.push_back(generatedUnit(number));
    return units;
}

SimulatedRigSetup simulatedRigFromEnvironment()
{
    const SimulatedUnitCount count = simulatedUnitCountFromEnvironment();
    // A bad count stops here, before the store is looked up, and leaves units empty.
    if (!count.problem.empty())
        return {{}, std::nullopt, count.problem};
    SimulatedRigSetup rig{simulatedRig(count.count), SimulationStateStore::fromEnvironment(), {}};
    // Restoring needs the units built first. Its problem can come with a filled unit list, so
    // callers have to test problem, not units.
    if (rig.store)
        rig.problem = rig.store->restore(rig.units, settingOptions());
    return rig;
}

} // namespace ktl
