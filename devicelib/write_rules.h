// What a unit accepts when settings are written to it, and what it holds afterwards.
#pragma once

#include "setting_options.h"
#include "unit_settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ktl {

inline constexpr std::size_t kMaxNameLength = 16;
inline constexpr std::uint32_t kFrequencyStepKhz = 5;

// "470.000": kHz as MHz with three decimals.
std::string formatMhz(std::uint32_t khz);

// The reasons why `unit` (the settings it holds) refuses `wanted`; empty when it accepts them.
// The name is checked only when it is to be written (keepName false), the charge only when it is
// to be written (keepCharge false), and only the channels that will be written: the first
// min(wanted, unit) ones, each against the unit's own tuning range and the 5 kHz grid.
// serial, frequencyMin and frequencyMax of `wanted` are ignored: they are the unit's own.
std::vector<std::string> checkWrite(const UnitSettings &unit, const UnitSettings &wanted,
                                    bool keepName, bool keepCharge, const SettingOptions &options);

// What the unit holds after an accepted write: the wanted settings, except for the unit's own
// serial and tuning range, its name when keepName, its charge when keepCharge, and its channels
// beyond those written. The unit keeps its number of channels.
UnitSettings applyWrite(const UnitSettings &unit, const UnitSettings &wanted, bool keepName,
                        bool keepCharge);

} // namespace ktl
