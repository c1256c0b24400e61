/*
 * Rewrites a field's input through a character map and a length limit, keeping the caret beside
 * the same text.
 */
#include "input_filter.h"

#include <algorithm>
#include <utility>

namespace ktl {

InputFilter::InputFilter(CharMap map, qsizetype maxLength, QObject *parent)
    : QValidator(parent), m_map(std::move(map)), m_maxLength(maxLength)
{
}

QValidator::State InputFilter::validate(QString &input, int &pos) const
{
    QString kept;
    kept.reserve(input.size());
    int caret = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (i == pos)
            caret = static_cast<int>(kept.size());
        if (const std::optional<QChar> c = m_map(input[i]))
            kept.append(*c);
    }
    if (pos >= input.size())
        caret = static_cast<int>(kept.size());
    // The cut takes the end, not the typed character: with a limit of 4, typing 9 after the 1 of
    // "1234" gives "19234", then "1923" with the caret at 2.
    kept.truncate(m_maxLength);
    input = std::move(kept);
    pos = std::min(caret, static_cast<int>(input.size()));
    return Acceptable;
}

} // namespace ktl
