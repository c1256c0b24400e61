/*
 * Draws a filled circle in the current colour and repaints only when that colour changes.
 */
#include "indicator_dot.h"

#include <QPainter>

namespace ktl {

IndicatorDot::IndicatorDot(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IndicatorDot::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

QSize IndicatorDot::sizeHint() const
{
    // Three fifths of the font's height in whole pixels: 20 gives 12.
    const int side = fontMetrics().height() * 3 / 5;
    return QSize(side, side);
}

void IndicatorDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    // The shorter side is the diameter, so the circle stays round and centred.
    const qreal side = std::min(width(), height());
    painter.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
}

} // namespace ktl
