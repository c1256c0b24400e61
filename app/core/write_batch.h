// The write that is under way: the write calls that still await their answers, the units they
// went to that have not confirmed yet, the lines of their answers, and the answers that came
// before their call's own (a confirmation, or a disconnection, which counts as a failed one).
// A batch may hold several calls, one per unit or one for all units; when no call is outstanding
// and no unit is pending any more it announces the batch's result with finished(). The controller
// drives it and announces its changes once a step is complete.
#pragma once

#include "change_notifier.h"
#include "ktl_event.h"
#include "write_batch_result.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ktl {

class WriteBatch : public ChangeNotifier {
    Q_OBJECT

public:
    // A unit a write call went to, with its name as it was when the call was made, and the new
    // name the call sent to it (none when the unit keeps its own).
    struct Target {
        std::string uuid;
        std::string name;
        std::optional<std::string> sentName;
    };
    // An answer that arrived before the answer of the write call that caused it.
    struct EarlyConfirmation {
        WriteFinishedEvent event;
        std::string name;
    };
    using IsConnected = std::function<bool(const std::string &uuid)>;

    explicit WriteBatch(QObject *parent = nullptr);

    // State.
    const std::set<std::string> &pendingWrites() const { return m_pendingWrites; }
    const std::vector<std::string> &results() const { return m_results; }
    bool batchOk() const { return m_batchOk; }
    // True from a write call until the library's answer to it; with several calls, until the
    // last one is answered.
    bool isCallOutstanding() const { return m_callsOutstanding > 0; }
    // The new name the current batch sent to this unit; its confirmation makes that name the
    // unit's own.
    std::optional<std::string> sentName(const std::string &uuid) const;

    // Changes; none announces.
    // A write call went out to these units. Every call of a batch is started before the first
    // is answered, or the batch could end in between.
    void callStarted(const std::vector<Target> &targets);
    // The call to these targets was answered or failed; hands back the answers kept for them.
    // Answers kept for the targets of other calls stay until those are answered.
    std::vector<EarlyConfirmation> endCall(const std::vector<Target> &targets);
    // Lines that open the batch's lines, before those of the units' answers.
    void addNotes(const std::vector<std::string> &notes);
    // The lines of units this batch could not write ("NAME: not connected"): the batch is not ok.
    void addNotWritten(const std::vector<std::string> &lines);
    // Opens the batch of an accepted call: the notes open its lines, the early answers of its
    // targets count at once, and targets gone meanwhile failed. Units that connected meanwhile
    // were not written and are not waited for.
    void open(const std::vector<Target> &targets, const std::vector<std::string> &notes,
              const std::vector<EarlyConfirmation> &early, const IsConnected &isConnected);
    // A call of a batch of several that was refused or failed: its unit's line ("NAME: reason"),
    // the batch is not ok, and the other calls go on.
    void callNotTaken(const Target &target, const std::string &reason);
    // A unit's answer: counts for the batch, or is kept while a call to the unit is outstanding.
    void confirm(const WriteFinishedEvent &event, const std::string &name);
    // A unit went away: fails its pending write, and is kept as a failed answer while a call to
    // it is outstanding (even if it connects again, the new connection knows nothing of this
    // write).
    void unitGone(const std::string &uuid, const std::string &name);

signals:
    void finished(const ktl::WriteBatchResult &result);
    // A unit confirmed the write, before finished() if it was the last one.
    void unitConfirmed(const std::string &uuid);

private:
    void keepEarly(const WriteFinishedEvent &event, const std::string &name);
    void record(const WriteFinishedEvent &event, const std::string &name);
    void finishIfDone();

    std::set<std::string> m_pendingWrites;
    std::vector<std::string> m_results;
    bool m_batchOk = true;
    int m_callsOutstanding = 0;
    // One entry per target of every outstanding call.
    std::multiset<std::string> m_callTargets;
    std::vector<EarlyConfirmation> m_earlyConfirmations;
    std::map<std::string, std::string> m_sentNames;
};

} // namespace ktl
