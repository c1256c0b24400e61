/*
 * Draws the three icons as stroked line paths, with no image files. A path function builds the
 * shape, a PathIconEngine keeps it, and the QIcon handed out owns that engine. When Qt asks for
 * the icon, paint() scales the path into the wanted rectangle and looks up the colour in the
 * application's palette, so the paths themselves hold neither size nor colour.
 */
#include "bar_icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace ktl {

namespace {

// Paths are drawn on a 24 × 24 grid.
constexpr qreal kGrid = 24.0;
// In grid units, so it scales with the icon: drawn at 48 pixels, the line is 4 pixels wide.
constexpr qreal kStroke = 2.0;

class PathIconEngine : public QIconEngine {
public:
    explicit PathIconEngine(QPainterPath path) : m_path(std::move(path)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // The largest square that fits, centred: a 32 × 24 rectangle gives a side of 24, moved
        // right by 4.
        const qreal side = std::min(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2.0,
                           rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / kGrid, side / kGrid);
        const QColor colour = colourFor(mode);
        QPen pen(colour, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(m_path);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        QPixmap pixmap(size * scale);
        // A new pixmap's contents are undefined until it is filled.
        pixmap.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is altered and returned.
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), pixmap.size()), mode, state);
        }
        // Set after painting, because paint() was given the rectangle in real pixels; with the
        // ratio already at 2 the drawing would come out twice too large.
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QIconEngine *clone() const override { return new PathIconEngine(m_path); }

private:
    static QColor colourFor(QIcon::Mode mode)
    {
        // Only the disabled mode has a colour of its own; the others share the active one.
        const QPalette palette = QGuiApplication::palette();
        return mode == QIcon::Disabled ? palette.color(QPalette::Disabled, QPalette::ButtonText)
                                       : palette.color(QPalette::Active, QPalette::ButtonText);
    }

    QPainterPath m_path;
};

QPainterPath starPath()
{
    QPainterPath path;
    // Slightly below the grid's middle, because a five-pointed star reaches less far down than up:
    // its points span about 2.6 to 20.7.
    const QPointF centre(12, 12.6);
    const qreal outer = 10.0;
    const qreal inner = 4.2;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, beginning straight up, as y grows downwards. Even ones are
        // tips and odd ones notches: i = 0 gives (12, 2.6), i = 5 gives (12, 16.8).
        const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const qreal radius = i % 2 == 0 ? outer : inner;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// A tray open at the top with an arrow into it (down) or out of it (up).
QPainterPath trayArrowPath(bool down)
{
    QPainterPath path;
    path.moveTo(3, 15);
    path.lineTo(3, 20);
    path.lineTo(21, 20);
    path.lineTo(21, 15);
    path.moveTo(12, 3);
    path.lineTo(12, 15);
    // The shaft is the same both ways; only the head moves. Its wings end 5 units behind the tip,
    // above it for down and below it for up.
    const qreal tip = down ? 15 : 3;
    const qreal wing = down ? 10 : 8;
    path.moveTo(7, wing);
    path.lineTo(12, tip);
    path.lineTo(17, wing);
    return path;
}

} // namespace

QIcon starIcon() { return QIcon(new PathIconEngine(starPath())); }

QIcon downloadIcon() { return QIcon(new PathIconEngine(trayArrowPath(true))); }

QIcon uploadIcon() { return QIcon(new PathIconEngine(trayArrowPath(false))); }

} // namespace ktl
