// The running application: the unit roster, the settings editor, the write batch and the
// frequency model, and the flows that need more than one of them: the connection to the device
// library, its events, the selection, "Read KTL" and "Write KTL". Each part announces its own
// changes; a flow that changes several announces each once the flow's step is complete.
#pragma once

#include "channel_notes.h"
#include "device_library.h"
#include "frequency_model.h"
#include "ktl_event.h"
#include "rig_write_item.h"
#include "settings_editor.h"
#include "unit_roster.h"
#include "when_finished.h"
#include "write_batch.h"

#include <QFuture>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ktl {

// Failures: every failed library call is written once to standard error by the controller
// ("KTL: ... failed: ..."); a returned future then fails with the same error, so callers only
// stop and never report it again. A call the library drops unanswered fails with
// std::runtime_error. Nothing here throws into the event stream or ends the process.
class AppController : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<qint64()>; // microseconds

    // A unit's settings that become known this soon after start are adopted automatically.
    static constexpr qint64 kAutoLoadWindowUs = 10'000'000;

    static qint64 monotonicMicroseconds();

    // Fetches the feature flags and the factory defaults; throws BridgeError when either fails.
    explicit AppController(DeviceLibrary &library, Clock clock = monotonicMicroseconds,
                           QObject *parent = nullptr);

    // Start-up's connection step: restarts the auto-load window, starts the library, subscribes
    // to its events, lists the units, selects and announces. Fails when start or listUnits fails.
    QFuture<void> connectToLibrary(bool simulate);

    // The parts. They live as long as the controller.
    const UnitRoster &roster() const { return m_roster; }
    SettingsEditor &editor() { return m_editor; }
    const SettingsEditor &editor() const { return m_editor; }
    const WriteBatch &batch() const { return m_batch; }
    // What is on the air: every unit's carriers, the rules, the spares and the check's report.
    FrequencyModel &frequencies() { return m_frequencies; }
    const FrequencyModel &frequencies() const { return m_frequencies; }

    // The option lists of the choice settings, asked of the library anew on every call (a quick
    // synchronous call); throws BridgeError when it fails.
    SettingOptions settingOptions() const { return m_library.settingOptions(); }
    // Library calls whose answers the controller still awaits. An answer that arrives after the
    // controller is gone ends a Debug build of Qt, so whoever destroys it waits for zero first.
    int callsInFlight() const { return m_callsInFlight; }

    // Queries over several parts.
    // The selected unit's name as the editor shows it: the rename, else the unit's own.
    std::string effectiveName() const;
    bool hasUnwrittenChanges() const;
    // Whether "Read KTL" would discard something: a change since the last load (typed, recalled,
    // imported, a rename) that the selected unit does not hold.
    bool hasEditsSinceLoad() const;
    // What the editor works on: "Working copy of Stage Left" when it came from the selected unit,
    // else "Working copy from Stage Left, compared with Stage Right" (or "from the factory
    // defaults", "compared with all 3 units"). Empty while the selected unit's settings are not
    // known.
    std::string workingCopyText() const;
    // The unit "Read KTL" loads (the selected one, under all units the first read one) when the
    // working copy came from elsewhere; none when it came from that unit or none is read.
    std::optional<std::string> otherUnitToLoad() const;
    ChannelNotes channelNotes() const;

    // Commands; each announces what it changed.
    // A key the connection panel would not offer (a uuid not connected, or "*" with fewer than
    // two units) is ignored, so the selection rules always hold. A new selection drops the
    // rename.
    void selectUnit(const std::string &key);
    // A name equal to the selected unit's own is no rename.
    void setName(const std::string &name);
    // Loads the selected unit's known settings and asks a single unit to read them again; a
    // failure of that request is only reported.
    void readFromUnit();
    // Empty when a batch has started; otherwise the lines saying why nothing was sent. Fails
    // (after reporting) when the library call fails; nothing is then pending.
    QFuture<std::vector<std::string>> write();
    // The lines of write()'s first checks (nothing connected, a write still waiting, fields to
    // fix); empty when they pass.
    std::vector<std::string> writeCheckLines() const;
    // Writes each item's settings and name to its unit, one call per unit, in one batch: a
    // unit not connected, an item whose fields are not valid, and a call refused or failed are
    // their unit's line ("NAME: refused: …") and do not stop the others. Ends with the lines
    // saying why nothing was sent, at once; otherwise empty once every call is answered, and the
    // batch's finished() carries every unit's line. notWritten: lines of units the caller left
    // out ("Stage 3: not connected"), which open the batch's failures.
    QFuture<std::vector<std::string>> writeRig(std::vector<RigWriteItem> items,
                                               std::vector<std::string> notWritten = {});
    // The lines of the items writeRig would not send (not connected, listed twice, values the
    // checks refuse), as a review shows them before the write.
    std::vector<std::string> rigWriteRefusals(const std::vector<RigWriteItem> &items) const;

    // The device event stream's listener: applies the event, then refreshes, reconciles and
    // announces. Never throws; a failure is reported and later events go on.
    void handleEvent(const KtlEvent &event);
    // Replaces the units with the library's list when it arrives, unless a newer list is already
    // applied. Fails with the call's error without reporting it; callers report.
    QFuture<void> refreshUnits();
    // Restores the selection rules and performs the automatic first load. Does not announce.
    void reconcileSelection();

