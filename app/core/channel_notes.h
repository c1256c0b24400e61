// How a write treats units whose channel count differs from the working settings: working
// channels beyond a unit's count are not written, and a unit's extra channels keep their values.
#pragma once

#include "unit_info.h"
#include "working_settings.h"

#include <string>
#include <vector>

namespace ktl {

struct ChannelNotes {
    // Enabled working channels that a unit cannot take; the user confirms these before a write.
    std::vector<std::string> warnings;
    // One line per unit whose channel count differs; they open the batch's result lines.
    std::vector<std::string> notes;

    bool operator==(const ChannelNotes &) const = default;
};

// Units without settings are skipped: their channel count is not known yet.
ChannelNotes channelNotesFor(const WorkingSettings &working,
                             const std::vector<const UnitInfo *> &targets);

} // namespace ktl
