// The frequency check: every enabled channel of every receiver on a stage is a carrier in the
// same air. Two carriers closer than the fundamental spacing conflict; so does a carrier that lies
// near an intermodulation product of others: third order 2·f1 − f2, fifth order 3·f1 − 2·f2, and
// three carriers f1 + f2 − f3. Frequencies are whole kHz. Standard C++ only.
#pragma once

#include "frequency_range.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ktl {

// Distances in kHz; 0 turns a rule off.
struct FrequencyRules {
    std::uint32_t spacingKhz = 350; // two carriers closer than this conflict
    std::uint32_t im3Khz = 100;     // within this of 2·f1 − f2
    std::uint32_t im5Khz = 50;      // within this of 3·f1 − 2·f2
    std::uint32_t im3x3Khz = 50;    // within this of f1 + f2 − f3
    // Whether every unit has transmitters of its own, so that channels of different units on one
    // frequency are carriers of their own (shareCarriers). The check of a list of carriers does
    // not use it.
    bool separateUnits = false;

    bool operator==(const FrequencyRules &) const = default;
};

enum class ConflictKind { Spacing, Im3, Im5, Im3x3 };

// One carrier hit by another carrier or by a product of others. Carriers are named by their
// index in the list checked.
struct Conflict {
    ConflictKind kind = ConflictKind::Spacing;
    std::size_t hit = 0;
    // Spacing: {the other carrier}. Im3: {f1, f2} of 2·f1 − f2. Im5: {f1, f2} of 3·f1 − 2·f2.
    // Im3x3: {f1, f2, f3} of f1 + f2 − f3, with f1 before f2 in the list.
    std::vector<std::size_t> sources;
    std::int64_t productKhz = 0; // Spacing: the other carrier's frequency
    std::uint32_t offsetKhz = 0; // distance of the product from the hit carrier

    bool operator==(const Conflict &) const = default;
};

// Every conflict among the carriers, each (kind, hit, sources) once, ordered by hit, kind, then
// sources. A carrier is never a source of a product that hits itself. Equal frequencies always
// conflict, even with the spacing rule off.
// Distances: a product hits a carrier when |product − carrier| ≤ the rule's distance; two
// carriers conflict on spacing when |f1 − f2| < the spacing (closer than it). A carrier subtracted
// in a product must differ in frequency from those added: 2·f − f or f1 + f2 − f1 is a carrier's
// own frequency, not a product (twin carriers conflict on spacing instead). Products are 64-bit,
// so they may lie below 0 or above 2^32 kHz. At most 2^21 − 1 carriers (std::length_error).
std::vector<Conflict> checkFrequencies(std::span<const std::uint32_t> carriersKhz,
                                       const FrequencyRules &rules);

// What a bounded check keeps besides the counts.
struct FrequencyCheckLimits {
    // Of each carrier's conflicts, this many nearest ones (0: none).
    std::size_t nearestPerCarrier = 0;
    // Every conflict is kept when there are at most this many (0: never).
    std::size_t keepAllUpTo = 0;
};

// Lists of frequencies longer than this are refused before they are checked: a real stage has a
// few hundred carriers, and the products of a list grow with the cube of its length.
inline constexpr std::size_t kMaxCheckedCarriers = 2'000;
// The most conflicts one answer lists one by one; past it only the counts are given.
inline constexpr std::size_t kMaxListedConflicts = 100'000;
// A row of the window and a carrier of the command line's text show this many conflicts, the
// nearest first, then how many more there are.
inline constexpr std::size_t kConflictLinesPerChannel = 12;

struct FrequencyCheck {
    std::vector<std::uint64_t> conflictCounts; // by carrier: every conflict that hits it
    std::uint64_t conflictCount = 0;
    std::size_t carriersInConflict = 0;
    // Every conflict, in the order checkFrequencies gives them, when there are at most
    // keepAllUpTo; otherwise empty and `complete` is false.
    std::vector<Conflict> conflicts;
    bool complete = false;
    // By carrier: up to nearestPerCarrier of its conflicts, the smallest offset first, then by
    // kind and sources.
    std::vector<std::vector<Conflict>> nearest;
};

// The same conflicts as checkFrequencies, counted exactly without forming each one, so that time
// and memory stay bounded whatever the list: in the order of n² log n for n carriers, plus the
// conflicts kept.
FrequencyCheck checkFrequencies(std::span<const std::uint32_t> carriersKhz,
                                const FrequencyRules &rules, const FrequencyCheckLimits &limits);

// The conflict in words for the hit carrier's tooltip; labels name the carriers by index
// ("Stage Left ch 1"):
//   "2 × 478.000 − 486.000 = 470.000 MHz, 0.125 MHz from this channel (Stage Left ch 1, Stage
//    Right ch 2)"
//   "3 × 478.000 − 2 × 486.000 = 462.000 MHz, 0.050 MHz from this channel (…)"
//   "478.000 + 486.000 − 490.000 = 474.000 MHz, 0.000 MHz from this channel (…)"
//   "486.100 MHz, 0.100 MHz from this channel (Stage Right ch 2)" for spacing
// Sources' labels in the sources' order; a carrier without a label is named by its frequency
// ("486.100 MHz"). Negative products read "−1.000 MHz". hitName names the hit carrier ("this
// spare" for a frequency kept ready).
std::string conflictText(const Conflict &conflict, std::span<const std::uint32_t> carriersKhz,
                         std::span<const std::string> labels,
                         std::string_view hitName = "this channel");

// What findFrequencies is asked: frequencies within [lowKhz, highKhz] on the grid of stepKhz
// (multiples of it), free of conflict with each other and with the fixed carriers.
struct FrequencySearch {
    std::vector<std::uint32_t> fixedKhz;
    std::uint32_t lowKhz = 0;
    std::uint32_t highKhz = 0;
    std::uint32_t stepKhz = 25;
    std::size_t count = 0;
    FrequencyRules rules;
    // Never used: excluded by the user, or kept clear of a strong signal.
    std::vector<FrequencyRange> excluded = {};
};

struct FrequencySearchResult {
    std::vector<std::uint32_t> foundKhz; // ascending
    bool complete = false;               // all `count` were found
};

// The largest grid searched; a wider range or a finer step finds nothing (complete is false).
inline constexpr std::size_t kMaxSearchGridPoints = 1'000'000;

// Deterministic: the same search gives the same answer; the work is bounded by a count of grid
// updates (some tenths of a second), never by a clock, and the search's random choices are seeded
// from the question. When fewer than `count` fit, gives as many as it could place: placing the
// most comes first, and any count up to the most it places for a question is found in full. Among
// sets that place as many, a spread one: a few frequencies in a wide range lie apart over it, and
// off its ends (within the spacing rule's distance of lowKhz or highKhz) unless the room there is
// needed; many frequencies are packed as tightly as the search can. Fixed carriers may conflict
// among themselves; the frequencies found conflict with none of them and not with each other.
FrequencySearchResult findFrequencies(const FrequencySearch &search);

} // namespace ktl
