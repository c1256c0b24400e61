// What the keys, the wheel and the mouse do to the spectrum view: zoom, pan, move the marker and
// choose a carrier.
#include "spectrum_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace ktl {

namespace {

// One step of + or −, and of a notch of the wheel.
constexpr double kKeyZoom = 1.5;
constexpr double kWheelZoom = 1.25;
constexpr double kWheelNotch = 120.0;
// Shift+Left/Right and a notch of Shift+wheel pan by this share of the window, Page Up/Down
// by this one.
constexpr double kPanShare = 0.1;
// Less than a whole window, so that a tenth of the old view stays visible: of 100000 kHz, 10000
// remain.
constexpr double kPageShare = 0.9;

} // namespace

// Zoom and pan keys are tried first: Shift+Left and Shift+Right are taken there, while the plain
// arrows come back as false and move the marker below.
void SpectrumView::keyPressEvent(QKeyEvent *event)
{
    if (handleZoomKey(event) || handlePanKey(event))
        return;
    // Keys on the number pad carry KeypadModifier; without removing it, its Enter and arrows would
    // not count as unmodified.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
            moveCurrent(-1);
            return;
        case Qt::Key_Right:
            moveCurrent(1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A held key chooses once. Its repeats are still taken, so that they do not go on to
            // the parent widget.
            if (m_current && !event->isAutoRepeat())
                emit carrierChosen(*m_current);
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

bool SpectrumView::handleZoomKey(QKeyEvent *event)
{
    double factor = 0;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: // + without Shift on most layouts
        factor = kKeyZoom;
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        // The inverse of the step for +, so that one press of each gives back the same width away
        // from the limits.
        factor = 1 / kKeyZoom;
        break;
    case Qt::Key_Home:
        showWholeBand();
        return true;
    default:
        return false;
    }
    // The marked carrier stays in place only if it is in view; carrierRect() is empty otherwise,
    // and the middle of the window is held instead.
    const std::optional<QRect> marked =
        m_current ? std::optional<QRect>(carrierRect(*m_current)) : std::nullopt;
    const double at = marked && !marked->isEmpty() ? double(scene().carriers[*m_current].kHz)
                                                   : (m_window.lowKhz + m_window.highKhz) / 2;
    zoom(factor, at);
    return true;
}

// True means the key is used up, even when the window is already at the band's end and does not
// move.
bool SpectrumView::handlePanKey(QKeyEvent *event)
{
    const double width = m_window.widthKhz();
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    switch (event->key()) {
    case Qt::Key_Left:
        if (!shift)
            return false;
        pan(-width * kPanShare);
        return true;
    case Qt::Key_Right:
        if (!shift)
            return false;
        pan(width * kPanShare);
        return true;
    case Qt::Key_PageUp:
        pan(-width * kPageShare);
        return true;
    case Qt::Key_PageDown:
        pan(width * kPageShare);
        return true;
    default:
        return false;
    }
}

void SpectrumView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Also records that a left press is under way; the carrier is chosen on release, once it is
    // known not to be a drag.
    m_pressedAt = event->position().toPoint();
    m_dragLastX = event->position().x();
    m_dragging = false;
}

void SpectrumView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (!m_dragging) {
        // m_dragLastX still holds the press position here, so the first pan makes up for the
        // distance covered before the drag began.
        if ((at - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
        QToolTip::hideText();
    }
    // The frequency under the pointer follows it.
    pan(kHzAtX(m_dragLastX) - kHzAtX(event->position().x()));
    // Updated after the pan, which needs the old position; the next move is measured from here in
    // the window just panned.
    m_dragLastX = event->position().x();
}

void SpectrumView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressedAt) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Read before m_dragging is cleared. A drag that ends where it began is still no click.
    const bool click = !m_dragging;
    const QPoint at = *m_pressedAt;
    m_pressedAt.reset();
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    if (!click)
        return;
    // Looks under the point of the press, since the pointer may have slipped a little before the
    // release.
    if (const std::optional<std::size_t> carrier =
            m_painter.carrierAt(pictureRect(), m_window, QPointF(at), this)) {
        // The marker moves first, so that receivers of the signal already find the carrier as the
        // current one.
        setCurrentCarrier(*carrier);
        emit carrierChosen(*carrier);
    }
}

void SpectrumView::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Shift turns the wheel into a horizontal one on some systems and not on others.
    const bool across =
        (event->modifiers() & Qt::ShiftModifier) || std::abs(delta.x()) > std::abs(delta.y());
    // The axis that turned further counts. A delta of -240 is -2 notches: it zooms by 1.25 to the
    // power -2, or 0.64, and with Shift pans up by a fifth of the window. Fine wheels give
    // fractions: four deltas of 30 zoom as much as one of 120.
    const double notches =
        (std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y()) / kWheelNotch;
    if (notches == 0) {
        event->ignore();
        return;
    }
    if (across)
        pan(-notches * m_window.widthKhz() * kPanShare);
    else
        zoom(std::pow(kWheelZoom, notches), kHzAtX(event->position().x()));
    // Keeps a scroll area around the view from scrolling as well.
    event->accept();
}

} // namespace ktl
