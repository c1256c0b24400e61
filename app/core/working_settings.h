// The one editable copy of the settings: built from a unit's settings or the factory defaults,
// edited in place, compared with the unit and converted back to UnitSettings for a write. It is
// the record itself plus what only the working copy knows; serial and the tuning range stay 0,
// since only a unit can report them.
#pragma once

#include "unit_settings.h"

namespace ktl {

struct GeneralSetting;

struct WorkingSettings : UnitSettings {
    // When false, rfMode takes no part in comparisons and preset values, but is still written.
    bool includeRfMode = true;
    // Becomes true once a charge value is chosen explicitly; until then every unit keeps its own.
    bool chargeSet = false;
    // name is the name as read; a rename lives in the settings editor until it is written.

    static WorkingSettings fromUnitSettings(const UnitSettings &settings,
                                            bool includeRfMode = true);

    // Every channel and both charge and rfMode are included.
    UnitSettings toUnitSettings() const;

    // Whether any compared setting differs from the unit. name and charge are never compared,
    // rfMode only with includeRfMode, and channels only as far as both lists reach.
    bool differsFrom(const UnitSettings &settings) const;

    // Whether this setting takes part in comparisons and preset values: a charge only once one
    // was chosen, rfMode only with includeRfMode.
    bool takesPart(const GeneralSetting &setting) const;

    bool operator==(const WorkingSettings &) const = default;
};

} // namespace ktl
