// One named set of preset values, as stored in the presets file. A changed preset is replaced as
// a whole.
#pragma once

#include "preset_values.h"

#include <string>

namespace ktl {

struct Preset {
    std::string name; // UTF-8; taken from the file as it is, so it may be empty or reserved
    PresetValues values;

    bool operator==(const Preset &) const = default;
};

} // namespace ktl
