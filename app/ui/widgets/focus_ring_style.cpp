#include "focus_ring_style.h"

#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace ktl {

namespace {

// A ring of about an eighth of a text line: two pixels at 96 DPI with the theme's font.
constexpr int kLinesPerRing = 8;
constexpr int kMinimumRingWidth = 2;

// Draws a band of the given width along the inside of rect.
void drawBand(QPainter *painter, const QRect &rect, int width, const QColor &colour, qreal radius)
{
    const qreal half = width / 2.0;
    painter->setPen(QPen(colour, width));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(rect).adjusted(half, half, -half, -half), radius, radius);
}

} // namespace

FocusRingStyle::FocusRingStyle(QStyle *base) : QProxyStyle(base) {}

int FocusRingStyle::ringWidth(const QFontMetrics &metrics)
{
    return std::max(kMinimumRingWidth, metrics.height() / kLinesPerRing);
}

void FocusRingStyle::drawControl(ControlElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus))
        return;
    const int outer = ringWidth(option->fontMetrics);
    const int inner = std::max(1, outer / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QPalette &palette = option->palette;
    drawBand(painter, option->rect, outer, palette.color(QPalette::Active, QPalette::Highlight),
             outer);
    // The dark band keeps the ring apart from a fill of the same colour (the accent button).
    drawBand(painter, option->rect.adjusted(outer, outer, -outer, -outer), inner,
             palette.color(QPalette::Active, QPalette::Window), inner);
    painter->restore();
}

} // namespace ktl
