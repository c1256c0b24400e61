// The one object that holds the running application's state: the connected units, the selection,
// the working settings with their edit state, the open problems and the current write batch. It
// applies every device event, offers the queries and commands the screens use, and emits
// changed() after every change.
#pragma once

#include "channel_notes.h"
#include "device_library.h"
#include "ktl_event.h"
#include "unit_info.h"
#include "unit_settings.h"
#include "when_finished.h"
#include "working_settings.h"
#include "write_batch_result.h"

#include <QFuture>
#include <QObject>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ktl {

// The selection key that stands for all connected units.
inline constexpr const char kAllUnitsKey[] = "*";

// Failures: every failed library call is written once to standard error by the controller
// ("KTL: ... failed: ..."); a returned future then fails with the same error, so callers only
// stop and never report it again. A call the library drops unanswered fails with
// std::runtime_error. Nothing here throws into the event stream or ends the process.
class AppController : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<qint64()>;                                // microseconds
    using FieldErrors = std::vector<std::pair<std::string, std::string>>; // label → message

    // A unit's settings that become known this soon after start are adopted automatically.
    static constexpr qint64 kAutoLoadWindowUs = 10'000'000;

    static qint64 monotonicMicroseconds();

    // Fetches the feature flags and the factory defaults; throws BridgeError when either fails.
    explicit AppController(DeviceLibrary &library, Clock clock = monotonicMicroseconds,
                           QObject *parent = nullptr);

    // Start-up's connection step: restarts the auto-load window, starts the library, subscribes
    // to its events, lists the units, selects and notifies. Fails when start or listUnits fails.
    QFuture<void> connectToLibrary(bool simulate);

    // State. References and pointers stay valid until the controller next changes.
    bool showRfMode() const { return m_showRfMode; }
    const std::vector<UnitInfo> &units() const { return m_units; } // in the library's order
    const std::optional<std::string> &selectedKey() const { return m_selectedKey; }
    const WorkingSettings &working() const { return m_working; }
    const std::optional<std::string> &nameEdit() const { return m_nameEdit; }
    bool autoLoadPending() const { return m_autoLoadPending; }
    qint64 startedAt() const { return m_startedAt; }
    int generation() const { return m_generation; }
    const FieldErrors &fieldErrors() const { return m_fieldErrors; } // in insertion order
    const std::vector<std::string> &openProblems() const { return m_openProblems; }
    const std::set<std::string> &pendingWrites() const { return m_pendingWrites; }
    const std::vector<std::string> &writeResults() const { return m_writeResults; }
    bool writeBatchOk() const { return m_writeBatchOk; }
    const UnitSettings &factoryDefaults() const { return m_factoryDefaults; }
    // The option lists of the choice settings, asked of the library anew on every call (a quick
    // synchronous call); throws BridgeError when it fails.
    SettingOptions settingOptions() const { return m_library.settingOptions(); }
    // True from a write call until the library's answer to it; write() refuses meanwhile.
    bool isWriteCallOutstanding() const { return m_writeCallOutstanding; }
    // Library calls whose answers the controller still awaits. An answer that arrives after the
    // controller is gone ends a Debug build of Qt, so whoever destroys it waits for zero first.
    int callsInFlight() const { return m_callsInFlight; }

    // Queries.
    bool isAllUnits() const;
    const UnitInfo *unit(const std::string &uuid) const;
    std::vector<const UnitInfo *> sortedUnits() const; // by uuid, plain byte order
    const UnitInfo *selectedUnit() const;
    bool hasUnitSettings() const;
    // What every difference is shown against: the selected unit's settings, else the defaults.
    const UnitSettings &referenceSettings() const;
    std::vector<const UnitInfo *> targetUnits() const;
    std::uint32_t commonFrequencyMin() const;
    std::uint32_t commonFrequencyMax() const;
    std::optional<std::size_t> smallestChannelCount() const;
    std::string effectiveName() const;
    std::string displayName(const std::string &uuid) const;
    bool hasUnwrittenChanges() const;
    ChannelNotes channelNotes() const;

    // Commands; each notifies when it changed something, except where noted.
    // A key the connection panel would not offer (a uuid not connected, or "*" with fewer than
    // two units) is ignored, so the selection rules always hold.
    void selectUnit(const std::string &key);
    void setName(const std::string &name);
    void update(const std::function<void(WorkingSettings &)> &change);
    void setFieldError(const std::string &label, const std::optional<std::string> &message);
    // Does not notify; its callers do.
    void loadWorking(const UnitSettings &settings);
    // Runs a preset mapping on the working settings in place and returns the keys it could not
    // use; then treats the result like freshly loaded settings (editors rebuilt, errors gone).
    std::vector<std::string>
    applyPreset(const std::function<std::vector<std::string>(WorkingSettings &)> &apply);
    // Loads the selected unit's known settings and asks a single unit to read them again; a
    // failure of that request is only reported.
    void readFromUnit();
    // Empty when a batch has started; otherwise the lines saying why nothing was sent. Fails
    // (after reporting) when the library call fails; nothing is then pending.
    QFuture<std::vector<std::string>> write();

    // The device event stream's listener: applies the event, then refreshes, reconciles and
    // notifies. Never throws; a failure is reported and later events go on.
    void handleEvent(const KtlEvent &event);
    // Replaces units with the library's list when it arrives, unless a newer list is already
    // applied. Fails with the call's error without reporting it; callers report.
    QFuture<void> refreshUnits();
    // Restores the selection rules and performs the automatic first load. Does not notify.
    void reconcileSelection();
    // Announces the batch result when no unit is pending any more.
    void finishBatchIfDone();

