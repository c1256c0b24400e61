/*
 * Draws a round, font-sized button with a cross and lets it be clicked by mouse or keyboard.
 * Painting works from the widget's current state: a disc behind the cross while hovered or
 * pressed, a ring while focused. Enter and leave events request a repaint so that the disc follows
 * the pointer.
 */
#include "close_button.h"

#include "enter_clicks.h"
#include "theme.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace ktl {

namespace {

// The button is this many text lines high; the cross takes the middle third of it.
constexpr qreal kSideInLines = 1.6;
constexpr qreal kCrossFraction = 0.34;

} // namespace

CloseButton::CloseButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Close"));
    setToolTip(tr("Close"));
    setAttribute(Qt::WA_Hover);
}

QSize CloseButton::sizeHint() const
{
    // A font height of 20 gives a side of 32.
    const int side = qRound(fontMetrics().height() * kSideInLines);
    return {side, side};
}

void CloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    // The largest centred square, so the drawing stays round if a layout stretches the button.
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // A side of 28 gives a line of 2; below 21 the minimum of 1.5 applies.
    const qreal line = std::max(1.5, side / 14.0);

    if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(isDown() ? QPalette::Dark : QPalette::Light));
        painter.drawEllipse(square.adjusted(1, 1, -1, -1));
    }
    if (hasFocus()) {
        painter.setPen(QPen(QColor::fromRgb(kAccentColour), line));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(square.adjusted(line, line, -line, -line));
    }

    // Half the cross's extent: a side of 32 gives 5.44 each way from the centre.
    const qreal arm = side * kCrossFraction / 2.0;
    const QPointF centre = square.center();
    painter.setPen(QPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText),
        line, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
}

void CloseButton::keyPressEvent(QKeyEvent *event)
{
    // Keys that clickOnEnter() does not take go to the base class, which handles Space.
    if (!clickOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void CloseButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void CloseButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

} // namespace ktl
