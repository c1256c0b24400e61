// Runs a refresh when any of the parts it watches announces a change, once per change however
// many of them announce it: a step that changes several parts announces each of them after all
// its changes are made, so the first announcement already shows the whole step and the rest
// find nothing new.
#pragma once

#include "change_notifier.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace ktl {

class RefreshGate : public QObject {
    Q_OBJECT

public:
    // The refresh runs in the owner's thread and ends with it; the parts must outlive the owner.
    RefreshGate(std::initializer_list<const ChangeNotifier *> parts, std::function<void()> refresh,
                QObject *owner);

private:
    // Takes the parts' current state as seen.
    void markSeen();
    void onChanged();

    std::vector<const ChangeNotifier *> m_parts;
    std::vector<std::uint64_t> m_seen;
    std::function<void()> m_refresh;
};

} // namespace ktl
