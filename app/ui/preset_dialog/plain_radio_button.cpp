/*
 * Keeps the text twice: with doubled ampersands for QRadioButton, and untouched in m_plainText for
 * measuring, shortening and the tool tip. The size hints cap the width asked for, shownText() cuts
 * the text to the width given, and painting and the tool tip both follow from it.
 */
#include "plain_radio_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace ktl {

namespace {

// Wider texts are shortened; below this the button does not shrink.
constexpr int kWidestTextInChars = 48;
constexpr int kNarrowestTextInChars = 8;

QString withoutShortcuts(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

PlainRadioButton::PlainRadioButton(const QString &text, QWidget *parent)
    : QRadioButton(withoutShortcuts(text), parent), m_plainText(text)
{
    setAccessibleName(text);
}

QSize PlainRadioButton::sizeHint() const
{
    QSize size = QRadioButton::sizeHint();
    const int textWidth = fontMetrics().horizontalAdvance(m_plainText);
    const int widest = fontMetrics().averageCharWidth() * kWidestTextInChars;
    // With an average character of 7 pixels the cap is 336, so a text of 400 takes 64 off; a
    // shorter text takes nothing off.
    size.rwidth() -= std::max(0, textWidth - widest);
    return size;
}

QSize PlainRadioButton::minimumSizeHint() const
{
    // Starts from the base class hint, as sizeHint() has already taken off the excess over the
    // wider cap.
    QSize size = QRadioButton::sizeHint();
    const int textWidth = fontMetrics().horizontalAdvance(m_plainText);
    const int narrowest = fontMetrics().averageCharWidth() * kNarrowestTextInChars;
    size.rwidth() -= std::max(0, textWidth - narrowest);
    return size;
}

QString PlainRadioButton::shownText() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    // Gives the text back unchanged when it fits, which isElided() relies on.
    return fontMetrics().elidedText(m_plainText, Qt::ElideRight, contents.width());
}

bool PlainRadioButton::isElided() const { return shownText() != m_plainText; }

void PlainRadioButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Ampersands are doubled after shortening; the other way round the cut could split a pair.
    option.text = withoutShortcuts(shownText());
    painter.drawControl(QStyle::CE_RadioButton, option);
}

void PlainRadioButton::resizeEvent(QResizeEvent *event)
{
    QRadioButton::resizeEvent(event);
    // Tool tips read markup, so the name goes in escaped, inside a paragraph that keeps blanks.
    setToolTip(
        isElided()
            ? QStringLiteral("<p style='white-space:pre'>%1</p>").arg(m_plainText.toHtmlEscaped())
            : QString());
}

} // namespace ktl
