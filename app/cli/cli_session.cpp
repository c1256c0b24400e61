#include "cli_session.h"

#include "app_controller.h"
#include "bridge.h"
#include "bridge_device_library.h"
#include "cli_interrupt.h"
#include "cli_support.h"
#include "descriptor_output.h"
#include "failure_report.h"
#include "settings_report.h"
#include "simulation_flag.h"
#include "start_failure_text.h"
#include "unit_choice.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <ostream>

namespace ktl {

namespace {

// The device library could not be started: the step and the failure, as the window says them.
struct StartFailure {
    std::string step;
    std::exception_ptr error;
};

constexpr int kPollMs = 10;

// An empty list is taken as "no unit connected" once this long has passed since the library was
// connected: the window's own start-up period, in which it still takes the first units it is
// told of as the ones present.
constexpr qint64 kFirstUnitsMs = AppController::kAutoLoadWindowUs / 1000;

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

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
    } catch (const CliExit &exit) {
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
    case CliCommand::FrequenciesCheck:
        return checkFrequencies();
    case CliCommand::FrequenciesFind:
        return findFrequencies();
    case CliCommand::FrequenciesPlot:
        return plotFrequencies();
    case CliCommand::FrequenciesSpares:
        return findRigSpares();
    case CliCommand::RigSave:
        return saveRig();
    case CliCommand::RigVerify:
        return verifyRig();
    case CliCommand::RigWrite:
        return writeRigUnits();
    case CliCommand::RigCoordinate:
        return coordinateRigUnits();
    }
    return kExitUsage;
}

// ---- Waiting ----

