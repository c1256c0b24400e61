/*
 * Passes events on as signals until the first fail() or close() sets the ended flag, after which
 * further input is ignored.
 */
#include "ktl_event_stream.h"

namespace ktl {

void KtlEventStream::deliver(const KtlEvent &e)
{
    if (!m_ended)
        emit event(e);
}

void KtlEventStream::fail(const BridgeError &error)
{
    if (m_ended)
        return;
    // Set before the signals, so a slot that calls back into the stream finds it ended.
    m_ended = true;
    emit failed(error);
    emit ended();
}

void KtlEventStream::close()
{
    if (m_ended)
        return;
    m_ended = true;
    emit ended();
}

} // namespace ktl
