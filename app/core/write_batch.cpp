#include "write_batch.h"

#include "flow_texts.h"

#include <algorithm>
#include <utility>

namespace ktl {

WriteBatch::WriteBatch(QObject *parent) : ChangeNotifier(parent) {}

void WriteBatch::callStarted()
{
    m_callOutstanding = true;
    touch();
}

std::vector<WriteBatch::EarlyConfirmation> WriteBatch::endCall()
{
    m_callOutstanding = false;
    touch();
    return std::exchange(m_earlyConfirmations, {});
}

void WriteBatch::open(const std::vector<Target> &targets, const std::vector<std::string> &notes,
                      const std::vector<EarlyConfirmation> &early, const IsConnected &isConnected)
{
    auto isTarget = [&](const std::string &uuid) {
        return std::any_of(targets.begin(), targets.end(),
                           [&](const Target &t) { return t.uuid == uuid; });
    };
    // The channel notes open the batch's lines; the units follow in the order they answered.
    m_results.insert(m_results.end(), notes.begin(), notes.end());
    m_sentName.reset();
    for (const Target &target : targets)
        if (target.sentName)
            m_sentName = target.sentName;
    touch();
    std::set<std::string> answered;
    for (const EarlyConfirmation &e : early)
        if (isTarget(e.event.uuid) && answered.insert(e.event.uuid).second)
            record(e.event, e.name);
    for (const Target &target : targets) {
        if (answered.count(target.uuid))
            continue;
        if (isConnected(target.uuid)) {
            m_pendingWrites.insert(target.uuid);
        } else {
            // Gone before the call was answered: no confirmation can come any more.
            m_results.push_back(target.name + ": " + kDisconnectedBeforeConfirmed);
            m_batchOk = false;
        }
    }
    finishIfDone();
}

void WriteBatch::confirm(const WriteFinishedEvent &event, const std::string &name)
{
    if (m_pendingWrites.erase(event.uuid) == 1) {
        touch();
        record(event, name);
        finishIfDone();
    } else if (m_callOutstanding) {
        // Kept until the call's answer says whether this unit was written, or the unit would be
        // waited for forever.
        m_earlyConfirmations.push_back({event, name});
        touch();
    }
}

void WriteBatch::unitGone(const std::string &uuid, const std::string &name)
{
    if (m_callOutstanding) {
        m_earlyConfirmations.push_back(
            {WriteFinishedEvent{uuid, false, kDisconnectedBeforeConfirmed}, name});
        touch();
    }
    if (m_pendingWrites.erase(uuid) == 0)
        return;
    touch();
    m_results.push_back(name + ": " + kDisconnectedBeforeConfirmed);
    m_batchOk = false;
    finishIfDone();
}

void WriteBatch::record(const WriteFinishedEvent &event, const std::string &name)
{
    m_results.push_back(name + ": " + (event.ok ? kSavedAndConfirmed : event.message));
    if (!event.ok)
        m_batchOk = false;
    else
        emit unitConfirmed(event.uuid);
}

void WriteBatch::finishIfDone()
{
    if (!m_pendingWrites.empty())
        return;
    WriteBatchResult result{std::exchange(m_results, {}), m_batchOk};
    m_batchOk = true;
    emit finished(result);
}

} // namespace ktl
