#include "cli_session.h"

#include "app_controller.h"
#include "bridge.h"
#include "bridge_device_library.h"
#include "cli_interrupt.h"
#include "cli_support.h"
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
    // Waits for one step of the start: Ctrl-C stops the command, and a step that fails or does
    // not answer in time is the start's failure, told as the window tells it.
    const auto awaitStep = [this](QFuture<void> &future, const std::string &step,
                                  const std::string &stoppedWhile) {
        const WaitEnd end = waitUntil([&] { return future.isFinished(); });
        if (end == WaitEnd::Interrupted) {
            m_err << "Stopped while " << stoppedWhile << ".\n";
            throw CliExit{kExitFailed};
        }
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
        throw CliExit{kExitFailed};
    }
    if (end == WaitEnd::TimedOut && needSettings) {
        std::vector<std::string> unread;
        for (const UnitInfo *u : roster.sortedUnits())
            if (!u->settings)
                unread.push_back(u->uuid);
        if (!unread.empty()) {
            m_err << "The settings of these units were not read within "
                  << secondsText(m_request.timeoutMs) << ": " << joinedTexts(unread, ", ") << "\n";
            throw CliExit{kExitFailed};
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
        throw CliExit{kExitFailed};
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
              << secondsText(m_request.timeoutMs) << ".\n";
        throw CliExit{kExitFailed};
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

} // namespace ktl
