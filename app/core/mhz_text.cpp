/*
 * Converts whole kHz to MHz text with integer arithmetic, so nothing is rounded. Typed text goes
 * through readTypedFrequency; parseMhz keeps only its value, while frequencyError also words its
 * problem.
 */
#include "mhz_text.h"

#include "typed_frequency.h"

namespace ktl {

namespace {

constexpr std::uint32_t kKhzPerMhz = 1000;

} // namespace

QString formatMhz(std::uint32_t kHz)
{
    // The remainder is padded to three digits: 216025 splits into 216 and 25, which unpadded would
    // read "216.25".
    return QStringLiteral("%1.%2")
        .arg(kHz / kKhzPerMhz)
        .arg(kHz % kKhzPerMhz, 3, 10, QLatin1Char('0'));
}

std::optional<std::uint32_t> parseMhz(const QString &text)
{
    return readTypedFrequency(text.toStdString()).kHz;
}

QString frequencyKhzMessage(std::uint32_t kHz)
{
    return QStringLiteral("Looks like kHz: write %1").arg(formatMhz(kHz));
}

QString frequencyRangeMessage(std::uint32_t lower, std::uint32_t upper)
{
    return QStringLiteral("Must be between %1 and %2").arg(formatMhz(lower), formatMhz(upper));
}

std::optional<QString> frequencyError(const QString &text, std::uint32_t lower, std::uint32_t upper)
{
    const TypedFrequency typed = readTypedFrequency(text.toStdString());
    const std::optional<std::uint32_t> kHz = typed.kHz;
    // The reader's own problems come first, since a more exact message would otherwise be lost to
    // the general format one below.
    if (typed.problem == TypedFrequencyProblem::OutOfRange)
        return frequencyRangeMessage(lower, upper);
    if (typed.problem == TypedFrequencyProblem::LooksLikeKhz)
        return frequencyKhzMessage(typed.suggestedKhz);
    if (!kHz)
        return QString::fromLatin1(kFrequencyFormatMessage);
    if (*kHz < lower || *kHz > upper)
        return frequencyRangeMessage(lower, upper);
    if (*kHz % kFrequencyGridKhz != 0)
        return QString::fromLatin1(kFrequencyGridMessage);
    return std::nullopt;
}

} // namespace ktl
