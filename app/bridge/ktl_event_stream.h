// The device library's event stream as seen by the application: events one at a time in order of
// arrival, then at most one ending (an error or a normal close), after which nothing is delivered.
#pragma once

#include "bridge_error.h"
#include "ktl_event.h"

#include <QObject>

namespace ktl {

class KtlEventStream : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool isEnded() const { return m_ended; }

    // Feeding side: the bridge, or a fake device library in tests. Ignored once ended.
    void deliver(const KtlEvent &event);
    void fail(const BridgeError &error);
    void close();

signals:
    void event(const ktl::KtlEvent &event);
    void failed(const ktl::BridgeError &error); // ends the stream
    void ended();                               // after a close or a failure

private:
    bool m_ended = false;
};

} // namespace ktl