signals:
    void changed();
    void writeBatchFinished(const ktl::WriteBatchResult &result);

private:
    // A unit a write call went to, with its name as it was when the call was made, and the new
    // name the call sent to it (none when the unit keeps its own).
    struct WriteTarget {
        std::string uuid;
        std::string name;
        std::optional<std::string> sentName;
    };
    // A confirmation that arrived before the answer of the write call that caused it; a
    // disconnection meanwhile counts as a failed one.
    struct EarlyConfirmation {
        WriteFinishedEvent event;
        std::string name;
    };

    void applyEventStep(const KtlEvent &event);
    void onDisconnected(const DisconnectedEvent &event);
    void onWriteFinished(const WriteFinishedEvent &event);
    void recordConfirmation(const WriteFinishedEvent &event, const std::string &name);
    void settleAfterRefresh(const std::string &what);
    void subscribe();
    void runGuarded(const std::string &what, const std::function<void()> &step);
    // whenFinished with this controller as the context, counted in callsInFlight.
    template <typename T, typename Done, typename Failed>
    void await(QFuture<T> call, Done onDone, Failed onFailed);

    // Write flow (write_flow.cpp).
    std::vector<WriteTarget> writeTargets() const;
    QFuture<std::vector<std::string>> writeToAllUnits(std::vector<std::string> notes);
    QFuture<std::vector<std::string>> writeToSelectedUnit(std::vector<std::string> notes);
    // Sends one write call; an empty refusal starts the batch, anything else becomes the lines.
    template <typename Call, typename RefusalLines>
    QFuture<std::vector<std::string>> sendWrite(std::vector<WriteTarget> targets,
                                                std::vector<std::string> notes, Call call,
                                                RefusalLines refusalLinesOf);
    void startBatch(const std::vector<WriteTarget> &targets, const std::vector<std::string> &notes);
    void failWrite(std::exception_ptr error);

    DeviceLibrary &m_library;
    Clock m_clock;
    bool m_showRfMode = false;
    UnitSettings m_factoryDefaults;
    std::vector<UnitInfo> m_units;
    std::optional<std::string> m_selectedKey;
    WorkingSettings m_working;
    std::optional<std::string> m_nameEdit;
    bool m_autoLoadPending = true;
    qint64 m_startedAt = 0;
    int m_generation = 0;
    FieldErrors m_fieldErrors;
    std::vector<std::string> m_openProblems;
    std::set<std::string> m_pendingWrites;
    std::vector<std::string> m_writeResults;
    bool m_writeBatchOk = true;

    int m_callsInFlight = 0;
    bool m_writeCallOutstanding = false;
    std::vector<EarlyConfirmation> m_earlyConfirmations;
    // The new name the current batch sent to its unit; its confirmation makes that name the
    // unit's own, but a name typed since is still the user's edit.
    std::optional<std::string> m_sentName;
    // Refreshes are numbered so that a late answer never replaces a newer list.
    std::uint64_t m_refreshesRequested = 0;
    std::uint64_t m_refreshApplied = 0;
    std::shared_ptr<KtlEventStream> m_events;
};

template <typename T, typename Done, typename Failed>
void AppController::await(QFuture<T> call, Done onDone, Failed onFailed)
{
    ++m_callsInFlight;
    whenFinished(
        std::move(call), this,
        // Whatever escapes a handler is reported here; Qt would keep it silently.
        [this, onDone](auto &&...value) mutable {
            --m_callsInFlight;
            runGuarded("handling a device library answer",
                       [&] { onDone(std::forward<decltype(value)>(value)...); });
        },
        [this, onFailed](std::exception_ptr error) mutable {
            --m_callsInFlight;
            runGuarded("handling a device library failure", [&] { onFailed(error); });
        });
}

} // namespace ktl
