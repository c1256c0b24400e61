/*
 * Supplies the values the simulation and the settings replies work from: option lists, default
 * settings and ready-made unit profiles. The functions build their results from their arguments
 * and constants and share no state, so they need no lock. A profile starts as the defaults,
 * overwrites what differs, and then gets its channels from one spreading routine, which should be
 * passed the same range the profile stores. Frequencies are in kHz.
 */
#include "factory_settings.h"

#include <algorithm>

namespace ktl {

namespace {

// Hashing makes the serial repeatable for a uuid. The result lies between 10000 and 99999, so two
// uuids can share one.
std::uint32_t serialFor(const std::string &uuid)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : uuid) {
        // Whether char is signed depends on the platform; without the cast, bytes above 127 would
        // hash differently.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return 10000 + hash % 90000;
}

} // namespace

std::vector<ChannelSettings> spreadChannels(std::int32_t count, std::uint32_t frequencyMin,
                                            std::uint32_t frequencyMax, std::int32_t enabled,
                                            std::uint32_t shift)
{
    const std::uint64_t low = frequencyMin;
    // A reversed range collapses to frequencyMin, which keeps the unsigned high - low from
    // wrapping.
    const std::uint64_t high = std::max(frequencyMin, frequencyMax);
    const std::uint64_t firstOnGrid = (low + 4) / 5 * 5;
    const std::uint64_t lastOnGrid = high / 5 * 5;
    std::vector<ChannelSettings> channels;
    for (std::int32_t i = 0; i < count; ++i) {
        // Dividing by count + 1 leaves a gap at both ends. Eight channels over 470000 to 542000
        // are 8000 apart, from 478000 to 534000.
        std::uint64_t frequency = low + shift +
                                  (high - low) * static_cast<std::uint64_t>(i + 1) /
                                      static_cast<std::uint64_t>(count + 1);
        frequency = frequency / 25 * 25;
        // Rounding down to 25 can fall below the range: 470015 in 470010 to 470020 becomes 470000
        // and is lifted back to 470010. The inner max keeps the bounds in order, as std::clamp
        // requires, when the range holds no multiple of 5.
        frequency = std::clamp(frequency, firstOnGrid, std::max(firstOnGrid, lastOnGrid));
        channels.push_back({static_cast<std::uint32_t>(frequency), i == 0, i < 2, i < enabled});
    }
    return channels;
}

// The choices in the defaults and built-in profiles below all come from these lists, so renaming
// an entry means changing them too.
SettingOptions settingOptions()
{
    SettingOptions options;
    options.voicePromptsOptions = {"ON", "OFF"};
    options.hphModeOptions = {"STEREO", "MONO"};
    options.ledOptions = {"ON", "DIM", "OFF"};
    options.chargeOptions = {"ON", "OFF"};
    options.squelchOptions = {"LOW", "MED", "HIGH"};
    options.buttonOptions = {"CHANNEL", "VOLUME", "MUTE", "OFF"};
    options.rfModeOptions = {"STANDARD", "HD"};
    options.companderOptions = {"ON", "OFF"};
    options.batteryTypeOptions = {"NIMH", "ALKALINE", "LITHIUM"};
    options.audioEqOptions = {"OFF", "LOW", "HIGH"};
    return options;
}

UnitSettings defaultSettings()
{
    UnitSettings s;
    s.name = "";
    s.serial = 0;
    s.voicePromptsEnable = "ON";
    s.bootAnnounce = true;
    s.delayMs = 0;
    s.hphMode = "STEREO";
    s.led = "ON";
    s.charge = "ON";
    s.squelch = "MED";
    s.abButton = "CHANNEL";
    s.starButton = "MUTE";
    s.rfMode = "STANDARD";
    s.compander = "ON";
    s.batteryType = "NIMH";
    s.encryption = "000000";
    s.audioEq = "OFF";
    s.gainBoost = false;
    s.frequencyMin = 470000;
    s.frequencyMax = 608000;
    // Ten channels 7.125 MHz apart from 470.125 MHz: all inside the lowest band, so the
    // defaults can be written to a unit of any of the usual bands that starts at 470 MHz.
    for (std::uint32_t i = 0; i < 10; ++i)
        s.channels.push_back({470125 + i * 7125, false, false, i < 2});
    return s;
}

std::vector<SimulatedUnitProfile> builtInSimulatedUnits()
{
    UnitSettings left = defaultSettings();
    left.name = "Stage Left";
    left.serial = 21045;
    left.delayMs = 20;
    left.squelch = "MED";
    left.encryption = "3A7F21";
    left.audioEq = "LOW";
    left.frequencyMin = 470000;
    left.frequencyMax = 542000;
    left.channels = spreadChannels(8, left.frequencyMin, left.frequencyMax, 4);

    UnitSettings right = defaultSettings();
    right.name = "Stage Right";
    right.serial = 21187;
    right.voicePromptsEnable = "OFF";
    right.bootAnnounce = false;
    right.hphMode = "MONO";
    right.led = "DIM";
    right.charge = "OFF";
    right.squelch = "HIGH";
    right.abButton = "VOLUME";
    right.starButton = "OFF";
    right.rfMode = "HD";
    right.batteryType = "LITHIUM";
    right.encryption = "C0FFEE";
    right.gainBoost = true;
    // A wider band than Stage Left's that contains it, so settings read from either unit can
    // be written to both.
    right.frequencyMin = 470000;
    right.frequencyMax = 608000;
    // The spacing is 138000 / 7, so the first channel comes to 489714 and is rounded down to
    // 489700.
    right.channels = spreadChannels(6, right.frequencyMin, right.frequencyMax, 3);

    return {{"KTL-0001-A", "ttyUSB0", "2.4.1", left}, {"KTL-0002-B", "ttyUSB1", "2.3.0", right}};
}

SimulatedUnitProfile testUnitProfile(const std::string &uuid, const std::string &port,
                                     const std::string &name, std::int32_t channelCount,
                                     std::uint32_t frequencyMin, std::uint32_t frequencyMax)
{
    UnitSettings s = defaultSettings();
    s.name = name;
    s.serial = serialFor(uuid);
    s.frequencyMin = frequencyMin;
    s.frequencyMax = frequencyMax;
    // A count of 100 becomes 64 and -3 becomes 0, which gives a unit without channels.
    const std::int32_t count = std::clamp(channelCount, 0, kMaxTestChannels);
    s.channels = spreadChannels(count, frequencyMin, frequencyMax, std::min(count, 2));
    return {uuid, port, "2.4.1", s};
}

} // namespace ktl
