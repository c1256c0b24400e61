#include "cli_session.h"

#include "app_controller.h"
#include "bridge.h"
#include "bridge_device_library.h"
#include "cli_interrupt.h"
#include "failure_report.h"
#include "field_checks.h"
#include "flow_texts.h"
#include "preset_document.h"
#include "preset_recall.h"
#include "preset_store.h"
#include "setting_assignment.h"
#include "settings_report.h"
#include "simulation_flag.h"
#include "start_failure_text.h"
#include "unit_choice.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QTimer>

#include <algorithm>
#include <ostream>
#include <set>

namespace ktl {

namespace {

// Ends the run with this exit code after its lines were written to standard error.
struct Exit {
    int code;
};

// The device library could not be started: the step and the failure, as the window says them.
struct StartFailure {
    std::string step;
    std::exception_ptr error;
};

constexpr int kPollMs = 10;

std::string joined(const std::vector<std::string> &texts, const char *separator)
{
    std::string text;
    for (const std::string &t : texts)
        text += (text.empty() ? "" : separator) + t;
    return text;
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

std::string seconds(int ms)
{
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s"
                          : QString::number(ms / 1000.0, 'f', 1).toStdString() + " s";
}

} // namespace

CliSession::CliSession(Bridge &bridge, CliRequest request, std::ostream &out, std::ostream &err,
                       QObject *parent)
    : QObject(parent), m_bridge(bridge), m_request(std::move(request)), m_out(out), m_err(err)
{
}

CliSession::~CliSession()
{
    // An answer that finds no controller ends the process; wait for the last ones briefly.
    if (m_controller) {
        const qint64 until = nowMs() + 2000;
        while (m_controller->callsInFlight() > 0 && nowMs() < until) {
            QEventLoop loop;
            QTimer::singleShot(kPollMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (m_controller->callsInFlight() > 0)
            (void)m_controller.release(); // kept for the answers that are still to come
    }
}

int CliSession::run()
{
    try {
        return carryOut();
    } catch (const Exit &exit) {
        return exit.code;
    } catch (const UsageError &e) {
        m_err << e.what() << "\n";
        return kExitUsage;
    } catch (const StartFailure &failure) {
        m_err << kStartFailureHeading << ".\n"
              << startFailureDetails(failure.step, failure.error, m_bridge.openDebugText()) << "\n";
        return kExitNoLibrary;
    } catch (...) {
        m_err << "Morvel KTL stopped: " << failureText(std::current_exception()) << "\n";
        return kExitFailed;
    }
}

int CliSession::carryOut()
{
    switch (m_request.command) {
    case CliCommand::Units:
        return listUnits();
    case CliCommand::Read:
        return readUnit();
    case CliCommand::Write:
        return writeUnits();
    case CliCommand::PresetsList:
        return listPresets();
    case CliCommand::PresetsShow:
        return showPreset();
    case CliCommand::PresetsExport:
        return exportPresets();
    case CliCommand::PresetsImport:
        return importPresets();
    }
    return kExitUsage;
}

// ---- Waiting ----

CliSession::WaitEnd CliSession::waitUntil(const std::function<bool()> &done)
{
    const qint64 deadline = nowMs() + m_request.timeoutMs;
    for (;;) {
        if (m_controller) {
            const std::vector<UnitInfo> &units = m_controller->roster().units();
            if (units != m_seenUnits) {
                m_seenUnits = units;
                m_seenSinceMs = nowMs();
            }
        }
        if (done())
            return WaitEnd::Done;
        if (interruptRequested())
            return WaitEnd::Interrupted;
        if (nowMs() >= deadline)
            return WaitEnd::TimedOut;
        QEventLoop loop;
        QTimer::singleShot(kPollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void CliSession::startLibrary()
{
    const auto stopped = [this](const std::string &what) {
        m_err << "Stopped while " << what << ".\n";
        throw Exit{kExitFailed};
    };
    std::string step = "opening and starting the device library";
    // A process starts its bridge once; later runs in it (tests) use it as it is.
    QFuture<void> started = m_bridge.isStarted() ? QtFuture::makeReadyFuture()
                                                 : startCall([this] { return m_bridge.start(); });
    WaitEnd end = waitUntil([&] { return started.isFinished(); });
    if (end == WaitEnd::Interrupted)
        stopped("starting the device library");
    if (end == WaitEnd::TimedOut)
        throw StartFailure{
            step, std::make_exception_ptr(std::runtime_error(
                      "the device library did not answer within " + seconds(m_request.timeoutMs)))};
    try {
        started.waitForFinished(); // rethrows the failure
    } catch (...) {
        throw StartFailure{step, std::current_exception()};
    }

    step = "asking the device library for its features and factory settings";
    try {
        m_library = std::make_unique<BridgeDeviceLibrary>(m_bridge);
        m_controller = std::make_unique<AppController>(*m_library);
    } catch (...) {
        throw StartFailure{step, std::current_exception()};
    }

    step = "connecting to the device library";
    QFuture<void> connected =
        m_controller->connectToLibrary(m_request.simulate || simulationFlag());
    end = waitUntil([&] { return connected.isFinished(); });
    if (end == WaitEnd::Interrupted)
        stopped(step);
    if (end == WaitEnd::TimedOut)
        throw StartFailure{
            step, std::make_exception_ptr(std::runtime_error(
                      "the device library did not answer within " + seconds(m_request.timeoutMs)))};
    try {
        connected.waitForFinished();
    } catch (...) {
        // The controller has reported it.
        throw StartFailure{step, std::current_exception()};
    }
    m_seenUnits = m_controller->roster().units();
    m_seenSinceMs = nowMs();
}

std::vector<const UnitInfo *> CliSession::settledUnits(bool needSettings)
{
    const UnitRoster &roster = m_controller->roster();
    const auto settled = [&] {
        if (nowMs() - m_seenSinceMs < kStableMs)
            return false;
        const std::vector<UnitInfo> &units = roster.units();
        return !needSettings || std::all_of(units.begin(), units.end(),
                                            [](const UnitInfo &u) { return u.settings; });
    };
    const WaitEnd end = waitUntil(settled);
    if (end == WaitEnd::Interrupted) {
        m_err << "Stopped while waiting for the units.\n";
        throw Exit{kExitFailed};
    }
    if (end == WaitEnd::TimedOut && needSettings) {
        std::vector<std::string> unread;
        for (const UnitInfo *u : roster.sortedUnits())
            if (!u->settings)
                unread.push_back(u->uuid);
        if (!unread.empty()) {
            m_err << "The settings of these units were not read within "
                  << seconds(m_request.timeoutMs) << ": " << joined(unread, ", ") << "\n";
            throw Exit{kExitFailed};
        }
    }
    // A list that keeps changing until the timeout is taken as it stands then.
    return roster.sortedUnits();
}

const UnitInfo &CliSession::namedUnit()
{
    const UnitRoster &roster = m_controller->roster();
    const std::string &text = m_request.unit;
    bool listSettled = false;
    const auto found = [&]() -> bool {
        listSettled = nowMs() - m_seenSinceMs >= kStableMs;
        const UnitInfo *u = chooseUnit(roster.sortedUnits(), text);
        // A unit named by its name or serial is found only once its settings are known, so
        // the list must settle before a miss counts.
        return (u && u->settings && listSettled) || (!u && listSettled);
    };
    const WaitEnd end = waitUntil(found);
    if (end == WaitEnd::Interrupted) {
        m_err << "Stopped while waiting for " << text << ".\n";
        throw Exit{kExitFailed};
    }
    const UnitInfo *u = chooseUnit(roster.sortedUnits(), text);
    if (!u) {
        const std::size_t count = roster.units().size();
        throw UsageError("No connected unit is \"" + text + "\" (" +
                         (count == 0 ? std::string("no KTL connected")
                                     : std::to_string(count) + " connected; see units") +
                         ").");
    }
    if (!u->settings) {
        m_err << roster.displayName(u->uuid) << ": its settings were not read within "
              << seconds(m_request.timeoutMs) << ".\n";
        throw Exit{kExitFailed};
    }
    return *u;
}

// ---- Output ----

void CliSession::print(const nlohmann::ordered_json &document)
{
    m_out << document.dump(2) << "\n";
    m_out.flush();
}

void CliSession::printText(const std::string &text)
{
    m_out << text;
    m_out.flush();
}

// ---- units and read ----

int CliSession::listUnits()
{
    startLibrary();
    const std::vector<const UnitInfo *> units = settledUnits(false);
    if (m_request.json)
        print(unitsJson(units));
    else
        printText(unitsTable(units));
    return kExitDone;
}

int CliSession::readUnit()
{
    startLibrary();
    const UnitInfo &unit = namedUnit();
    const bool showRfMode = m_controller->editor().showRfMode();
    if (m_request.json)
        print(settingsJson(*unit.settings, showRfMode));
    else
        printText(settingsTable(unit, showRfMode));
    return kExitDone;
}

// ---- write ----

std::unique_ptr<PresetStore> CliSession::loadPresets()
{
    QFuture<std::unique_ptr<PresetStore>> loading = PresetStore::load();
    if (waitUntil([&] { return loading.isFinished(); }) != WaitEnd::Done) {
        m_err << "Stopped while reading the presets file.\n";
        throw Exit{kExitFailed};
    }
    loading.waitForFinished(); // rethrows a failure
    if (loading.isCanceled() || loading.resultCount() == 0)
        throw std::runtime_error("the presets file was not read");
    std::unique_ptr<PresetStore> store = loading.takeResult();
    if (store->hasUnreadableFile())
        m_err << "The presets file " << store->path().toStdString()
              << " could not be read; it is taken as empty.\n";
    return store;
}

PresetValues CliSession::presetValues(const std::string &name, const PresetStore &store)
{
    if (name == PresetStore::kBuiltInPresetName)
        return builtInPresetValues(m_controller->editor());
    std::vector<const Preset *> found;
    for (const Preset &p : store.presets())
        if (p.name == name)
            found.push_back(&p);
    if (found.empty())
        throw UsageError("No preset named \"" + name + "\" in " + store.path().toStdString() + ".");
    if (found.size() > 1)
        throw UsageError(std::to_string(found.size()) + " presets are named \"" + name +
                         "\"; rename one in the preset dialog first.");
    return found.front()->values;
}

PresetValues CliSession::fileValues()
{
    const QString path = *m_request.file;
    const std::string shown = path.toStdString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError("Cannot read " + shown + ": " + file.errorString().toStdString() + ".");
    const QByteArray bytes = file.readAll();
    PresetValues document;
    try {
        document = PresetValues::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::json::exception &e) {
        throw UsageError(shown + " is not JSON: " + e.what());
    }
    if (!document.is_object())
        throw UsageError(shown + " holds no JSON object.");
    if (!document.contains("presets")) {
        if (m_request.preset)
            throw UsageError("--preset with --file needs a presets file; " + shown +
                             " holds the values of one preset.");
        return document;
    }
    const auto presets = decodePresetsDocument(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!presets)
        throw UsageError(shown + " is not a presets file.");
    if (!m_request.preset)
        throw UsageError(shown + " is a presets file: name the preset with --preset NAME.");
    std::vector<const Preset *> found;
    for (const Preset &p : *presets)
        if (p.name == *m_request.preset)
            found.push_back(&p);
    if (found.size() != 1)
        throw UsageError(found.empty()
                             ? "No preset named \"" + *m_request.preset + "\" in " + shown + "."
                             : std::to_string(found.size()) + " presets are named \"" +
                                   *m_request.preset + "\" in " + shown + ".");
    return found.front()->values;
}

void CliSession::prepareWorkingCopy(bool allUnits)
{
    // Read what can be wrong with the request before anything waits.
    std::vector<SettingAssignment> assignments;
    for (const std::string &text : m_request.assignments)
        assignments.push_back(parseAssignment(text));
    std::optional<PresetValues> values;
    if (m_request.file)
        values = fileValues();
    else if (m_request.preset && *m_request.preset != PresetStore::kBuiltInPresetName)
        values = presetValues(*m_request.preset, *loadPresets());

    AppController &controller = *m_controller;
    SettingsEditor &editor = controller.editor();
    if (!m_request.file && m_request.preset == PresetStore::kBuiltInPresetName)
        values = builtInPresetValues(editor);
    // The values change the unit's own settings, or under all units the first unit's, as the
    // window's working copy does.
    editor.loadWorking(controller.roster().referenceSettings());
    if (values) {
        const std::vector<std::string> unusable = applyPreset(editor, *values);
        if (!unusable.empty())
            throw UsageError("These values were not usable: " + joined(unusable, ", "));
    }
    const SettingOptions options = controller.settingOptions();
    for (const SettingAssignment &assignment : assignments) {
        if (assignment.key == kNameKey) {
            if (allUnits)
                throw UsageError("--set name=… names one unit; it cannot go with --all.");
            if (!isValidUnitName(assignment.value))
                throw UsageError("--set name=" + assignment.value + ": " + kUnitNameMessage + ".");
            controller.setName(assignment.value);
            continue;
        }
        editor.update([&](WorkingSettings &w) { applyAssignment(w, options, assignment); });
    }
    for (const auto &[label, message] : fieldErrorsOf(editor.working()))
        editor.setFieldError(label, message);
}

int CliSession::writeUnits()
{
    startLibrary();
    AppController &controller = *m_controller;
    bool allUnits = m_request.allUnits;
    if (allUnits) {
        const std::vector<const UnitInfo *> units = settledUnits(true);
        if (units.empty()) {
            m_err << kNoKtlConnectedLine << "\n";
            return kExitFailed;
        }
        // With one unit there is no "all units" selection; that unit is the whole batch.
        allUnits = units.size() > 1;
        controller.selectUnit(allUnits ? std::string(kAllUnitsKey) : units.front()->uuid);
    } else {
        controller.selectUnit(namedUnit().uuid);
    }
    prepareWorkingCopy(allUnits);
    if (m_request.dryRun)
        return showChanges();

    const ChannelNotes notes = controller.channelNotes();
    for (const std::string &warning : notes.warnings)
        m_err << kPartialWriteTitle << ": " << warning << "\n";
    // Listening before the call: with a fast library every unit may confirm before the call's
    // own answer has been handled.
    const WriteBatch &batch = controller.batch();
    connect(&batch, &WriteBatch::finished, this,
            [this](const WriteBatchResult &finished) { m_batchResult = finished; });
    connect(&batch, &WriteBatch::unitConfirmed, this,
            [this](const std::string &uuid) { m_confirmed.insert(uuid); });
    std::vector<std::pair<std::string, std::string>> targets;
    for (const UnitInfo *u : controller.roster().targetUnits())
        targets.emplace_back(u->uuid, controller.roster().displayName(u->uuid));
    QFuture<std::vector<std::string>> written = controller.write();
    const WaitEnd end = waitUntil([&] { return written.isFinished(); });
    if (end != WaitEnd::Done) {
        // The call is on its way; whatever the library does with it is not known here.
        m_err << (end == WaitEnd::Interrupted ? "Stopped" : "No answer")
              << " while the write was being sent; the units may or may not take it.\n";
        return kExitFailed;
    }
    std::vector<std::string> lines;
    try {
        lines = written.result();
    } catch (...) {
        return kExitFailed; // the controller has reported it
    }
    if (!lines.empty()) {
        m_err << kNotWrittenTitle << ":\n" << joined(lines, "\n") << "\n";
        if (m_request.json)
            print({{"written", false}, {"lines", lines}});
        return kExitFailed;
    }
    return awaitBatch(targets);
}

int CliSession::showChanges()
{
    AppController &controller = *m_controller;
    const WorkingSettings &working = controller.editor().working();
    const std::optional<std::string> newName =
        controller.roster().isAllUnits() ? std::nullopt : controller.editor().nameEdit();
    std::vector<std::string> errors;
    for (const auto &[label, message] : controller.editor().fieldErrors())
        errors.push_back(label + ": " + message);
    auto units = nlohmann::ordered_json::array();
    std::string text;
    for (const UnitInfo *u : controller.roster().targetUnits()) {
        const std::string name = controller.roster().displayName(u->uuid);
        const std::vector<SettingChange> changes = changesOnUnit(*u->settings, working, newName);
        text += changesText(name, changes);
        auto list = nlohmann::ordered_json::array();
        for (const SettingChange &c : changes)
            list.push_back({{"setting", c.setting}, {"before", c.before}, {"after", c.after}});
        units.push_back({{"uuid", u->uuid}, {"name", name}, {"changes", std::move(list)}});
    }
    const std::vector<std::string> notes = controller.channelNotes().notes;
    if (m_request.json) {
        print({{"dryRun", true}, {"units", units}, {"notes", notes}, {"fieldErrors", errors}});
    } else {
        printText(text);
        for (const std::string &note : notes)
            printText(note + "\n");
        printText("Nothing was written (dry run).\n");
    }
    if (!errors.empty()) {
        m_err << kFixFieldsHeading << "\n" << joined(errors, "\n") << "\n";
        return kExitFailed;
    }
    return kExitDone;
}

int CliSession::awaitBatch(const std::vector<std::pair<std::string, std::string>> &targets)
{
    const WriteBatch &batch = m_controller->batch();
    const WaitEnd end = waitUntil([&] { return m_batchResult.has_value(); });
    disconnect(&batch, nullptr, this, nullptr);
    const std::optional<WriteBatchResult> &result = m_batchResult;

    std::vector<std::string> lines = result ? result->lines : batch.results();
    bool allOk = result ? result->allOk : batch.batchOk();
    std::vector<std::string> waiting;
    for (const std::string &uuid : batch.pendingWrites())
        for (const auto &[target, name] : targets)
            if (target == uuid)
                waiting.push_back(name);
    if (end != WaitEnd::Done) {
        allOk = false;
        lines.push_back((end == WaitEnd::Interrupted
                             ? std::string("Stopped. ")
                             : "No confirmation within " + seconds(m_request.timeoutMs) + ". ") +
                        "These units had not confirmed the write: " + joined(waiting, ", "));
    }
    if (m_request.json) {
        auto units = nlohmann::ordered_json::array();
        for (const auto &[uuid, name] : targets)
            units.push_back(
                {{"uuid", uuid}, {"name", name}, {"confirmed", m_confirmed.count(uuid) > 0}});
        print({{"written", true}, {"confirmed", allOk}, {"units", units}, {"lines", lines}});
    } else {
        printText(joined(lines, "\n") + "\n");
    }
    if (!allOk && m_request.json)
        m_err << joined(lines, "\n") << "\n";
    return allOk ? kExitDone : kExitFailed;
}

} // namespace ktl
