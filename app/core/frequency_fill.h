// "Find frequencies": clean frequencies for the enabled working channels of the units being
// edited, inside their common range on the 25 kHz step, around the other units' enabled channels,
// which stay as they are. A find never leaves the air worse than it found it: every channel that
// keeps its frequency (past the count asked for, or one no clean frequency was left for) is a
// carrier the new ones keep clear of, and a result that would put more channels in conflict than
// now is not offered.
#pragma once

#include "frequency_carriers.h"
#include "frequency_check.h"
#include "frequency_range.h"
#include "tv_channels.h"
#include "unit_roster.h"
#include "working_settings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

inline constexpr std::uint32_t kFillStepKhz = 25;

// What the user asks of a find beyond the edited channels: how many to fill, in which range, and
// what is already on the air.
struct FillRequest {
    std::optional<std::size_t> count;     // the first this many channels; all when absent
    std::optional<FrequencyRange> range;  // inside the units' common range; all of it when absent
    std::vector<FrequencyRange> excluded; // never used
    std::vector<FrequencyRange> scanned;  // kept clear of strong signals a scan found; never used
    std::vector<std::uint32_t> otherKhz;  // other systems: avoided, counted, never written
    std::vector<TvChannel> tv = {};       // TV channels excluded: never used
};

struct FrequencyFill {
    // The working channels asked for: the first found.size() of them get a frequency, in
    // ascending order; the rest (ascending too) keep theirs, keptKhz.
    std::vector<std::size_t> channels;
    std::vector<std::uint32_t> found; // ascending
    std::vector<std::uint32_t> keptKhz;
    // How many of the frequencies found are the ones their channels have now.
    std::size_t unchanged = 0;
    std::uint32_t lowKhz = 0;
    std::uint32_t highKhz = 0;
    // While the rules count each unit's channels as separate transmitters: how many edited units
    // get the same working channels. Past one, no frequency can be clean (each would clash with
    // its twin on another unit), and none is placed.
    std::size_t twinUnits = 0;
    // Connected units whose settings are not read yet: their channels are not known, so nothing
    // is placed until they are.
    std::size_t unreadUnits = 0;
    // What the frequencies were kept clear of, for the message.
    std::size_t excludedRanges = 0;
    std::size_t tvChannels = 0;
    std::size_t scannedRanges = 0;
    std::size_t otherSystems = 0;
    // Channels in conflict as the frequency check line counts them, with what is on the air the
    // request names: now, and with the frequencies found.
    std::size_t inConflictBefore = 0;
    std::size_t inConflictAfter = 0;
    // The frequencies found would have left more channels in conflict than now (or one of them
    // in conflict): none is offered.
    bool keptOldSet = false;
};

// carriers: what is on the air now, frequencyCarriers(roster, working). now: their check under
// these rules and the request's air, when it is known already (the window's frequency model has
// it); without it the find checks them itself.
FrequencyFill planFrequencyFill(const UnitRoster &roster, const WorkingSettings &working,
                                const std::vector<TunedChannel> &carriers,
                                const FrequencyRules &rules, const FillRequest &request = {},
                                const FrequencyReport *now = nullptr);

// The same without the search: the channels a find would fill and the common range, for asking
// the user how many and where before searching.
FrequencyFill frequencyFillTargets(const UnitRoster &roster,
                                   const std::vector<TunedChannel> &carriers,
                                   const FrequencyRules &rules);

// Puts the found frequencies into their channels.
void applyFrequencyFill(const FrequencyFill &fill, WorkingSettings &working);

// Whether the frequencies found leave conflicts on the air (among channels the find does not
// change): the user decides whether to take them.
bool frequencyFillNeedsConsent(const FrequencyFill &fill);

// "Placed 6 clean frequencies." or "Placed 4 of 6 frequencies: no more clean frequencies fit in
// 470.000–542.000 MHz. Channels 5 and 6 keep their frequencies (…), and the new ones are clean
// beside them.", followed by what they keep clear of when there is any: " Kept clear of 2
// excluded ranges, 1 TV channel, 4 ranges of strong signals from the scan and 3 other systems'
// frequencies."
// With keptOldSet: "Kept the old frequencies: …".
std::string frequencyFillMessage(const FrequencyFill &fill);

// When the frequencies found leave conflicts: "Channels in conflict: 6 now, 3 with the new
// frequencies. …"; else empty.
std::string frequencyFillConflictText(const FrequencyFill &fill);

} // namespace ktl
