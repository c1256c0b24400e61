/*
 * Fills lines of widgets from left to right, with one routine, arrange, behind both measuring and
 * placing, so the height promised for a width is the height then used. Qt asks heightForWidth
 * first and later calls setGeometry, which runs the same walk with placing turned on. Items belong
 * to the layout from addItem until takeAt hands them out. Items that report themselves empty, such
 * as hidden widgets, are skipped in the size sums as well as in the walk.
 */
#include "flow_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace ktl {

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_horizontalSpacing(horizontalSpacing), m_verticalSpacing(verticalSpacing)
{
}

FlowLayout::~FlowLayout()
{
    // takeAt gives null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

int FlowLayout::count() const { return static_cast<int>(m_items.size()); }

QLayoutItem *FlowLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// The widest and the tallest minimum, since an item can have a line to itself: 80x20 and 50x30
// give 80x30 plus margins. The height of the wrapped lines comes from heightForWidth instead.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    int visible = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++visible;
    }
    if (visible > 1)
        width += (visible - 1) * horizontalSpacing();
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(),
                 height + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::horizontalSpacing() const
{
    return m_horizontalSpacing >= 0 ? m_horizontalSpacing
                                    : styleSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return m_verticalSpacing >= 0 ? m_verticalSpacing
                                  : styleSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayout::styleSpacing(QStyle::PixelMetric metric) const
{
    const QWidget *owner = parentWidget();
    if (!owner)
        return 0;
    return owner->style()->pixelMetric(metric, nullptr, owner);
}

int FlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    bool lineEmpty = true;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // QRect::right() is the last pixel inside, hence the + 1: in an area 100 wide from 0, an
        // item of 40 at x 60 ends at 100 and stays, one of 41 wraps. lineEmpty keeps an oversized
        // first item from leaving a blank line above it.
        if (!lineEmpty && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + verticalSpacing();
            lineHeight = 0;
        }
        if (place)
            item->setGeometry(
                QRect(QPoint(x, y), QSize(std::min(hint.width(), area.width()), hint.height())));
        x += hint.width() + horizontalSpacing();
        lineHeight = std::max(lineHeight, hint.height());
        lineEmpty = false;
    }
    const QMargins margins = contentsMargins();
    // y already holds the top margin, so the bottom one is added here. With margins of 9, spacing
    // 6 and two lines of 20: y is 35, and 35 + 20 + 9 gives 64.
    return y + lineHeight - rect.y() + margins.bottom();
}

} // namespace ktl
