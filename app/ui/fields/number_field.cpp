/*
 * Edits a bounded whole number as text. The filter lets through up to four digits, userEdited
 * parses each change and hands the owner a number or an error, and refresh recolours the field.
 * m_value keeps the last number that parsed, so an empty or out-of-range text leaves it as it was.
 */
#include "number_field.h"

#include "field_checks.h"
#include "filtered_line_edit.h"
#include "input_filter.h"

#include <QPointer>

#include <utility>

namespace ktl {

namespace {

constexpr qsizetype kMaxDigits = 4;
// More digits than any int can hold are refused before they are converted.
constexpr qsizetype kMaxParsedDigits = 9;

InputFilter *digitFilter()
{
    return new InputFilter(
        [](QChar c) -> std::optional<QChar> {
            if (c >= u'0' && c <= u'9')
                return c;
            return std::nullopt;
        },
        kMaxDigits);
}

} // namespace

NumberField::NumberField(const QString &caption, int lower, int upper, ChangeHandler onChange,
                         ErrorHandler onError, QWidget *parent)
    : InlineField(caption, QStringLiteral("%1-%2").arg(lower).arg(upper), digitFilter(), parent),
      m_lower(lower), m_upper(upper), m_onChange(std::move(onChange)), m_onError(std::move(onError))
{
    lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    fitWidth(QString(kMaxDigits, u'0'));
}

void NumberField::setState(int value, int comparison, const QString &identity)
{
    m_value = value;
    m_comparison = comparison;
    adoptIdentity(identity, QString::number(value));
    refresh();
}

void NumberField::userEdited(const QString &text)
{
    // The owner may refresh or even remove this field from inside its handlers.
    QPointer<NumberField> alive(this);
    if (const std::optional<int> value = parse(text)) {
        m_value = *value;
        if (m_onChange)
            m_onChange(*value);
        // The number is handed over before the error is cleared, and the second call is skipped if
        // the first one destroyed the field.
        if (alive && m_onError)
            m_onError(std::nullopt);
    } else if (m_onError) {
        m_onError(QString::fromStdString(numberFieldMessage(m_lower, m_upper)));
    }
    if (alive)
        refresh();
}

// Gives the number only for plain digits within the bounds, both included. Leading zeros are
// accepted: "0400" becomes 400. A minus sign is refused, so a negative starting value shows as
// invalid.
std::optional<int> NumberField::parse(const QString &text) const
{
    // A starting value can hold more than the filter lets through.
    if (text.isEmpty() || text.size() > kMaxParsedDigits)
        return std::nullopt;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Cannot overflow: nine digits reach at most 999999999, below the 32-bit limit of 2147483647.
    const int value = text.toInt();
    if (value < m_lower || value > m_upper)
        return std::nullopt;
    return value;
}

void NumberField::refresh() { showVerdict(parse(text()).has_value(), m_value == m_comparison); }

} // namespace ktl
