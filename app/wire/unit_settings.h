// One unit's complete settings as the device library reports and accepts them.
#pragma once

#include "channel_settings.h"
#include "hash_combine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ktl {

struct UnitSettings {
    std::string name;
    std::uint32_t serial = 0; // reported by the unit; 0 when the application sends settings
    std::string voicePromptsEnable;
    bool bootAnnounce = false;
    std::uint16_t delayMs = 0;
    std::string hphMode;
    std::string led;
    std::string charge;
    std::string squelch;
    std::string abButton;
    std::string starButton;
    std::string rfMode;
    std::string compander;
    std::string batteryType;
    std::string encryption;
    std::string audioEq;
    bool gainBoost = false;
    std::uint32_t frequencyMin = 0; // kHz, reported by the unit
    std::uint32_t frequencyMax = 0; // kHz, reported by the unit
    std::vector<ChannelSettings> channels;

    // Every member takes part; the general settings between serial and frequencyMin are
    // described in settings_table.h.
    bool operator==(const UnitSettings &) const = default;
};

// Diagnostic text, used inside the text form of a settings event.
std::string toString(const UnitSettings &settings);

} // namespace ktl

template <> struct std::hash<ktl::UnitSettings> {
    std::size_t operator()(const ktl::UnitSettings &s) const;
};
