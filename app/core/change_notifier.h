// The base of the controller's parts: a change counter and the changed() signal. A part counts
// each change as it is made and announces it once the step that made it is complete, so that a
// listener of several parts, woken by the first of them, already sees the whole step.
#pragma once

#include <QObject>

#include <cstdint>

namespace ktl {

class ChangeNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Rises with every change, announced or not yet.
    std::uint64_t revision() const { return m_revision; }
    // Emits changed() when something changed since the last announcement.
    void announce();

signals:
    void changed();

protected:
    void touch() { ++m_revision; }

private:
    std::uint64_t m_revision = 0;
    std::uint64_t m_announced = 0;
};

} // namespace ktl
