/*
 * Builds labels on one base that fixes the text format, then changes only font and colour, with
 * sizes relative to the font the label already has.
 */
#include "labels.h"

#include "theme.h"

#include <QLabel>

namespace ktl {

namespace {

constexpr qreal kHeadingScale = 1.25;
constexpr qreal kCaptionScale = 0.8;
constexpr qreal kCaptionSpacingPercent = 115;
constexpr qreal kValueScale = 1.35;

} // namespace

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Set before the text, so that the text is at no time subject to Qt's markup detection.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel *headingLabel(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    QFont font = scaledFont(label->font(), kHeadingScale);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    QFont font = scaledFont(label->font(), kCaptionScale);
    font.setCapitalization(QFont::AllUppercase);
    font.setLetterSpacing(QFont::PercentageSpacing, kCaptionSpacingPercent);
    label->setFont(font);
    setTextColour(label, QColor::fromRgb(kMutedColour));
    return label;
}

// Scales the current font, so a second call enlarges it again: 10 points become 13.5, then about
// 18.2.
void makeValueFont(QWidget *widget) { widget->setFont(scaledFont(widget->font(), kValueScale)); }

} // namespace ktl
