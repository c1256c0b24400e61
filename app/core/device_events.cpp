// The controller's connection to the device library: start-up's connection step, the event
// stream, and the refresh of the unit list after every event.
#include "app_controller.h"

#include "failure_report.h"

#include <QPromise>

#include <variant>

namespace ktl {

QFuture<void> AppController::connectToLibrary(bool simulate)
{
    m_roster.restartAutoLoadWindow(m_clock());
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
        m_batch.confirm(*e, m_roster.displayName(e->uuid));
    else if (const auto *e = std::get_if<OpenProblemsEvent>(&event))
        m_roster.setOpenProblems(e->problems);
    // connected, settings and version reach the controller through the refresh.
}

void AppController::onDisconnected(const DisconnectedEvent &event)
{
    const std::string name = m_roster.displayName(event.uuid); // while its settings are known
    m_roster.removeUnit(event.uuid);
    m_batch.unitGone(event.uuid, name);
}

void AppController::onUnitConfirmed(const std::string &uuid)
{
    adoptSentName(uuid);
    if (m_rigFollow && m_rigFollow->uuid == uuid)
        m_rigFollow->confirmedAfterList = m_listsAsked;
}

void AppController::adoptSentName(const std::string &uuid)
{
    // The new name is now the unit's own; a name typed since is still the user's edit.
    const std::optional<std::string> &edit = m_editor.nameEdit();
    if (m_roster.selectedKey() == uuid && edit && edit == m_batch.sentName(uuid))
        m_editor.dropNameEdit();
}

QFuture<void> AppController::refreshUnits()
{
    const std::uint64_t number = m_roster.nextListNumber();
    m_listsAsked = number;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    await(
        startCall([this] { return m_library.listUnits(); }),
        [this, promise, number](std::vector<UnitInfo> listed) {
            m_roster.applyList(number, std::move(listed));
            followRigWrite(number);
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
        announce();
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
