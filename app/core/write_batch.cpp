/*
 * Follows a write from its calls to its result with two tallies, the calls not yet answered and
 * the units not yet confirmed, and emits finished() once both are empty. An answer settles its
 * unit's pending entry or, while a call to that unit is still out, waits in a list that endCall()
 * hands back for open() to count. An accepted call goes through callStarted(), endCall() and
 * open() in this order; opening first would keep the call counted and hold back the result.
 */
#include "write_batch.h"

#include "flow_texts.h"

#include <algorithm>
#include <utility>

namespace ktl {

WriteBatch::WriteBatch(QObject *parent) : ChangeNotifier(parent) {}

// Knows the names of the running batch only: finishIfDone() clears them before it emits
// finished(), so a listener that needs one has to ask no later than unitConfirmed().
std::optional<std::string> WriteBatch::sentName(const std::string &uuid) const
{
    const auto found = m_sentNames.find(uuid);
    return found == m_sentNames.end() ? std::nullopt : std::optional(found->second);
}

void WriteBatch::callStarted(const std::vector<Target> &targets)
{
    ++m_callsOutstanding;
    for (const Target &target : targets)
        m_callTargets.insert(target.uuid);
    touch();
}

std::vector<WriteBatch::EarlyConfirmation> WriteBatch::endCall(const std::vector<Target> &targets)
{
    m_callsOutstanding = std::max(0, m_callsOutstanding - 1);
    // Erases by iterator to drop one entry per target; erasing by uuid would also drop the entry
    // of another outstanding call to the same unit.
    for (const Target &target : targets)
        if (const auto found = m_callTargets.find(target.uuid); found != m_callTargets.end())
            m_callTargets.erase(found);
    touch();
    // The answers of units that no outstanding call went to are this call's, or nobody's.
    std::vector<EarlyConfirmation> handedBack;
    std::erase_if(m_earlyConfirmations, [&](EarlyConfirmation &e) {
        if (m_callTargets.count(e.event.uuid) > 0)
            return false;
        handedBack.push_back(std::move(e));
        return true;
    });
    return handedBack;
}

void WriteBatch::addNotes(const std::vector<std::string> &notes)
{
    m_results.insert(m_results.end(), notes.begin(), notes.end());
    touch();
}

void WriteBatch::addNotWritten(const std::vector<std::string> &lines)
{
    addNotes(lines);
    if (!lines.empty())
        m_batchOk = false;
}

void WriteBatch::open(const std::vector<Target> &targets, const std::vector<std::string> &notes,
                      const std::vector<EarlyConfirmation> &early, const IsConnected &isConnected)
{
    auto isTarget = [&](const std::string &uuid) {
        return std::any_of(targets.begin(), targets.end(),
                           [&](const Target &t) { return t.uuid == uuid; });
    };
    // The channel notes open the batch's lines; the units follow in the order they answered.
    addNotes(notes);
    for (const Target &target : targets) {
        if (target.sentName)
            m_sentNames[target.uuid] = *target.sentName;
        else
            m_sentNames.erase(target.uuid);
    }
    std::set<std::string> answered;
    // The first answer kept for a unit decides: a confirmation followed by a disconnection counts
    // as saved, and the second entry adds no line.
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

void WriteBatch::callNotTaken(const Target &target, const std::string &reason)
{
    m_results.push_back(target.name + ": " + reason);
    m_batchOk = false;
    touch();
    finishIfDone();
}

void WriteBatch::confirm(const WriteFinishedEvent &event, const std::string &name)
{
    if (m_pendingWrites.erase(event.uuid) == 1) {
        touch();
        record(event, name);
        finishIfDone();
    } else {
        keepEarly(event, name);
    }
}

void WriteBatch::unitGone(const std::string &uuid, const std::string &name)
{
    // Comes before the pending check because a unit can be pending from one call while another
    // call to it is still out; the disconnection then fails both.
    keepEarly(WriteFinishedEvent{uuid, false, kDisconnectedBeforeConfirmed}, name);
    if (m_pendingWrites.erase(uuid) == 0)
        return;
    touch();
    m_results.push_back(name + ": " + kDisconnectedBeforeConfirmed);
    m_batchOk = false;
    finishIfDone();
}

void WriteBatch::keepEarly(const WriteFinishedEvent &event, const std::string &name)
{
    // Kept until the call's answer says whether this unit was written, or the unit would be
    // waited for forever.
    if (m_callTargets.count(event.uuid) == 0)
        return;
    m_earlyConfirmations.push_back({event, name});
    touch();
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
    if (!m_pendingWrites.empty() || m_callsOutstanding > 0)
        return;
    // Takes the lines out and resets the state before emitting, so a slot that starts the next
    // batch from finished() finds it empty and its changes are not wiped afterwards.
    WriteBatchResult result{std::exchange(m_results, {}), m_batchOk};
    m_batchOk = true;
    m_sentNames.clear();
    emit finished(result);
}

} // namespace ktl
