// "Use a spare": a channel of the working copy in conflict moves to the first of the frequency
// model's spares that stays clean for it, weighed against everything else on the air and inside
// the tuning range of the units being edited; the spare then leaves the list.
#pragma once

#include "spare_search.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

class FrequencyModel;
class SettingsEditor;
class UnitRoster;

// What the model's spares are weighed against: its carriers (without those of the working
// channel given, which is the one to move), other systems' and the ranges no frequency may use.
SpareAir modelSpareAir(const FrequencyModel &frequencies,
                       std::optional<std::size_t> workingChannel = std::nullopt);

struct SpareUse {
    std::optional<std::uint32_t> takenKhz; // none when no spare stays clean
    // "Channel 3 now uses the spare 518.125 MHz; 2 spares are left.", or why none was taken:
    // "No spare stays clean for channel 3:" and a line per spare with its reason.
    std::vector<std::string> lines;
};

// The spare for the working channel, taken into the working copy and off the list; nothing
// changes when none stays clean.
SpareUse useSpare(SettingsEditor &editor, FrequencyModel &frequencies, const UnitRoster &roster,
                  std::size_t workingChannel);

// "Spare 530.000 MHz is no longer clean: …", one a spare of the model that is not clean against
// the air as it is (inside the range every connected unit tunes, when they share one).
std::vector<std::string> staleModelSpares(const FrequencyModel &frequencies,
                                          const UnitRoster &roster);

} // namespace ktl
