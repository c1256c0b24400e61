// Small builders for the settings and units the core tests use.
#pragma once

#include "unit_info.h"
#include "unit_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ktl::test {

// A plausible unit's settings with `channels` channels, all enabled, 606.000 MHz upwards.
inline UnitSettings sampleSettings(const std::string &name = "Stage", int channels = 6,
                                   std::uint32_t frequencyMin = 470000,
                                   std::uint32_t frequencyMax = 698000)
{
    UnitSettings s{};
    s.name = name;
    s.serial = 4711;
    s.voicePromptsEnable = "On";
    s.bootAnnounce = true;
    s.delayMs = 120;
    s.hphMode = "Stereo";
    s.led = "Normal";
    s.charge = "Fast";
    s.squelch = "Mid";
    s.abButton = "Channel";
    s.starButton = "Mute";
    s.rfMode = "Wide";
    s.compander = "On";
    s.batteryType = "NiMH";
    s.encryption = "a1b2c3";
    s.audioEq = "Flat";
    s.gainBoost = false;
    s.frequencyMin = frequencyMin;
    s.frequencyMax = frequencyMax;
    for (int i = 0; i < channels; ++i)
        s.channels.push_back({606000u + 25u * static_cast<std::uint32_t>(i), false, true, true});
    return s;
}

// The factory defaults the fake library reports: different from every sample unit.
inline UnitSettings factorySettings()
{
    UnitSettings s = sampleSettings("", 8, 500000, 700000);
    s.serial = 0;
    s.delayMs = 0;
    s.squelch = "Low";
    for (auto &c : s.channels)
        c.channelEnable = false;
    return s;
}

inline UnitInfo unitInfo(const std::string &uuid, std::optional<UnitSettings> settings)
{
    return UnitInfo{uuid, "ttyUSB0", std::nullopt, std::move(settings), ""};
}

// A unit tuning 470–608 MHz with one channel for each frequency given, in order.
inline UnitInfo unitWithFrequencies(const std::string &uuid, const std::string &name,
                                    const std::vector<std::uint32_t> &kHz)
{
    UnitSettings s = sampleSettings(name, static_cast<int>(kHz.size()), 470000, 608000);
    for (std::size_t i = 0; i < kHz.size(); ++i)
        s.channels[i].frequency = kHz[i];
    return unitInfo(uuid, s);
}

// Alpha's and Bravo's first channels are 100 kHz apart, so both are in conflict; the rest of the
// channels and Charlie's are clean.
inline std::vector<UnitInfo> threeUnitRig()
{
    return {unitWithFrequencies("U1", "Alpha", {500000, 523000}),
            unitWithFrequencies("U2", "Bravo", {500100, 571000}),
            unitWithFrequencies("U3", "Charlie", {593000})};
}

} // namespace ktl::test
