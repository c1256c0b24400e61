/*
 * Turns a channel's frequency into button text, a colour and a spoken reason. setState stores the
 * frequency and range and picks the colour; setReason then reads the stored values to choose the
 * tip, so it relies on setState having run first. Both test in the same order, which keeps the
 * reason in step with the colour.
 */
#include "frequency_cell.h"

#include "channel_notes.h"
#include "mhz_text.h"
#include "theme.h"

namespace ktl {

namespace {

constexpr qreal kValueScale = 1.35;

} // namespace

FrequencyCell::FrequencyCell(const QString &accessibleName, QWidget *parent) : NameButton(parent)
{
    // Should neither family be installed, the style hint still steers Qt to a typewriter font.
    QFont mono = scaledFont(font(), kValueScale);
    mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    setFont(mono);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(accessibleName);
    showReason(QString());
}

QRgb FrequencyCell::colourFor(std::uint32_t frequency, std::optional<std::uint32_t> comparison,
                              bool written, std::uint32_t lower, std::uint32_t upper)
{
    if (!written)
        return kMutedColour;
    // Both ends of the range are usable: with an upper end of 500000 kHz, 500000 passes and 500001
    // is red.
    if (frequency < lower || frequency > upper)
        return kInvalidColour;
    // An empty comparison equals no frequency, so a channel the unit lacks falls through to the
    // "different" colour.
    if (comparison == frequency)
        return kEqualColour;
    return kDifferentColour;
}

void FrequencyCell::setState(std::uint32_t frequency, std::optional<std::uint32_t> comparison,
                             bool written, std::uint32_t lower, std::uint32_t upper)
{
    m_frequency = frequency;
    m_lower = lower;
    m_upper = upper;
    setName(formatMhz(frequency));
    setTextColour(this, QColor::fromRgb(colourFor(frequency, comparison, written, lower, upper)));
}

void FrequencyCell::setReason(const QString &notWritten, bool allUnits)
{
    // The same order as the colours: a channel not written is grey whatever its frequency.
    if (!notWritten.isEmpty())
        showReason(notWritten);
    else if (m_frequency < m_lower || m_frequency > m_upper)
        showReason(QString::fromStdString(outsideRangeReason(m_lower, m_upper, allUnits)));
    else
        showReason(QString());
}

void FrequencyCell::showReason(const QString &reason)
{
    const QString tip = reason.isEmpty() ? tr("Change the frequency") : reason;
    if (toolTip() != tip)
        setToolTip(tip);
    // The button's description carries its value; a screen reader hears the reason after it.
    const QString description = reason.isEmpty() ? name() : name() + QStringLiteral(". ") + reason;
    // The description contains the name, so it has to be renewed after a new frequency even when
    // the reason stays the same.
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

} // namespace ktl
