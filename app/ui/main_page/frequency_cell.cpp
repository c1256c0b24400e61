#include "frequency_cell.h"

#include "mhz_text.h"
#include "theme.h"

namespace ktl {

namespace {

constexpr qreal kValueScale = 1.35;

} // namespace

FrequencyCell::FrequencyCell(const QString &accessibleName, QWidget *parent) : NameButton(parent)
{
    QFont mono = scaledFont(font(), kValueScale);
    mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    setFont(mono);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(accessibleName);
    setToolTip(tr("Change the frequency"));
}

QRgb FrequencyCell::colourFor(std::uint32_t frequency, std::optional<std::uint32_t> comparison,
                              bool written, std::uint32_t lower, std::uint32_t upper)
{
    if (!written)
        return kMutedColour;
    if (frequency < lower || frequency > upper)
        return kInvalidColour;
    if (comparison == frequency)
        return kEqualColour;
    return kDifferentColour;
}

void FrequencyCell::setState(std::uint32_t frequency, std::optional<std::uint32_t> comparison,
                             bool written, std::uint32_t lower, std::uint32_t upper)
{
    setName(formatMhz(frequency));
    setTextColour(this, QColor::fromRgb(colourFor(frequency, comparison, written, lower, upper)));
}

} // namespace ktl
