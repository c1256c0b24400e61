/*
 * Draws a text-only button whose size follows its name. setName stores the text and asks for both
 * a new layout and a repaint; sizeHint and paintEvent then work from the same font, name and
 * padding, so that the space asked for matches the space drawn in. Clicks from the mouse and the
 * keyboard leave through QAbstractButton's own signals.
 */
#include "name_button.h"

#include "enter_clicks.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <cmath>

namespace ktl {

namespace {

// An empty name still leaves something to click and to see the focus on.
constexpr int kMinimumWidthInChars = 3;

} // namespace

NameButton::NameButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Repaints the button when the pointer enters or leaves, which the underline in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    setToolTip(tr("Rename the unit"));
    setAccessibleName(tr("Name"));
}

void NameButton::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    // The accessible name stays the fixed caption, so the changing text goes into the description.
    setAccessibleDescription(name);
    updateGeometry();
    update();
}

QMargins NameButton::padding() const
{
    // One pixel more than the style's focus frame margin keeps the frame off the text.
    const int h = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int v = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this) + 1;
    return QMargins(h, v, h, v);
}

QSize NameButton::sizeHint() const
{
    // Rounded up: the text must fit whole, or it would be drawn elided.
    const QFontMetricsF metrics(font());
    // An advance of 41.2 pixels asks for 42; an empty name falls back to the minimum of three
    // average characters.
    const int width = std::max(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_name))),
                               fontMetrics().averageCharWidth() * kMinimumWidthInChars);
    const QMargins p = padding();
    return QSize(width + p.left() + p.right(), fontMetrics().height() + p.top() + p.bottom());
}

// Keeps layouts from squeezing the button below its full name.
QSize NameButton::minimumSizeHint() const { return sizeHint(); }

void NameButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont font = this->font();
    font.setUnderline(underMouse() || isDown());
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::ButtonText));
    const QRect textRect = rect().marginsRemoved(padding());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_name, Qt::ElideRight, textRect.width()));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void NameButton::keyPressEvent(QKeyEvent *event)
{
    // Other keys, Space among them, keep the base class's handling.
    if (!clickOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

} // namespace ktl
