/*
 * Converts between a unit's settings and the editable copy, and decides which settings count when
 * the two are compared.
 */
#include "working_settings.h"

#include "settings_table.h"

#include <algorithm>

namespace ktl {

WorkingSettings WorkingSettings::fromUnitSettings(const UnitSettings &s, bool includeRfMode)
{
    WorkingSettings w;
    // Assigns only the base part; the flags that only the working copy has are set below.
    static_cast<UnitSettings &>(w) = s;
    // Zeroed so that operator== on two working copies is not swayed by which unit they came from.
    w.serial = 0;
    w.frequencyMin = 0;
    w.frequencyMax = 0;
    w.includeRfMode = includeRfMode;
    w.chargeSet = false;
    return w;
}

UnitSettings WorkingSettings::toUnitSettings() const { return *this; }

bool WorkingSettings::takesPart(const GeneralSetting &setting) const
{
    switch (setting.presence) {
    case SettingPresence::Always:
        return true;
    case SettingPresence::OnceChosen:
        return chargeSet;
    case SettingPresence::WhileShown:
        return includeRfMode;
    }
    return true;
}

bool WorkingSettings::differsFrom(const UnitSettings &s) const
{
    for (const GeneralSetting &setting : generalSettings()) {
        // A chosen charge is still never shown as a difference: every unit keeps its own until
        // it is written.
        if (setting.presence == SettingPresence::OnceChosen || !takesPart(setting))
            continue;
        if (!sameValue(setting, *this, s))
            return true;
    }
    // With 16 channels here and 8 in the unit, the first 8 are compared and the rest make no
    // difference.
    const std::size_t shared = std::min(channels.size(), s.channels.size());
    return !std::equal(channels.begin(), channels.begin() + static_cast<std::ptrdiff_t>(shared),
                       s.channels.begin());
}

} // namespace ktl
