#include "spectrum_view.h"

#include "focus_ring_style.h"
#include "spectrum_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <string>

namespace ktl {

namespace {

// One step of + or −, and of a notch of the wheel.
constexpr double kKeyZoom = 1.5;
constexpr double kWheelZoom = 1.25;
constexpr double kWheelNotch = 120.0;
// Shift+Left/Right and a notch of Shift+wheel pan by this share of the window, Page Up/Down
// by this one.
constexpr double kPanShare = 0.1;
constexpr double kPageShare = 0.9;
// A carrier brought into view stops this share of the window inside its edge.
constexpr double kRevealShare = 0.1;

QString joinedLines(const std::vector<std::string> &lines, std::size_t from, const char *glue)
{
    QStringList parts;
    for (std::size_t i = from; i < lines.size(); ++i)
        parts.append(QString::fromStdString(lines[i]));
    return parts.join(QString::fromLatin1(glue));
}

// The channel a carrier belongs to, by which the marker finds it again in the next scene.
struct MarkedChannel {
    std::optional<std::string> uuid; // none for a list's line, known by its label
    std::size_t channel = 0;
    std::string label;
    std::uint32_t kHz = 0;

    bool is(const SpectrumScene &scene, const SpectrumCarrier &carrier) const
    {
        if (carrier.unit.has_value() != uuid.has_value())
            return false;
        return uuid ? scene.units[*carrier.unit].uuid == *uuid && carrier.channel == channel
                    : carrier.label == label;
    }
};

MarkedChannel markedChannel(const SpectrumScene &scene, const SpectrumCarrier &carrier)
{
    MarkedChannel marked{std::nullopt, carrier.channel, carrier.label, carrier.kHz};
    if (carrier.unit)
        marked.uuid = scene.units[*carrier.unit].uuid;
    return marked;
}

} // namespace

SpectrumView::SpectrumView(QWidget *parent) : QWidget(parent)
{
    SpectrumAccessible::installFactory();
    setAccessibleName(tr("Spectrum"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
    m_painter.setStyle(SpectrumStyle::dark());
    m_painter.setFont(font());
    m_window = m_painter.fullWindow();
}

void SpectrumView::setScene(SpectrumScene scene)
{
    const bool whole = showsWholeBand();
    const std::size_t carriersBefore = carrierCount();
    std::optional<MarkedChannel> marked;
    if (m_current)
        marked = markedChannel(m_painter.scene(), m_painter.scene().carriers[*m_current]);
    m_painter.setScene(std::move(scene));
    const SpectrumScene &now = m_painter.scene();

    std::optional<std::size_t> current;
    if (marked) {
        for (std::size_t i = 0; i < now.carriers.size() && !current; ++i)
            if (marked->is(now, now.carriers[i]))
                current = i;
        // The channel is gone: the marker stays where it was on the band.
        if (!current && !now.carriers.empty()) {
            const auto next = std::lower_bound(
                now.carriers.begin(), now.carriers.end(), marked->kHz,
                [](const SpectrumCarrier &c, std::uint32_t kHz) { return c.kHz < kHz; });
            current = std::min(static_cast<std::size_t>(next - now.carriers.begin()),
                               now.carriers.size() - 1);
        }
    }
    const bool moved = current != m_current;
    m_current = current;
    m_window = whole ? m_painter.fullWindow() : m_painter.panned(m_window, 0);
    update();
    if (QAccessible::isActive()) {
        // Screen readers keep the children they were told of: a new number of carriers is told.
        if (carrierCount() != carriersBefore) {
            QAccessibleEvent children(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&children);
        }
        QAccessibleEvent description(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
        if (m_current && hasFocus()) {
            if (moved) {
                announceCurrent();
            } else {
                QAccessibleEvent name(this, QAccessible::NameChanged);
                name.setChild(static_cast<int>(*m_current));
                QAccessible::updateAccessibility(&name);
            }
        }
    }
}

void SpectrumView::setWindow(const SpectrumWindow &window)
{
    if (window == m_window)
        return;
    m_window = window;
    update();
}

void SpectrumView::zoom(double factor, double kHz)
{
    setWindow(m_painter.zoomed(m_window, factor, kHz));
}

void SpectrumView::pan(double kHz) { setWindow(m_painter.panned(m_window, kHz)); }

void SpectrumView::showWholeBand() { setWindow(m_painter.fullWindow()); }

double SpectrumView::kHzAtX(double x) const
{
    return m_painter.khzAtX(pictureRect(), m_window, x, this);
}

void SpectrumView::setCurrentCarrier(std::size_t index)
{
    if (index >= carrierCount())
        return;
    if (m_current == index)
        return;
    m_current = index;
    revealCurrent();
    update();
    announceCurrent();
}

QString SpectrumView::carrierName(std::size_t index) const
{
    const std::vector<std::string> lines = m_painter.describeCarrier(index);
    return lines.empty() ? QString() : QString::fromStdString(lines.front());
}

QString SpectrumView::carrierConflicts(std::size_t index) const
{
    return joinedLines(m_painter.describeCarrier(index), 1, "; ");
}

QRect SpectrumView::carrierRect(std::size_t index) const
{
    if (index >= carrierCount())
        return {};
    const double kHz = scene().carriers[index].kHz;
    if (kHz < m_window.lowKhz || kHz > m_window.highKhz)
        return {};
    const QRectF plot = m_painter.plotArea(pictureRect(), this);
    const double x = m_painter.xOfKhz(pictureRect(), m_window, kHz, this);
    const double half = fontMetrics().averageCharWidth() * 0.75;
    return QRectF(QPointF(x - half, plot.top()), QPointF(x + half, plot.bottom()))
        .toAlignedRect()
        .intersected(rect());
}

QString SpectrumView::textAt(const QPoint &point) const
{
    return joinedLines(m_painter.describeAt(pictureRect(), m_window, QPointF(point), this), 0,
                       "\n");
}

QString SpectrumView::keysText()
{
    return tr("Wheel, + and \u2212: zoom. Home: the whole band. Drag, Shift+wheel, Shift+Left and "
              "Shift+Right, Page Up and Page Down: pan. Left and Right: the previous or next "
              "carrier. Return or a click: its channel in the editor.");
}

QString SpectrumView::summaryText() const
{
    return QString::fromStdString(spectrumSummary(scene()));
}

void SpectrumView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_painter.paint(painter, pictureRect(), m_window);
    if (hasFocus())
        drawFocusMarker(painter);
}

void SpectrumView::drawFocusMarker(QPainter &painter) const
{
    // The ring the theme draws around a focused button, around the marked carrier's line, or
    // around the whole picture while no carrier is in view. Drawn whatever gave the focus: it
    // also says which carrier Left, Right and Return act on.
    QRect marked = m_current ? carrierRect(*m_current) : QRect();
    const int ring = FocusRingStyle::ringWidth(fontMetrics());
    marked = marked.isEmpty() ? rect() : marked.adjusted(-ring, -ring, ring, ring);
    const qreal half = ring / 2.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), ring));
    painter.drawRect(QRectF(marked).adjusted(half, half, -half, -half));
    painter.restore();
}

