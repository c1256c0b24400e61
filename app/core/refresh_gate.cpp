/*
 * Keeps the last seen revision of each part and calls the refresh only when an announcement brings
 * a different one.
 */
#include "refresh_gate.h"

#include <utility>

namespace ktl {

RefreshGate::RefreshGate(std::initializer_list<const ChangeNotifier *> parts,
                         std::function<void()> refresh, QObject *owner)
    : QObject(owner), m_parts(parts), m_seen(m_parts.size()), m_refresh(std::move(refresh))
{
    markSeen();
    for (const ChangeNotifier *part : m_parts)
        connect(part, &ChangeNotifier::changed, this, &RefreshGate::onChanged);
}

void RefreshGate::markSeen()
{
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        m_seen[i] = m_parts[i]->revision();
}

void RefreshGate::onChanged()
{
    bool news = false;
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        news = news || m_seen[i] != m_parts[i]->revision();
    if (!news)
        return;
    // Marked before the refresh runs, so a change made during it still counts as news instead of
    // being marked as seen afterwards.
    markSeen();
    m_refresh();
}

} // namespace ktl
