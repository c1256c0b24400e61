// The conversion between the working settings and preset values: what a stored preset holds,
// and how a recalled one changes the settings. Settings keep every value that a preset does not
// replace, and the keys whose values could not be used are reported rather than failing.
#pragma once

#include "preset_values.h"
#include "unit_settings.h"
#include "working_settings.h"

#include <string>
#include <vector>

namespace ktl {

// Only the first this many channel elements of a preset count.
inline constexpr std::size_t kMaxPresetChannels = 10;

// Every setting under its field name, "charge" only once it was chosen explicitly, "rfMode"
// only while it takes part, and one channel object per channel.
PresetValues toPresetValues(const WorkingSettings &settings);

// A unit's own settings as preset values: the charge included (it is the unit's), rfMode only
// while the library shows it. What "read --json" prints and a rig file keeps.
PresetValues unitPresetValues(const UnitSettings &settings, bool showRfMode);

// Takes each present value of the right type; the keys present with another type are returned
// in key order. Channels are matched by position, the list grows to at most ten and never
// shrinks, and nothing inside the channel list is reported.
std::vector<std::string> applyPresetValues(WorkingSettings &settings, const PresetValues &values);

// The built-in preset "factory_defaults": the factory defaults as fresh working settings, so it
// never holds "charge" and recalling it leaves the charge setting alone.
PresetValues factoryDefaultPresetValues(const UnitSettings &factoryDefaults, bool showRfMode);

} // namespace ktl
