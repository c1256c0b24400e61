// The one editable copy of the settings: built from a unit's settings or the factory defaults,
// edited in place, compared with the unit and converted back to UnitSettings for a write.
#pragma once

#include "unit_settings.h"
#include "working_channel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ktl {

struct WorkingSettings {
    // When false, rfMode takes no part in comparisons and preset values, but is still written.
    bool includeRfMode = true;
    // Becomes true once a charge value is chosen explicitly; until then every unit keeps its own.
    bool chargeSet = false;
    // The name as read; a rename lives in the controller until it is written.
    std::string name;
    std::string voicePromptsEnable;
    bool bootAnnounce = false;
    // Same width as on the wire, so converting back for a write can never cut a value short.
    std::uint16_t delayMs = 0;
    std::string hphMode;
    std::string led;
    std::string charge;
    std::string squelch;
    std::string abButton;
    std::string starButton;
    std::string rfMode;
    std::string compander;
    std::string batteryType;
    std::string encryption;
    std::string audioEq;
    bool gainBoost = false;
    std::vector<WorkingChannel> channels;

    static WorkingSettings fromUnitSettings(const UnitSettings &settings,
                                            bool includeRfMode = true);

    // Every channel and both charge and rfMode are included; serial and the tuning range are 0,
    // since only a unit can report them.
    UnitSettings toUnitSettings() const;

    // Whether any compared setting differs from the unit. name and charge are never compared,
    // rfMode only with includeRfMode, and channels only as far as both lists reach.
    bool differsFrom(const UnitSettings &settings) const;

    bool operator==(const WorkingSettings &) const = default;
};

} // namespace ktl
