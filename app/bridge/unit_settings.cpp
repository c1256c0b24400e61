/*
 * Renders unit settings as one text for people to read, with the fields in a fixed order and the
 * channels as a nested list at the end. Strings are inserted as they are, without quotes or
 * escaping.
 */
#include "unit_settings.h"

namespace ktl {

std::string toString(const UnitSettings &s)
{
    // Returns a std::string so that it can be joined with +, and spells the value out where
    // std::to_string would give 1 or 0.
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    std::string text = "UnitSettings(name: " + s.name + ", serial: " + std::to_string(s.serial) +
                       ", voicePromptsEnable: " + s.voicePromptsEnable +
                       ", bootAnnounce: " + flag(s.bootAnnounce) +
                       ", delayMs: " + std::to_string(s.delayMs) + ", hphMode: " + s.hphMode +
                       ", led: " + s.led + ", charge: " + s.charge + ", squelch: " + s.squelch +
                       ", abButton: " + s.abButton + ", starButton: " + s.starButton +
                       ", rfMode: " + s.rfMode + ", compander: " + s.compander +
                       ", batteryType: " + s.batteryType + ", encryption: " + s.encryption +
                       ", audioEq: " + s.audioEq + ", gainBoost: " + flag(s.gainBoost) +
                       ", frequencyMin: " + std::to_string(s.frequencyMin) +
                       ", frequencyMax: " + std::to_string(s.frequencyMax) + ", channels: [";
    for (std::size_t i = 0; i < s.channels.size(); ++i) {
        const ChannelSettings &c = s.channels[i];
        // The separator goes before every channel but the first: two channels give "[A, B]", and
        // none gives "[]".
        if (i > 0)
            text += ", ";
        text += "ChannelSettings(frequency: " + std::to_string(c.frequency) +
                ", delayEnable: " + flag(c.delayEnable) +
                ", votingEnable: " + flag(c.votingEnable) +
                ", channelEnable: " + flag(c.channelEnable) + ")";
    }
    return text + "])";
}

} // namespace ktl
