// The theme's style: Fusion, with a ring around the push button that has the keyboard focus. The
// ring shows whenever a button has the focus, also when a dialog opens on it, and is plain on the
// accent button too: a band in the highlight colour at its edge with a dark band inside.
#pragma once

#include <QProxyStyle>

namespace ktl {

class FocusRingStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Takes ownership of base.
    explicit FocusRingStyle(QStyle *base);

    // The width of the ring's outer band in pixels: it grows with the widget's font, so it stays
    // plain at any DPI. The inner band is half as wide.
    static int ringWidth(const QFontMetrics &metrics);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace ktl
