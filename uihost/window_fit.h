// Where a top-level window opens on its screen: at its own size where that fits the screen's
// available area (without panels and docks), else only as large as that area, and centred in it.
#pragma once

#include <QRect>

namespace ktl {

inline QRect fittedWindowGeometry(QSize wanted, const QRect &available)
{
    QRect geometry(QPoint(), wanted.boundedTo(available.size()));
    geometry.moveCenter(available.center());
    return geometry;
}

} // namespace ktl