void SpectrumView::keyPressEvent(QKeyEvent *event)
{
    if (handleZoomKey(event) || handlePanKey(event))
        return;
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
        factor = 1 / kKeyZoom;
        break;
    case Qt::Key_Home:
        showWholeBand();
        return true;
    default:
        return false;
    }
    const std::optional<QRect> marked =
        m_current ? std::optional<QRect>(carrierRect(*m_current)) : std::nullopt;
    const double at = marked && !marked->isEmpty() ? double(scene().carriers[*m_current].kHz)
                                                   : (m_window.lowKhz + m_window.highKhz) / 2;
    zoom(factor, at);
    return true;
}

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

void SpectrumView::moveCurrent(int step)
{
    if (carrierCount() == 0)
        return;
    if (!m_current) {
        if (const std::optional<std::size_t> middle = firstCarrierInView())
            setCurrentCarrier(*middle);
        return;
    }
    const std::size_t last = carrierCount() - 1;
    const std::size_t next =
        step < 0 ? (*m_current == 0 ? 0 : *m_current - 1) : std::min(last, *m_current + 1);
    if (next == *m_current) {
        revealCurrent(); // the marker stays at the end, but in view
        return;
    }
    setCurrentCarrier(next);
}

void SpectrumView::revealCurrent()
{
    if (!m_current)
        return;
    const double kHz = scene().carriers[*m_current].kHz;
    const double margin = m_window.widthKhz() * kRevealShare;
    if (kHz < m_window.lowKhz)
        pan(kHz - margin - m_window.lowKhz);
    else if (kHz > m_window.highKhz)
        pan(kHz + margin - m_window.highKhz);
}

std::optional<std::size_t> SpectrumView::firstCarrierInView() const
{
    const std::vector<SpectrumCarrier> &carriers = scene().carriers;
    if (carriers.empty())
        return std::nullopt;
    const auto first =
        std::lower_bound(carriers.begin(), carriers.end(), m_window.lowKhz,
                         [](const SpectrumCarrier &c, double kHz) { return c.kHz < kHz; });
    // None in view: the last one below it.
    if (first == carriers.end() || first->kHz > m_window.highKhz)
        return first == carriers.begin() ? 0
                                         : static_cast<std::size_t>(first - carriers.begin()) - 1;
    return static_cast<std::size_t>(first - carriers.begin());
}

void SpectrumView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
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
        if ((at - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
        QToolTip::hideText();
    }
    // The frequency under the pointer follows it.
    pan(kHzAtX(m_dragLastX) - kHzAtX(event->position().x()));
    m_dragLastX = event->position().x();
}

void SpectrumView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressedAt) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool click = !m_dragging;
    const QPoint at = *m_pressedAt;
    m_pressedAt.reset();
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    if (!click)
        return;
    if (const std::optional<std::size_t> carrier =
            m_painter.carrierAt(pictureRect(), m_window, QPointF(at), this)) {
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
    event->accept();
}

void SpectrumView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!m_current)
        m_current = firstCarrierInView();
    update();
    // After the focus event Qt sends for the view itself, so the carrier is read last.
    QTimer::singleShot(0, this, &SpectrumView::announceCurrent);
}

void SpectrumView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SpectrumView::announceCurrent()
{
    if (!m_current || !hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(static_cast<int>(*m_current));
    QAccessible::updateAccessibility(&focus);
}

bool SpectrumView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = textAt(help->pos());
        // The tip goes once the pointer leaves what it names; away from the plot it tells the
        // keys.
        const int reach = fontMetrics().averageCharWidth();
        QToolTip::showText(help->globalPos(), text.isEmpty() ? keysText() : text, this,
                           QRect(help->pos() - QPoint(reach, reach), QSize(2, 2) * reach));
        return true;
    }
    if (event->type() == QEvent::FontChange) {
        m_painter.setFont(font());
        update();
    }
    return QWidget::event(event);
}

} // namespace ktl
