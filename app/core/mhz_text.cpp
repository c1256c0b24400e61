#include "mhz_text.h"

namespace ktl {

namespace {

constexpr std::uint32_t kKhzPerMhz = 1000;

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads the ASCII digits of text[from, to) as a number; the caller bounds the count.
std::uint32_t digitsValue(const QString &text, qsizetype from, qsizetype to)
{
    std::uint32_t value = 0;
    for (qsizetype i = from; i < to; ++i)
        value = value * 10 + static_cast<std::uint32_t>(text[i].unicode() - u'0');
    return value;
}

} // namespace

QString formatMhz(std::uint32_t kHz)
{
    return QStringLiteral("%1.%2")
        .arg(kHz / kKhzPerMhz)
        .arg(kHz % kKhzPerMhz, 3, 10, QLatin1Char('0'));
}

std::optional<std::uint32_t> parseMhz(const QString &text)
{
    // Hand-written rather than a regular expression: \d would also take other scripts' digits.
    qsizetype wholeEnd = 0;
    while (wholeEnd < text.size() && isAsciiDigit(text[wholeEnd]))
        ++wholeEnd;
    if (wholeEnd < 1 || wholeEnd > 3)
        return std::nullopt;
    std::uint32_t kHz = digitsValue(text, 0, wholeEnd) * kKhzPerMhz;
    if (wholeEnd == text.size())
        return kHz;
    if (text[wholeEnd] != u'.')
        return std::nullopt;
    const qsizetype fractionStart = wholeEnd + 1;
    const qsizetype fractionDigits = text.size() - fractionStart;
    if (fractionDigits > 3)
        return std::nullopt;
    for (qsizetype i = fractionStart; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i]))
            return std::nullopt;
    }
    std::uint32_t fraction = digitsValue(text, fractionStart, text.size());
    for (qsizetype i = fractionDigits; i < 3; ++i)
        fraction *= 10;
    return kHz + fraction;
}

QString frequencyRangeMessage(std::uint32_t lower, std::uint32_t upper)
{
    return QStringLiteral("Must be between %1 and %2").arg(formatMhz(lower), formatMhz(upper));
}

std::optional<QString> frequencyError(const QString &text, std::uint32_t lower, std::uint32_t upper)
{
    const std::optional<std::uint32_t> kHz = parseMhz(text);
    if (!kHz)
        return QString::fromLatin1(kFrequencyFormatMessage);
    if (*kHz < lower || *kHz > upper)
        return frequencyRangeMessage(lower, upper);
    if (*kHz % kFrequencyGridKhz != 0)
        return QString::fromLatin1(kFrequencyGridMessage);
    return std::nullopt;
}

} // namespace ktl