CliSession::WaitEnd CliSession::waitUntil(const std::function<bool()> &done)
{
    // While waiting, the first Ctrl-C only asks the wait to end, so the command can say what it
    // was waiting for.
    const InterruptDeferral deferral;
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
        if (interruptRequested()) {
            acknowledgeInterrupt();
            return WaitEnd::Interrupted;
        }
        if (nowMs() >= deadline)
            return WaitEnd::TimedOut;
        QEventLoop loop;
        QTimer::singleShot(kPollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void CliSession::stopped(const std::string &stoppedWhile)
{
    m_err << "Stopped while " << stoppedWhile << ".\n";
    throw CliExit{interruptExitCode()};
}

void CliSession::startLibrary()
{
    // Waits for one step of the start: Ctrl-C stops the command, and a step that fails or does
    // not answer in time is the start's failure, told as the window tells it.
    const auto awaitStep = [this](QFuture<void> &future, const std::string &step,
                                  const std::string &stoppedWhile) {
        const WaitEnd end = waitUntil([&] { return future.isFinished(); });
        if (end == WaitEnd::Interrupted)
            stopped(stoppedWhile);
        if (end == WaitEnd::TimedOut)
            throw StartFailure{step, std::make_exception_ptr(std::runtime_error(
                                         "the device library did not answer within " +
                                         secondsText(m_request.timeoutMs)))};
        try {
            future.waitForFinished(); // rethrows the failure
        } catch (...) {
            throw StartFailure{step, std::current_exception()};
        }
    };
    // A process starts its bridge once; later runs in it (tests) use it as it is.
    QFuture<void> started = m_bridge.isStarted() ? QtFuture::makeReadyFuture()
                                                 : startCall([this] { return m_bridge.start(); });
    awaitStep(started, "opening and starting the device library", "starting the device library");

    try {
        m_library = std::make_unique<BridgeDeviceLibrary>(m_bridge);
        m_controller = std::make_unique<AppController>(*m_library);
        // What the controller checks (a write's review) goes by the command's rules.
        m_controller->frequencies().rules().setRules(m_request.rules);
    } catch (...) {
        throw StartFailure{"asking the device library for its features and factory settings",
                           std::current_exception()};
    }

    const std::string connecting = "connecting to the device library";
    // A failure here has been reported by the controller too.
    QFuture<void> connected =
        m_controller->connectToLibrary(m_request.simulate || simulationFlag());
    awaitStep(connected, connecting, connecting);
    m_seenUnits = m_controller->roster().units();
    m_connectedMs = m_seenSinceMs = nowMs();
}

std::string CliSession::unsettledReason() const
{
    // The library does not say when it has found every unit present, so the list is judged by
    // what it reports: a unit is complete once its settings are known, and the list once every
    // unit is complete and nothing has changed for kStableMs. No unit at all is an answer only
    // after the start-up period in which the window, too, still expects the first units.
    const UnitRoster &roster = m_controller->roster();
    const qint64 now = nowMs();
    if (roster.units().empty())
        return now - m_connectedMs >= kFirstUnitsMs ? "" : "no unit had been reported yet";
    std::vector<std::string> unread;
    for (const UnitInfo *u : roster.sortedUnits())
        if (!u->settings)
            unread.push_back(printableText(u->uuid));
    if (!unread.empty())
        return "the settings of " + joinedTexts(unread, ", ") + " had not been read";
    if (now - m_seenSinceMs < kStableMs)
        return "it was still changing";
    return "";
}

void CliSession::unsettledAtTimeout(const std::string &reason)
{
    m_err << "The unit list had not settled within " << secondsText(m_request.timeoutMs) << ": "
          << reason << ".\n";
    throw CliExit{kExitFailed};
}

std::vector<const UnitInfo *> CliSession::settledUnits(bool needSettings,
                                                       const std::function<bool()> &enough)
{
    std::string reason;
    const WaitEnd end = waitUntil([&] {
        if (enough && enough())
            return true;
        reason = unsettledReason();
        return reason.empty();
    });
    if (end == WaitEnd::Interrupted)
        stopped("waiting for the units");
    // Without needSettings, a list of units whose settings are still missing is shown as it is,
    // and the command fails after showing it.
    if (end == WaitEnd::TimedOut && (needSettings || m_controller->roster().units().empty()))
        unsettledAtTimeout(reason);
    m_unsettled = end == WaitEnd::TimedOut ? reason : std::string();
    return m_controller->roster().sortedUnits();
}

const UnitInfo &CliSession::namedUnit()
{
    const UnitRoster &roster = m_controller->roster();
    const std::string &text = m_request.unit;
    std::string reason;
    const auto found = [&]() -> bool {
        const UnitMatch match = matchUnit(roster.sortedUnits(), text);
        // A uuid or a serial number names its unit for good: the rest of the list may still
        // be on its way.
        if (match.unit && match.unit->settings &&
            (match.naming == UnitNaming::Uuid || match.naming == UnitNaming::Serial))
            return true;
        reason = unsettledReason();
        return reason.empty();
    };
    const WaitEnd end = waitUntil(found);
    if (end == WaitEnd::Interrupted)
        stopped("waiting for " + printableText(text));
    if (end == WaitEnd::TimedOut)
        unsettledAtTimeout(reason);
    const UnitInfo *u = chooseUnit(roster.sortedUnits(), text);
    if (!u) {
        const std::size_t count = roster.units().size();
        throw UsageError("No connected unit is \"" + printableText(text) + "\" (" +
                         (count == 0 ? std::string("no KTL connected")
                                     : std::to_string(count) + " connected; see units") +
                         ").");
    }
    return *u;
}

// ---- Output ----

namespace {

// The document with every text, names of members included, made UTF-8 by utf8Text: the encoder
// stops at a byte that is not UTF-8, and a unit's name need not be.
nlohmann::ordered_json utf8Document(const nlohmann::ordered_json &value)
{
    if (value.is_string())
        return utf8Text(value.get_ref<const std::string &>());
    if (value.is_array()) {
        auto list = nlohmann::ordered_json::array();
        for (const auto &element : value)
            list.push_back(utf8Document(element));
        return list;
    }
    if (value.is_object()) {
        auto object = nlohmann::ordered_json::object();
        for (auto member = value.begin(); member != value.end(); ++member)
            object[utf8Text(member.key())] = utf8Document(member.value());
        return object;
    }
    return value;
}

} // namespace

void CliSession::print(const nlohmann::ordered_json &document)
{
    printText(utf8Document(document).dump(2) + "\n");
}

void CliSession::printText(const std::string &text)
{
    m_out << text;
    if (!flushOutput(m_out, m_err))
        throw CliExit{kExitFailed};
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
    if (!m_unsettled.empty())
        unsettledAtTimeout(m_unsettled);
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

} // namespace ktl
