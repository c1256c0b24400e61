// The strict reading of preset values for scripts: every value that would not be taken as given
// is named, where the window's recall takes what it can and keeps the rest of the settings.
// Standard C++ and nlohmann-json only.
#pragma once

#include "preset_values.h"
#include "working_settings.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ktl {

// What is known about the settings the values are for.
struct StrictValuesContext {
    // Whether rfMode is a setting of this run (the device library shows it).
    bool rfModeShown = true;
    // The channels of the settings they change, 0 when not known. A channel element past them
    // must carry a frequency, or it would change nothing; more than ten are allowed up to it.
    std::size_t channelCount = 0;
};

// Every value that cannot be used as given, as "KEY: reason", in the order of the values:
// unknown keys ("delayMS: not a setting"), values of the wrong type or outside the setting's
// range ("delayMs: 401 is outside 0 to 400"), and in channel elements "channels.N.MEMBER: …",
// a channelNumber other than the element's place among them included. Empty when all of them
// can be used.
std::vector<std::string> unusablePresetValues(const PresetValues &values,
                                              const StrictValuesContext &context = {});

// Sets the channels past the first ten, which the window's recall leaves alone, from values that
// unusablePresetValues passed; only channels the settings have are set.
void applyChannelsPastPresetLimit(WorkingSettings &settings, const PresetValues &values);

} // namespace ktl