private:
    // What construction asks of the library first: the feature flags, then the factory defaults.
    struct Defaults {
        bool showRfMode = false;
        UnitSettings settings;
    };
    static Defaults fetchDefaults(DeviceLibrary &library);
    AppController(DeviceLibrary &library, Clock clock, Defaults defaults, QObject *parent);

    void announce();
    // The unit as the working copy's source, named as the window names it now.
    SettingsEditor::LoadedFrom loadedFrom(const UnitInfo &unit) const;
    void applyEventStep(const KtlEvent &event);
    void onDisconnected(const DisconnectedEvent &event);
    void onUnitConfirmed(const std::string &uuid);
    void adoptSentName(const std::string &uuid);
    void settleAfterRefresh(const std::string &what);
    void subscribe();
    void runGuarded(const std::string &what, const std::function<void()> &step);
    // whenFinished with this controller as the context, counted in callsInFlight.
    template <typename T, typename Done, typename Failed>
    void await(QFuture<T> call, Done onDone, Failed onFailed);

    // Write flow (write_flow.cpp).
    std::vector<WriteBatch::Target> writeTargets() const;
    QFuture<std::vector<std::string>> writeToAllUnits(std::vector<std::string> notes);
    QFuture<std::vector<std::string>> writeToSelectedUnit(std::vector<std::string> notes);
    // Sends one write call; an empty refusal starts the batch, anything else becomes the lines.
    template <typename Call, typename RefusalLines>
    QFuture<std::vector<std::string>> sendWrite(std::vector<WriteBatch::Target> targets,
                                                std::vector<std::string> notes, Call call,
                                                RefusalLines refusalLinesOf);
    void failWrite(const std::vector<WriteBatch::Target> &targets, std::exception_ptr error);
    WriteBatch::IsConnected isConnectedNow() const;
    // The checks that stop every write: nothing connected, a write still waiting.
    std::vector<std::string> busyCheckLines() const;

    // Rig write (rig_write_flow.cpp).
    struct RigCall;
    struct RigCalls;
    RigCalls rigCalls(const std::vector<RigWriteItem> &items) const;
    void sendRigCall(const RigCall &call, const std::function<void()> &answered);
    void followRigWrite(std::uint64_t listNumber);

    DeviceLibrary &m_library;
    Clock m_clock;
    UnitRoster m_roster;
    SettingsEditor m_editor;
    WriteBatch m_batch;
    // After the roster and the editor, which it follows: it hears of their changes before any
    // view does.
    FrequencyModel m_frequencies{m_roster, m_editor};
    int m_callsInFlight = 0;
    std::uint64_t m_listsAsked = 0;
    std::shared_ptr<KtlEventStream> m_events;
    // The edited unit of a rig write while its working copy held nothing unwritten: once the
    // unit has confirmed and a list asked for after that is in, the working copy takes what the
    // unit holds now, as it would after writing it, unless it was edited meanwhile.
    struct RigFollow {
        std::string uuid;
        WorkingSettings working; // as the rig write found it
        std::optional<std::uint64_t> confirmedAfterList;
    };
    std::optional<RigFollow> m_rigFollow;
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
