/*
 * Looks a value up in a small table, then marks whole numbers as unknown and passes other text
 * through.
 */
#include "option_label.h"

#include <array>
#include <utility>

namespace ktl {

namespace {

constexpr std::array<std::pair<const char *, const char *>, 6> kLabels{{
    {"MED", "MEDIUM"},
    {"FM_ANALOG", "FM Analog"},
    {"DIGITAL", "Digital"},
    {"NORMAL", "Normal"},
    {"BOOST_LOW", "+3"},
    {"BOOST_HIGH", "+6"},
}};

// Optionally signed ASCII digits, at least one.
bool isWholeNumber(const QString &value)
{
    const qsizetype start = value.startsWith(u'+') || value.startsWith(u'-') ? 1 : 0;
    // Catches empty text and a lone sign: "+" has size 1 and start 1, so no digit is left.
    if (value.size() == start)
        return false;
    for (qsizetype i = start; i < value.size(); ++i)
        if (value[i] < u'0' || value[i] > u'9')
            return false;
    return true;
}

} // namespace

QString optionLabel(const QString &value)
{
    // The match is exact and case-sensitive.
    for (const auto &[option, label] : kLabels)
        if (value == QLatin1String(option))
            return QString::fromLatin1(label);
    if (isWholeNumber(value))
        return QStringLiteral("Unknown (%1)").arg(value);
    return value;
}

} // namespace ktl
