#include "working_settings.h"

#include <algorithm>

namespace ktl {

WorkingSettings WorkingSettings::fromUnitSettings(const UnitSettings &s, bool includeRfMode)
{
    WorkingSettings w;
    w.includeRfMode = includeRfMode;
    w.chargeSet = false;
    w.name = s.name;
    w.voicePromptsEnable = s.voicePromptsEnable;
    w.bootAnnounce = s.bootAnnounce;
    w.delayMs = s.delayMs;
    w.hphMode = s.hphMode;
    w.led = s.led;
    w.charge = s.charge;
    w.squelch = s.squelch;
    w.abButton = s.abButton;
    w.starButton = s.starButton;
    w.rfMode = s.rfMode;
    w.compander = s.compander;
    w.batteryType = s.batteryType;
    w.encryption = s.encryption;
    w.audioEq = s.audioEq;
    w.gainBoost = s.gainBoost;
    w.channels.reserve(s.channels.size());
    for (const ChannelSettings &c : s.channels)
        w.channels.push_back({c.frequency, c.delayEnable, c.votingEnable, c.channelEnable});
    return w;
}

UnitSettings WorkingSettings::toUnitSettings() const
{
    UnitSettings s;
    s.name = name;
    s.serial = 0;
    s.voicePromptsEnable = voicePromptsEnable;
    s.bootAnnounce = bootAnnounce;
    s.delayMs = delayMs;
    s.hphMode = hphMode;
    s.led = led;
    s.charge = charge;
    s.squelch = squelch;
    s.abButton = abButton;
    s.starButton = starButton;
    s.rfMode = rfMode;
    s.compander = compander;
    s.batteryType = batteryType;
    s.encryption = encryption;
    s.audioEq = audioEq;
    s.gainBoost = gainBoost;
    s.frequencyMin = 0;
    s.frequencyMax = 0;
    s.channels.reserve(channels.size());
    for (const WorkingChannel &c : channels)
        s.channels.push_back({c.frequency, c.delayEnable, c.votingEnable, c.channelEnable});
    return s;
}

bool WorkingSettings::differsFrom(const UnitSettings &s) const
{
    if (voicePromptsEnable != s.voicePromptsEnable || bootAnnounce != s.bootAnnounce ||
        delayMs != s.delayMs || hphMode != s.hphMode || led != s.led)
        return true;
    if (squelch != s.squelch || abButton != s.abButton || starButton != s.starButton)
        return true;
    if (includeRfMode && rfMode != s.rfMode)
        return true;
    if (compander != s.compander || batteryType != s.batteryType || encryption != s.encryption ||
        audioEq != s.audioEq || gainBoost != s.gainBoost)
        return true;
    const std::size_t shared = std::min(channels.size(), s.channels.size());
    for (std::size_t i = 0; i < shared; ++i) {
        const WorkingChannel &w = channels[i];
        const ChannelSettings &u = s.channels[i];
        if (w.frequency != u.frequency || w.delayEnable != u.delayEnable ||
            w.votingEnable != u.votingEnable || w.channelEnable != u.channelEnable)
            return true;
    }
    return false;
}

} // namespace ktl
