// Where a top-level window opens on its screen: at its own size where that fits the screen's
// available area (without panels and docks), else only as large as that area, and centred in it.
#pragma once

#include <QRect>

#include <cmath>

namespace ktl {

// wanted and available in logical pixels; scale: the screen's device pixel ratio.
inline QRect fittedWindowGeometry(QSize wanted, QRect available, qreal scale = 1)
{
    // At a fractional scale the window's native place and size are each rounded to whole
    // pixels (1366 pixels at 150 % are 910.67 logical ones, shown as 911): one logical pixel
    // less keeps the window inside the area.
    if (scale != std::floor(scale))
        available.adjust(0, 0, -1, -1);
    QRect geometry(QPoint(), wanted.boundedTo(available.size()));
    geometry.moveCenter(available.center());
    return geometry;
}

} // namespace ktl
