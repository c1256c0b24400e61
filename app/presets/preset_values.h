// The settings values of one preset: a JSON object under fixed keys, kept in member order so
// that a preset read from the file is written back exactly as it came, unknown keys included.
#pragma once

#include <nlohmann/json.hpp>

namespace ktl {

using PresetValues = nlohmann::ordered_json;

} // namespace ktl
