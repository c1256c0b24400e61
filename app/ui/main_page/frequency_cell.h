// A channel's frequency in the channel table: MHz with three decimals in a large monospace font,
// coloured grey when the channel is not written, red outside the usable range, cyan when it
// equals the unit's frequency and green otherwise. A click, Space or Enter asks for a new one.
// It reads and behaves like the unit's name button, whose drawing and keys it shares.
#pragma once

#include "name_button.h"

#include <cstdint>
#include <optional>

namespace ktl {

class FrequencyCell : public NameButton {
    Q_OBJECT

public:
    // accessibleName names the cell for screen readers, e.g. "Channel 3 frequency".
    explicit FrequencyCell(const QString &accessibleName, QWidget *parent = nullptr);

    // kHz throughout. comparison: the unit's frequency of this channel, none when the unit has
    // no such channel. written: whether a write would send this channel.
    void setState(std::uint32_t frequency, std::optional<std::uint32_t> comparison, bool written,
                  std::uint32_t lower, std::uint32_t upper);

    static QRgb colourFor(std::uint32_t frequency, std::optional<std::uint32_t> comparison,
                          bool written, std::uint32_t lower, std::uint32_t upper);
};

} // namespace ktl
