// Values given to the command line that it cannot use end the command as a usage error before
// anything is written, each named on its own line, rather than being left out without a word.
#pragma once

#include "preset.h"

#include <string>
#include <vector>

namespace ktl {

// Throws UsageError listing the problems ("KEY: reason") when there are any, after what was
// therefore not done.
void refuseUnusableValues(const std::vector<std::string> &problems,
                          const char *notDone = "Nothing was written.");

// The same for presets to import: every value of each preset that cannot be used, after the
// preset's name.
void refuseUnusablePresets(const std::vector<Preset> &presets);

} // namespace ktl
