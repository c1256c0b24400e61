/*
 * Presents the spectrum view to assistive technology as a chart with a child object for each
 * carrier. Qt calls the installed factory for a view, and the chart then creates carrier
 * interfaces on demand and keeps their ids. A carrier interface stores only the view and an index
 * and asks the view for everything else at each call, so it follows scene changes without being
 * updated. An index the view no longer has makes its interface invalid, not deleted.
 */
#include "spectrum_accessible.h"

#include "spectrum_view.h"

#include <QWidget>
#include <QWindow>

namespace ktl {

namespace {

QAccessibleInterface *makeInterface(const QString &key, QObject *object)
{
    // Qt passes the class name from the meta-object, namespace included. Returning null for other
    // classes leaves them to other factories.
    if (key == QLatin1String("ktl::SpectrumView"))
        if (auto *view = qobject_cast<SpectrumView *>(object))
            return new SpectrumAccessible(view);
    return nullptr;
}

} // namespace

SpectrumAccessible::SpectrumAccessible(SpectrumView *view)
    : QAccessibleWidget(view, QAccessible::Chart)
{
}

SpectrumAccessible::~SpectrumAccessible()
{
    // The carrier interfaces have no QObject whose destruction would make Qt drop them, so they
    // are removed from its registry here, which also deletes them.
    for (const QAccessible::Id id : m_children)
        QAccessible::deleteAccessibleInterface(id);
}

void SpectrumAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    (void)installed;
}

SpectrumView *SpectrumAccessible::view() const { return static_cast<SpectrumView *>(widget()); }

QString SpectrumAccessible::text(QAccessible::Text type) const
{
    // A description set on the widget itself wins over the computed summary.
    if (type == QAccessible::Description && widget()->accessibleDescription().isEmpty())
        return view()->summaryText();
    return QAccessibleWidget::text(type);
}

int SpectrumAccessible::childCount() const { return static_cast<int>(view()->carrierCount()); }

QAccessibleInterface *SpectrumAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    const auto at = static_cast<std::size_t>(index);
    // Fills every place up to the requested one, so that position in m_children equals carrier
    // index: asking for child 3 first creates 0 to 3. When the carriers drop from 5 to 3, entries
    // 3 and 4 stay registered but the check above withholds them, and they serve again if the
    // count grows.
    while (m_children.size() <= at)
        m_children.push_back(QAccessible::registerAccessibleInterface(
            new SpectrumCarrierAccessible(view(), m_children.size())));
    return QAccessible::accessibleInterface(m_children[at]);
}

int SpectrumAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *carrier = dynamic_cast<const SpectrumCarrierAccessible *>(child);
    // The parent comparison turns away carriers of another view, and isValid() those whose index
    // is past the current count.
    if (!carrier || carrier->parent() != this || !carrier->isValid())
        return -1;
    return static_cast<int>(carrier->index());
}

QAccessibleInterface *SpectrumAccessible::childAt(int x, int y) const
{
    const QPoint point = widget()->mapFromGlobal(QPoint(x, y));
    // The first match wins where rectangles overlap; a carrier with an empty rectangle contains no
    // point and is passed over.
    for (int i = 0; i < childCount(); ++i)
        if (view()->carrierRect(static_cast<std::size_t>(i)).contains(point))
            return child(i);
    return nullptr;
}

QAccessibleInterface *SpectrumAccessible::focusChild() const
{
    if (!widget()->hasFocus())
        return nullptr;
    if (const std::optional<std::size_t> current = view()->currentCarrier())
        return child(static_cast<int>(*current));
    return nullptr;
}

SpectrumCarrierAccessible::SpectrumCarrierAccessible(SpectrumView *view, std::size_t index)
    : m_view(view), m_index(index)
{
}

bool SpectrumCarrierAccessible::isValid() const
{
    // The QPointer turns null when the view is destroyed, so it is tested before the count is
    // read.
    return m_view && m_index < m_view->carrierCount();
}

QWindow *SpectrumCarrierAccessible::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *SpectrumCarrierAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString SpectrumCarrierAccessible::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    if (type == QAccessible::Name)
        return m_view->carrierName(m_index);
    if (type == QAccessible::Description)
        return m_view->carrierConflicts(m_index);
    return {};
}

QRect SpectrumCarrierAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect local = m_view->carrierRect(m_index);
    // Returned before mapping, as an undrawn carrier would otherwise report a screen position.
    if (local.isEmpty())
        return {};
    return QRect(m_view->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State SpectrumCarrierAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.selectable = true;
    // With no current carrier the optional is empty and equals no index. The current carrier stays
    // selected when the view loses the keyboard focus, but is no longer focused.
    const bool current = m_view->currentCarrier() == m_index;
    state.focused = current && m_view->hasFocus();
    state.selected = current;
    // Out of the zoomed window: there, but not drawn.
    state.offscreen = m_view->carrierRect(m_index).isEmpty();
    state.invisible = !m_view->isVisible();
    return state;
}

} // namespace ktl
