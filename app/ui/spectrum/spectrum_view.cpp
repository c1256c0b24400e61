/*
 * Holds the scene, the visible window of the band and the index of the marked carrier, and keeps
 * the three in step. Zoom, pan and Home go through setWindow(), which repaints only on a change; a
 * new scene sets the window itself, inside its own band. Moving the marker pans it into view,
 * repaints and tells screen readers, in that order. The marker is an index into the scene's
 * carriers, so setScene() has to find it again each time, and the searches here rely on the
 * carriers being sorted by frequency.
 */
#include "spectrum_view.h"

#include "focus_ring_style.h"
#include "spectrum_accessible.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <string>

namespace ktl {

namespace {

// A carrier brought into view stops this share of the window inside its edge.
constexpr double kRevealShare = 0.1;

// Joins the lines from index from onwards; when there are none, the result is an empty string,
// which callers take as nothing to tell.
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

    // Units are compared by uuid, since a unit's index may differ from one scene to the next. The
    // first check also makes sure that both sides have a unit before either is dereferenced.
    bool is(const SpectrumScene &scene, const SpectrumCarrier &carrier) const
    {
        if (carrier.unit.has_value() != uuid.has_value())
            return false;
        return uuid ? scene.units[*carrier.unit].uuid == *uuid && carrier.channel == channel
                    : carrier.label == label;
    }
};

// Copies what it needs out of the scene, because the carrier and its unit are gone once the next
// scene is set.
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
    // Qt does not clear the background before painting, so paintEvent() has to fill the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
    m_painter.setStyle(SpectrumStyle::dark());
    m_painter.setFont(font());
    // With the whole band shown from the start, the first setScene() takes the full window of its
    // scene too.
    m_window = m_painter.fullWindow();
}

void SpectrumView::setScene(SpectrumScene scene)
{
    // The window, the count and the marked channel are read here from the old scene; after
    // m_painter.setScene() they could no longer be had.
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
            // The first carrier at or above the old frequency, or the last one if all lie below.
            // With carriers at 480000 and 510000 kHz, a marker from 500000 goes to index 1; one
            // from 520000 gets the end, 2, and is cut back to 1.
            const auto next = std::lower_bound(
                now.carriers.begin(), now.carriers.end(), marked->kHz,
                [](const SpectrumCarrier &c, std::uint32_t kHz) { return c.kHz < kHz; });
            current = std::min(static_cast<std::size_t>(next - now.carriers.begin()),
                               now.carriers.size() - 1);
        }
    }
    // Compares indexes, not channels: the same channel at a new index counts as moved, since
    // screen readers know a carrier by its child number.
    const bool moved = current != m_current;
    m_current = current;
    // A pan by 0 changes nothing but the limits: it brings the old window inside the new band.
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

// The early return spares a repaint when a pan or zoom changes nothing, as at the end of the band.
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

// An index out of range is ignored. The carrier already marked is neither revealed nor announced
// again, so moveCurrent() reveals it itself at the ends.
void SpectrumView::setCurrentCarrier(std::size_t index)
{
    if (index >= carrierCount())
        return;
    if (m_current == index)
        return;
    m_current = index;
    revealCurrent();
    // revealCurrent() repaints only if the window moved; the marker has to be redrawn in either
    // case.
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
    // With an average character 8 pixels wide this is 6 to each side, so the rectangle is about 12
    // wide and stays easy to see around a thin line.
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
    // Drawn after the picture, which would otherwise cover it.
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
    // A pen is centred on its path, so moving the path in by half the ring keeps the whole ring
    // inside: a ring of 2 moves it by 1 and covers the outer 2 pixels.
    const qreal half = ring / 2.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), ring));
    painter.drawRect(QRectF(marked).adjusted(half, half, -half, -half));
    painter.restore();
}

// Only the sign of step counts: below 0 goes one carrier down, anything else one up, stopping at
// both ends.
void SpectrumView::moveCurrent(int step)
{
    if (carrierCount() == 0)
        return;
    // Happens when the view took the focus with an empty scene and carriers came later; the first
    // key then only places the marker.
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
    // With 500000 to 600000 kHz in view the margin is 10000. A carrier at 650000 pans by 650000 +
    // 10000 - 600000 = 60000, giving 560000 to 660000. Close to the band's end the pan stops
    // sooner and the margin is smaller.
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
    // The first carrier at or above the window's lower edge, which may still lie beyond the upper
    // one. For 500000 to 600000 kHz and carriers at 470000 and 610000 it is index 1, out of view,
    // so 0 is given; 0 is also given when all carriers lie above.
    const auto first =
        std::lower_bound(carriers.begin(), carriers.end(), m_window.lowKhz,
                         [](const SpectrumCarrier &c, double kHz) { return c.kHz < kHz; });
    // None in view: the last one below it.
    if (first == carriers.end() || first->kHz > m_window.highKhz)
        return first == carriers.begin() ? 0
                                         : static_cast<std::size_t>(first - carriers.begin()) - 1;
    return static_cast<std::size_t>(first - carriers.begin());
}

void SpectrumView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Set directly rather than by setCurrentCarrier(), so that taking the focus never pans the
    // picture. A marker from an earlier focus is kept.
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
    // Checked at the time of the call, because the timer in focusInEvent() calls this later, when
    // the focus or the marker may be gone.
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
        // Tool tips read markup; unit names are plain text.
        QToolTip::showText(help->globalPos(),
                           text.isEmpty() ? keysText()
                                          : Qt::convertFromPlainText(text, Qt::WhiteSpacePre),
                           this, QRect(help->pos() - QPoint(reach, reach), QSize(2, 2) * reach));
        return true;
    }
    // The painter keeps the font it was given in the constructor, so a change has to be handed on.
    if (event->type() == QEvent::FontChange) {
        m_painter.setFont(font());
        update();
    }
    return QWidget::event(event);
}

} // namespace ktl
