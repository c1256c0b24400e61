// What the frequency check runs over: every enabled channel of every connected unit whose
// channels are known. The units being edited contribute the working copy's channels (each up to
// its own channel count), the others their settings as last read; with no unit's settings known
// the working copy stands alone. Carriers that come from the working copy name their channel, so
// that the channel table can mark its row.
#pragma once

#include "frequency_check.h"
#include "unit_roster.h"
#include "working_settings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

struct FrequencyCarrier {
    std::uint32_t frequencyKhz = 0;
    std::string label; // "Stage Left ch 1"
    std::optional<std::size_t> workingChannel;
    // The unit whose channel this is (empty for the working copy alone) and the channel's index
    // in that unit's table.
    std::string unitUuid = {};
    std::size_t unitChannel = 0;

    bool operator==(const FrequencyCarrier &) const = default;
};

// Units in uuid order, each unit's channels in order.
std::vector<FrequencyCarrier> frequencyCarriers(const UnitRoster &roster,
                                                const WorkingSettings &working);

// The check's result as the window shows it.
struct FrequencyReport {
    std::size_t carrierCount = 0;
    std::size_t carriersInConflict = 0;
    // By working channel: the conflicts of the carriers that come from it, in words, one a line.
    // A channel that stands for several carriers (one per unit edited) names the hit carrier first.
    std::vector<std::vector<std::string>> channelConflicts;
    // By carrier, in the order of the carriers checked: its conflicts in words, the nearest
    // first, at most kConflictLinesPerChannel of them, then "and N more".
    std::vector<std::vector<std::string>> carrierConflicts;
};

FrequencyReport checkCarriers(const std::vector<FrequencyCarrier> &carriers,
                              std::size_t workingChannelCount, const FrequencyRules &rules);

// "Frequency check: no conflicts among 12 channels", "Frequency check: 3 channels in conflict".
std::string frequencyReportLine(const FrequencyReport &report);

} // namespace ktl
