#include "change_notifier.h"

namespace ktl {

void ChangeNotifier::announce()
{
    if (m_announced == m_revision)
        return;
    // Counted as announced first: a listener that throws must not make the next step repeat it.
    m_announced = m_revision;
    emit changed();
}

} // namespace ktl
