// What the frequency check runs over: every enabled channel of every connected unit whose
// channels are known. The units being edited contribute the working copy's channels (each up to
// its own channel count), the others their settings as last read; with no unit's settings known
// the working copy stands alone. Carriers that come from the working copy name their channel, so
// that the channel table can mark its row.
#pragma once

#include "frequency_check.h"
#include "frequency_range.h"
#include "shared_carriers.h"
#include "tv_channels.h"
#include "unit_roster.h"
#include "working_settings.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

// Units in uuid order, each unit's channels in order. The working copy standing alone (no edited
// unit's settings known yet) is one unit of its own, the selected one's or, without one, an
// unnamed one (unit ""), so that its channels repeat one another as a unit's do.
std::vector<TunedChannel> frequencyCarriers(const UnitRoster &roster,
                                            const WorkingSettings &working);

// The same for a write of several units, each its own settings: every planned unit contributes
// its planned channels (named as working channels, each up to the unit's count), the other units
// their settings as last read.
std::vector<TunedChannel>
plannedFrequencyCarriers(const UnitRoster &roster,
                         const std::map<std::string, const WorkingSettings *> &planned);

// The check's result as the window shows it. Carriers on one frequency are one transmitter in the
// air, labelled with all of them ("Stage Left ch 1, Stage Right ch 1"), unless the rules give
// each unit transmitters of its own; the spacing and the products are weighed between those
// transmitters, and every carrier on one gets its conflicts. A unit's carrier on a frequency that
// an earlier channel of the same unit uses is a mistake of its own, a repeat ("Channel 3 repeats
// channel 1's frequency"); the earlier channel is not in conflict for it.
struct FrequencyReport {
    // The carriers given, and those with a line below: each repeat and each carrier whose
    // transmitter has a conflict, as every channel of every unit is one the user must change.
    std::size_t carrierCount = 0;
    std::size_t carriersInConflict = 0;
    // By working channel: what its row shows, one a line. A channel that stands for carriers of
    // their own (one per unit edited, each unit separate) names the carrier of each line.
    std::vector<std::vector<std::string>> channelConflicts;
    // By carrier, in the order of the carriers checked: a repeat first, then its transmitter's
    // conflicts in words, the nearest first, at most kConflictLinesPerChannel of them, then
    // "and N more".
    std::vector<std::vector<std::string>> carrierConflicts;

    bool operator==(const FrequencyReport &) const = default;
};

// What is already on the air where the rig plays, as the check weighs it beside the units'
// channels: other systems' carriers conflict with a channel as a unit's would (their conflicts
// among themselves are none of the units' business), and a channel inside an excluded range or
// an excluded TV channel, or in the room kept clear of a strong signal a scan found, must move.
struct AirContext {
    std::vector<FrequencyRange> excluded;
    std::vector<FrequencyRange> scanned;
    std::vector<std::uint32_t> otherKhz;
    std::vector<TvChannel> tv = {}; // the TV channels excluded

    bool operator==(const AirContext &) const = default;
};

// A carrier inside a range of air gets the range's line first: "inside the excluded range
// 482.000–488.000 MHz", "inside TV channel 21 (470.000–478.000 MHz)" or "inside
// 499.650–500.350 MHz, kept clear of a signal the scan found";
// other systems are named "other system" in the conflicts' words.
FrequencyReport checkCarriers(const std::vector<TunedChannel> &carriers,
                              std::size_t workingChannelCount, const FrequencyRules &rules,
                              const AirContext &air = {});

// "Frequency check: no conflicts among 12 channels", "Frequency check: 3 channels in conflict".
std::string frequencyReportLine(const FrequencyReport &report);

} // namespace ktl
