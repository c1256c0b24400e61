// A channel's frequency in the channel table: MHz with three decimals in a large monospace font,
// coloured grey when the channel is not written, red outside the usable range, cyan when it
// equals the unit's frequency and green otherwise. A click, Space or Enter asks for a new one.
// A grey or red one says why in its tip and to screen readers. It reads and behaves like the
// unit's name button, whose drawing and keys it shares.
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
    // Why the channel is not written (empty while it is); allUnits: the range is the one all
    // units share. Call after setState.
    void setReason(const QString &notWritten, bool allUnits);

    static QRgb colourFor(std::uint32_t frequency, std::optional<std::uint32_t> comparison,
                          bool written, std::uint32_t lower, std::uint32_t upper);

private:
    void showReason(const QString &reason);

    std::uint32_t m_frequency = 0;
    std::uint32_t m_lower = 0;
    std::uint32_t m_upper = 0;
};

} // namespace ktl
