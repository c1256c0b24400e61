/*
 * Paints an open arc whose starting angle comes from an endlessly repeating animation. Each new
 * value asks for a repaint, and paintEvent() reads the angle back from the animation, so no copy
 * is kept. Showing and hiding the widget starts and stops it.
 */
#include "busy_ring.h"

#include <QPainter>
#include <QVariantAnimation>

namespace ktl {

namespace {

constexpr int kTurnMs = 1000;
// The quarter left open is what makes the turning visible.
constexpr int kArcDegrees = 270;

} // namespace

BusyRing::BusyRing(QWidget *parent) : QWidget(parent), m_rotation(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Whole numbers, as paintEvent() reads an int; 0 and 360 are the same angle, so the loop
    // closes without a jump.
    m_rotation->setStartValue(0);
    m_rotation->setEndValue(360);
    m_rotation->setDuration(kTurnMs);
    m_rotation->setLoopCount(-1);
    connect(m_rotation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize BusyRing::sizeHint() const
{
    const int side = fontMetrics().height() * 3 / 2;
    return QSize(side, side);
}

bool BusyRing::isSpinning() const { return m_rotation->state() == QAbstractAnimation::Running; }

void BusyRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    const qreal pen = std::max(2.0, side / 8);
    // Inset by half the pen, as a stroke straddles its line: a side of 24 gives a pen of 3 and a
    // ring 21 wide, starting at 1.5.
    const QRectF ring((width() - side) / 2 + pen / 2, (height() - side) / 2 + pen / 2, side - pen,
                      side - pen);
    painter.setPen(QPen(palette().color(QPalette::Highlight), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise.
    const int start = -m_rotation->currentValue().toInt() * 16;
    // The negated start makes it turn clockwise: a value of 90 gives -1440, a quarter turn past
    // three o'clock.
    painter.drawArc(ring, start, kArcDegrees * 16);
}

void BusyRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_rotation->start();
}

void BusyRing::hideEvent(QHideEvent *event)
{
    m_rotation->stop();
    QWidget::hideEvent(event);
}

} // namespace ktl
