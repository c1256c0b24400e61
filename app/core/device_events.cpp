// The controller's connection to the device library: start-up's connection step, the event
// stream, and the refresh of the unit list after every event.
#include "app_controller.h"

#include "failure_report.h"
#include "flow_texts.h"

#include <QPromise>

#include <algorithm>
#include <variant>

namespace ktl {

QFuture<void> AppController::connectToLibrary(bool simulate)
{
    m_startedAt = m_clock();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto fail = [promise](const std::string &what, std::exception_ptr error) {
        reportFailure(what, error);
        promise->setException(error);
        promise->finish();
    };
    await(
        startCall([&] { return m_library.start(simulate); }),
        [this, promise, fail] {
            // Subscribed before the first list, so no event sent meanwhile is lost.
            try {
                subscribe();
            } catch (...) {
                fail("subscribing to device events", std::current_exception());
                return;
            }
            await(
                refreshUnits(),
                [this, promise] {
                    settleAfterRefresh("start-up");
                    promise->finish();
                },
                [fail](std::exception_ptr error) { fail("listing the units at start-up", error); });
        },
        [fail](std::exception_ptr error) { fail("starting the device library", error); });
    return promise->future();
}

void AppController::subscribe()
{
    if (m_events)
        m_events->disconnect(this); // one listener, even when start-up is repeated
    m_events = m_library.subscribeEvents();
    connect(m_events.get(), &KtlEventStream::event, this,
            [this](const KtlEvent &event) { handleEvent(event); });
    connect(m_events.get(), &KtlEventStream::failed, this, [](const BridgeError &error) {
        reportFailure("receiving device events (the stream has ended)",
                      std::make_exception_ptr(error));
    });
}

void AppController::handleEvent(const KtlEvent &event)
{
    const std::string what = toString(event);
    runGuarded("handling " + what, [&] { applyEventStep(event); });
    runGuarded("listing the units after " + what, [&] {
        await(
            refreshUnits(), [this, what] { settleAfterRefresh(what); },
            [this, what](std::exception_ptr error) {
                reportFailure("listing the units after " + what, error);
                // The event itself was applied (a unit may be gone): show that much.
                settleAfterRefresh(what);
            });
    });
}

void AppController::applyEventStep(const KtlEvent &event)
{
    if (const auto *e = std::get_if<DisconnectedEvent>(&event))
        onDisconnected(*e);
    else if (const auto *e = std::get_if<WriteFinishedEvent>(&event))
        onWriteFinished(*e);
    else if (const auto *e = std::get_if<OpenProblemsEvent>(&event))
        m_openProblems = e->problems;
    // connected, settings and version reach the controller through the refresh.
}

void AppController::onDisconnected(const DisconnectedEvent &event)
{
    const std::string name = displayName(event.uuid); // while its settings are still known
    std::erase_if(m_units, [&](const UnitInfo &u) { return u.uuid == event.uuid; });
    // A list asked for before this event may still hold the unit; applying it would bring the
    // unit back, and a write could then wait for a confirmation that can never come.
    m_refreshApplied = m_refreshesRequested;
    if (m_writeCallOutstanding) {
        // The unit may be written by the call still unanswered; if so, it failed. Even if it
        // connects again before the answer, the new connection knows nothing of this write.
        m_earlyConfirmations.push_back(
            {WriteFinishedEvent{event.uuid, false, kDisconnectedBeforeConfirmed}, name});
    }
    if (m_pendingWrites.erase(event.uuid) == 0)
        return;
    m_writeResults.push_back(name + ": " + kDisconnectedBeforeConfirmed);
    m_writeBatchOk = false;
    finishBatchIfDone();
}

void AppController::onWriteFinished(const WriteFinishedEvent &event)
{
    if (m_pendingWrites.erase(event.uuid) == 1) {
        recordConfirmation(event, displayName(event.uuid));
        finishBatchIfDone();
    } else if (m_writeCallOutstanding) {
        // The library confirmed before the answer to the write call arrived; kept until that
        // answer says whether this unit was written, or the unit would be waited for forever.
        m_earlyConfirmations.push_back({event, displayName(event.uuid)});
    }
}

void AppController::recordConfirmation(const WriteFinishedEvent &event, const std::string &name)
{
    m_writeResults.push_back(name + ": " + (event.ok ? kSavedAndConfirmed : event.message));
    if (!event.ok)
        m_writeBatchOk = false;
    else if (m_selectedKey == event.uuid && m_nameEdit && m_nameEdit == m_sentName)
        m_nameEdit.reset(); // the new name is now the unit's own
}

void AppController::finishBatchIfDone()
{
    if (!m_pendingWrites.empty())
        return;
    WriteBatchResult result{m_writeResults, m_writeBatchOk};
    m_writeResults.clear();
    m_writeBatchOk = true;
    emit writeBatchFinished(result);
}

QFuture<void> AppController::refreshUnits()
{
    const std::uint64_t number = ++m_refreshesRequested;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    await(
        startCall([this] { return m_library.listUnits(); }),
        [this, promise, number](std::vector<UnitInfo> listed) {
            if (number > m_refreshApplied) {
                m_refreshApplied = number;
                m_units.clear();
                for (UnitInfo &u : listed) {
                    // A later duplicate replaces the earlier one in its place.
                    auto it = std::find_if(m_units.begin(), m_units.end(),
                                           [&](const UnitInfo &e) { return e.uuid == u.uuid; });
                    if (it == m_units.end())
                        m_units.push_back(std::move(u));
                    else
                        *it = std::move(u);
                }
            }
            promise->finish();
        },
        [promise](std::exception_ptr error) {
            promise->setException(error);
            promise->finish();
        });
    return promise->future();
}

void AppController::settleAfterRefresh(const std::string &what)
{
    runGuarded("updating after " + what, [this] {
        reconcileSelection();
        emit changed();
    });
}

void AppController::runGuarded(const std::string &what, const std::function<void()> &step)
{
    try {
        step();
    } catch (...) {
        reportFailure(what, std::current_exception());
    }
}

} // namespace ktl
