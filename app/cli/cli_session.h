// One run of the command line: starts the device library as the window does, waits for the
// units, and carries out the request through the same controller, checks and texts as the
// window. Everything runs on the calling thread's event loop; waits end at the request's
// timeout or at Ctrl-C.
#pragma once

#include "cli_request.h"
#include "preset_values.h"
#include "rig_file.h"
#include "shared_carriers.h"
#include "unit_info.h"
#include "write_batch_result.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ktl {

class AppController;
class Bridge;
class BridgeDeviceLibrary;
class PresetStore;
struct ReviewOutput;
struct RigSpareAir;
struct RigWriteSelection;
struct SpectrumScene;

// How the command line ends.
enum ExitCode : int {
    kExitDone = 0,
    kExitFailed = 1, // refused, failed, or not confirmed in time
    kExitUsage = 2,
    kExitNoLibrary = 3,
};

class CliSession : public QObject {
    Q_OBJECT

public:
    CliSession(Bridge &bridge, CliRequest request, std::ostream &out, std::ostream &err,
               QObject *parent = nullptr);
    ~CliSession() override;

    // Carries out the request and gives the exit code; never throws.
    int run();

    // A list whose units are all read and that has not changed for this long is complete.
    static constexpr int kStableMs = 1000;

private:
    enum class WaitEnd { Done, TimedOut, Interrupted };

    int carryOut();
    WaitEnd waitUntil(const std::function<bool()> &done);
    // Ends the command stopped by Ctrl-C or SIGTERM, with the signal's exit code.
    [[noreturn]] void stopped(const std::string &stoppedWhile);
    void startLibrary();
    // Why the unit list is not complete yet; empty once it is.
    std::string unsettledReason() const;
    [[noreturn]] void unsettledAtTimeout(const std::string &reason);
    // The units once the list is complete, numbered as the units command shows them. A list
    // that is not complete within the timeout ends the command with exit 1; without
    // needSettings, a list of units not all read is given as it stands and m_unsettled says why.
    // enough, when given, ends the wait early: what the command needs is known before the rest
    // of the list has come.
    std::vector<const UnitInfo *> settledUnits(bool needSettings,
                                               const std::function<bool()> &enough = {});
    // The connected units once every entry's unit is found by serial number or uuid with its
    // settings read, or else once the list has settled (an entry without its unit may still be
    // on its way).
    std::vector<const UnitInfo *> rigUnits(const std::vector<RigEntry> &entries);
    const UnitInfo &namedUnit();
    std::unique_ptr<PresetStore> loadPresets();
    PresetValues presetValues(const std::string &name, const PresetStore &store);
    PresetValues fileValues();

    int listUnits();
    int readUnit();
    int writeUnits();
    void prepareWorkingCopy(bool allUnits);
    int showChanges();
    // targets: uuid and name as the write was sent.
    // Sends a write (send starts it), waits for its answer and then for every confirmation.
    // notWritten: lines of units the write left out, which fail the command.
    int sendAndAwait(const std::function<QFuture<std::vector<std::string>>()> &send,
                     const std::vector<std::pair<std::string, std::string>> &targets,
                     const std::vector<std::string> &notWritten = {});
    int awaitBatch(const std::vector<std::pair<std::string, std::string>> &targets,
                   const std::vector<std::string> &notWritten = {});
    int listPresets();
    int showPreset();
    int exportPresets();
    int importPresets();
    // Ends the command with 2 when a file to be written is no place for it (the presets file,
    // no regular file, a link that is not followed), and with 1 when the system cannot look at
    // its path, before anything waits or is written.
    void refuseSaveTarget(const QString &path);

    // The request's rig file; one that is not a rig file, or lists no unit, ends the command
    // with 1.
    RigFile requestedRig(bool rfModeShown);
    // Ends the command with 2 when some entry of the rig cannot be used, after naming each.
    void refuseUnusableEntries(const RigFile &rig, const char *nothingDone);
    // Every connected unit as a rig file keeps it, once the unit list is complete; none
    // connected ends the command with 1.
    std::vector<RigEntry> connectedRigEntries();
    int saveRig();
    int verifyRig();
    int writeRigUnits();
    // The dry run of a rig write: its review, what it leaves, and the end the write would have.
    int showRigWrite(const ReviewOutput &output, const RigWriteSelection &selection,
                     const std::vector<std::string> &refused);
    int coordinateRigUnits();
    // The TV channels given joined with those the rig file keeps; channels of two tables end the
    // command with 2.
    TvExclusion rigTvJoined(const RigFile &rig) const;

    // What is checked: the lines of a file, or the enabled channels of the units.
    using Carriers = std::vector<TunedChannel>;
    // A file the command was given, read whole (see readOutsideFile). One that cannot be read,
    // is no regular file or is larger than most ends the command with 2; a read not done
    // within the timeout ends it with 1.
    QByteArray outsideFileBytes(const QString &path, std::size_t most, const std::string &what);
    Carriers fileCarriers(const QString &path);
    Carriers unitCarriers();
    // What is already on the air: the ranges never to use (the user's; the TV channels'; those
    // a scan keeps clear of), and other systems' frequencies. The scan's summary goes to standard
    // error, measured against band (without one, against the scan's own span).
    struct AirInputs {
        std::vector<FrequencyRange> excluded;
        std::vector<FrequencyRange> scanned;
        Carriers fixed;
        std::vector<ScanReading> readings; // the scan's, as read
        std::vector<TvChannel> tv = {};

        std::vector<FrequencyRange> ranges() const;
        std::vector<std::uint32_t> fixedKhz() const;
    };
    AirInputs airInputs(std::optional<FrequencyRange> band);
    int checkFrequencies();
    int findFrequencies();
    // The picture of the air the request asks for: the carriers of --file, of the units of
    // --rig (with the rig's spares) or of the connected units, checked under the request's
    // rules, with what is on the air and the request's band (--range, else the units' ranges).
    SpectrumScene requestedSpectrum();
    int plotFrequencies();
    // The spares of the connected units or of the request's rig file.
    int findRigSpares();
    // The air spares of entries are weighed against: their channels, the other systems and the
    // ranges of air beside excluded (a rig file's own). An entry that lacks what it takes ends
    // the command with 2.
    RigSpareAir spareAirOf(const std::vector<RigEntry> &entries, const AirInputs &air,
                           std::vector<FrequencyRange> excluded);
    // Names each of the spares that where (a file) keeps and that are no longer clean.
    void tellStaleSpares(const std::vector<std::uint32_t> &spares, const RigSpareAir &rig,
                         const std::string &where);

    void print(const nlohmann::ordered_json &document);
    void printText(const std::string &text);

    Bridge &m_bridge;
    CliRequest m_request;
    std::ostream &m_out;
    std::ostream &m_err;
    std::unique_ptr<BridgeDeviceLibrary> m_library;
    std::unique_ptr<AppController> m_controller;
    // The unit list as last seen, and since when it has been so.
    std::vector<UnitInfo> m_seenUnits;
    qint64 m_seenSinceMs = 0;
    qint64 m_connectedMs = 0;
    std::string m_unsettled;
    // The end of the write batch, and the units that confirmed it.
    std::optional<WriteBatchResult> m_batchResult;
    std::set<std::string> m_confirmed;
};

} // namespace ktl
