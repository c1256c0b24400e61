// The values the library offers and starts from: the option lists of the choice settings, the
// factory defaults, and what the simulated units hold when they are plugged in.
#pragma once

#include "setting_options.h"
#include "simulated_unit_profile.h"
#include "unit_settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ktl {

// The most channels a unit made up by a test may have.
inline constexpr std::int32_t kMaxTestChannels = 64;

SettingOptions settingOptions();

// count channels spread evenly over the range on a 25 kHz raster, the first `enabled` of them on;
// shift (kHz, smaller than the distance between two channels) moves them all up, within range.
std::vector<ChannelSettings> spreadChannels(std::int32_t count, std::uint32_t frequencyMin,
                                            std::uint32_t frequencyMax, std::int32_t enabled,
                                            std::uint32_t shift = 0);

UnitSettings defaultSettings();

// The two units a simulation starts with by default: different names, versions, channel counts,
// tuning ranges and settings, so that every difference between units shows.
std::vector<SimulatedUnitProfile> builtInSimulatedUnits();

// A unit made up by a test: realistic settings, channelCount (limited to 0..kMaxTestChannels)
// channels spread over the range, a serial derived from the uuid.
SimulatedUnitProfile testUnitProfile(const std::string &uuid, const std::string &port,
                                     const std::string &name, std::int32_t channelCount,
                                     std::uint32_t frequencyMin, std::uint32_t frequencyMax);

} // namespace ktl
