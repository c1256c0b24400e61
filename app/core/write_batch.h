// The write that is under way: whether a write call still awaits its answer, the units it went
// to that have not confirmed yet, the lines of their answers, and the answers that came before
// the call's own (a confirmation, or a disconnection, which counts as a failed one). When no unit
// is pending any more it announces the batch's result with finished(). The controller drives it
// and announces its changes once a step is complete.
#pragma once

#include "change_notifier.h"
#include "ktl_event.h"
#include "write_batch_result.h"

#include <functional>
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
    // True from a write call until the library's answer to it.
    bool isCallOutstanding() const { return m_callOutstanding; }
    // The new name the current batch sent to its unit; its confirmation makes that name the
    // unit's own.
    const std::optional<std::string> &sentName() const { return m_sentName; }

    // Changes; none announces.
    void callStarted();
    // The call was answered or failed; hands back the answers kept for it.
    std::vector<EarlyConfirmation> endCall();
    // Opens the batch of an accepted call: the notes open its lines, the early answers of its
    // targets count at once, and targets gone meanwhile failed. Units that connected meanwhile
    // were not written and are not waited for.
    void open(const std::vector<Target> &targets, const std::vector<std::string> &notes,
              const std::vector<EarlyConfirmation> &early, const IsConnected &isConnected);
    // A unit's answer: counts for the batch, or is kept while a call is outstanding.
    void confirm(const WriteFinishedEvent &event, const std::string &name);
    // A unit went away: fails its pending write, and is kept as a failed answer while a call is
    // outstanding (even if it connects again, the new connection knows nothing of this write).
    void unitGone(const std::string &uuid, const std::string &name);

signals:
    void finished(const ktl::WriteBatchResult &result);
    // A unit confirmed the write, before finished() if it was the last one.
    void unitConfirmed(const std::string &uuid);

private:
    void record(const WriteFinishedEvent &event, const std::string &name);
    void finishIfDone();

    std::set<std::string> m_pendingWrites;
    std::vector<std::string> m_results;
    bool m_batchOk = true;
    bool m_callOutstanding = false;
    std::vector<EarlyConfirmation> m_earlyConfirmations;
    std::optional<std::string> m_sentName;
};

} // namespace ktl
