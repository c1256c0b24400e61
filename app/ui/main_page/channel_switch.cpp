/*
 * Gives a flag's switch its position and two colours, chosen by whether a comparison value exists
 * and whether it equals the flag.
 */
#include "channel_switch.h"

#include "theme.h"

namespace ktl {

void ChannelSwitch::setState(bool value, std::optional<bool> comparison)
{
    setValue(value);
    const bool differs = comparison && *comparison != value;
    const QRgb on = !comparison ? kMutedColour : differs ? kDifferentColour : kEqualColour;
    setColours(QColor::fromRgb(on), QColor::fromRgb(differs ? kDifferentColour : kMutedColour));
}

} // namespace ktl
