// The spectrum picture in the window: the scene drawn by the spectrum painter over a visible
// window of the band. The wheel zooms at the pointer, + and − at the current carrier (or the
// middle), Home shows the whole band; a drag, Shift+Left/Right, Shift+wheel and Page Up/Down
// pan. With the keyboard focus, Left and Right move a marker from carrier to carrier and Return
// or Space choose the marked one as a click on it does; the tip names what lies under the
// pointer. Painting only draws: the scene is given.
#pragma once

#include "spectrum_painter.h"
#include "spectrum_scene.h"

#include <QWidget>

#include <cstddef>
#include <optional>

namespace ktl {

class SpectrumView : public QWidget {
    Q_OBJECT

public:
    explicit SpectrumView(QWidget *parent = nullptr);

    // Keeps the visible window (inside the new band), and the marker on the carrier of the
    // channel it was on, wherever its frequency went.
    void setScene(SpectrumScene scene);
    const SpectrumScene &scene() const { return m_painter.scene(); }
    const SpectrumPainter &painter() const { return m_painter; }

    // The part of the band in view.
    const SpectrumWindow &visibleWindow() const { return m_window; }
    bool showsWholeBand() const { return m_window == m_painter.fullWindow(); }
    // factor > 1 zooms in; the frequency kHz stays where it is.
    void zoom(double factor, double kHz);
    // Moves the window by kHz (negative: down), stopping at the band's ends.
    void pan(double kHz);
    void showWholeBand();

    // The carriers Left and Right move between: the scene's, by frequency.
    std::size_t carrierCount() const { return scene().carriers.size(); }
    std::optional<std::size_t> currentCarrier() const { return m_current; }
    void setCurrentCarrier(std::size_t index);
    // What a screen reader reads for a carrier: its frequency, unit and channel, with the
    // number of its conflicts; then the conflicts, one a line.
    QString carrierName(std::size_t index) const;
    QString carrierConflicts(std::size_t index) const;
    // Where the carrier's line is drawn, in the view's coordinates; empty while out of view.
    QRect carrierRect(std::size_t index) const;
    // What lies at a point, one thing a line; empty away from the plot.
    QString textAt(const QPoint &point) const;
    // The tip away from the plot: what the keys and the mouse do.
    static QString keysText();
    // "11 carriers, 3 in conflict, 2 excluded ranges, 1 TV channel"
    QString summaryText() const;

signals:
    // A carrier clicked, or Return or Space on the current one.
    void carrierChosen(std::size_t index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRectF pictureRect() const { return QRectF(rect()); }
    double kHzAtX(double x) const;
    void setWindow(const SpectrumWindow &window);
    bool handleZoomKey(QKeyEvent *event);
    bool handlePanKey(QKeyEvent *event);
    void moveCurrent(int step);
    // Pans just enough to bring the current carrier into view.
    void revealCurrent();
    // Where a marker that has none starts: the lowest carrier in view.
    std::optional<std::size_t> firstCarrierInView() const;
    void drawFocusMarker(QPainter &painter) const;
    // Tells screen readers the focus is on the current carrier.
    void announceCurrent();

    SpectrumPainter m_painter;
    SpectrumWindow m_window;
    std::optional<std::size_t> m_current;
    std::optional<QPoint> m_pressedAt;
    bool m_dragging = false;
    double m_dragLastX = 0;
};

} // namespace ktl
