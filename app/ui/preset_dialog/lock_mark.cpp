/*
 * Draws a padlock from a stroked arch and a filled body, scaled to the widget's shorter side; the
 * size it asks for follows the font height.
 */
#include "lock_mark.h"

#include "theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ktl {

LockMark::LockMark(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Locked"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LockMark::sizeHint() const
{
    const int side = fontMetrics().height();
    return {side, side};
}

void LockMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 16 × 16 grid centred in the widget.
    const qreal side = std::min(width(), height());
    // In a widget of 32 × 20, side is 20: the grid starts at x = 6 and one unit is 1.25 pixels.
    painter.translate((width() - side) / 2.0, (height() - side) / 2.0);
    painter.scale(side / 16.0, side / 16.0);
    const QColor colour = QColor::fromRgb(kMutedColour);

    QPainterPath shackle;
    shackle.moveTo(5, 7.5);
    shackle.lineTo(5, 5);
    // Qt counts angles counter-clockwise, so -180 from the left end goes over the top to (11, 5).
    shackle.arcTo(QRectF(5, 2, 6, 6), 180, -180);
    shackle.lineTo(11, 7.5);
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shackle);

    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(3, 7.5, 10, 7), 1.5, 1.5);
}

} // namespace ktl
