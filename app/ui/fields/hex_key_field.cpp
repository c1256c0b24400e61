/*
 * Edits a six-digit hex key in one line of text. The filter drops other characters and turns a-f
 * into capitals; a user's change then reaches userEdited, which passes a complete key to the owner
 * or reports an error. m_value keeps the last complete key, so it can lag behind the text: refresh
 * takes validity from the text but equality from m_value.
 */
#include "hex_key_field.h"

#include "field_checks.h"
#include "filtered_line_edit.h"
#include "input_filter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace ktl {

namespace {

constexpr qsizetype kKeyLength = 6;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isValidKey(const QString &text)
{
    return text.size() == kKeyLength && std::all_of(text.begin(), text.end(), isHexDigit);
}

InputFilter *hexFilter()
{
    return new InputFilter(
        [](QChar c) -> std::optional<QChar> {
            if (isHexDigit(c))
                return c.toUpper();
            return std::nullopt;
        },
        kKeyLength);
}

} // namespace

HexKeyField::HexKeyField(const QString &caption, ChangeHandler onChange, ErrorHandler onError,
                         QWidget *parent)
    : InlineField(caption, QStringLiteral("6 hex digits"), hexFilter(), parent),
      m_onChange(std::move(onChange)), m_onError(std::move(onError))
{
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(mono).fixedPitch()) {
        // Some platforms name no fixed font; the theme's family has a monospace sibling.
        mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        mono.setStyleHint(QFont::TypeWriter);
    }
    const QFont current = lineEdit()->font();
    // A font sized in pixels reports a point size of -1, so the size is copied in whichever unit
    // the field's font uses.
    if (current.pointSizeF() > 0)
        mono.setPointSizeF(current.pointSizeF());
    else
        mono.setPixelSize(current.pixelSize());
    lineEdit()->setFont(mono);
    lineEdit()->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    // Must follow setFont, because the width is measured in the field's current font.
    fitWidth(QString(kKeyLength, u'D'));
}

void HexKeyField::setState(const QString &value, const QString &comparison, const QString &identity)
{
    m_value = value;
    m_comparison = comparison;
    // Comes before refresh, which reads the text that a new identity may just have replaced.
    adoptIdentity(identity, value);
    refresh();
}

void HexKeyField::userEdited(const QString &text)
{
    // The owner may refresh or even remove this field from inside its handlers.
    QPointer<HexKeyField> alive(this);
    if (isValidKey(text)) {
        m_value = text;
        if (m_onChange)
            m_onChange(text);
        if (alive && m_onError)
            m_onError(std::nullopt);
    } else if (m_onError) {
        m_onError(QString::fromLatin1(kHexKeyFieldMessage));
    }
    if (alive)
        refresh();
}

void HexKeyField::refresh() { showVerdict(isValidKey(text()), m_value == m_comparison); }

} // namespace ktl
