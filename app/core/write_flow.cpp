// The controller's "Write KTL" command: checks, the library call, and the start of a batch.
#include "app_controller.h"

#include "failure_report.h"
#include "flow_texts.h"

#include <QPromise>

#include <algorithm>

namespace ktl {

namespace {

using Lines = std::vector<std::string>;

QFuture<Lines> linesNow(Lines lines) { return QtFuture::makeReadyFuture(std::move(lines)); }

// Gives one line per problem, so a unit with two problems takes two lines; a unit without a name
// appears under its uuid.
Lines refusalLines(const std::vector<UnitCheckResult> &refused)
{
    Lines lines{kWriteAllRefusedHeading};
    for (const UnitCheckResult &unit : refused)
        for (const std::string &problem : unit.problems)
            lines.push_back((unit.name.empty() ? unit.uuid : unit.name) + ": " + problem);
    return lines;
}

} // namespace

Lines AppController::busyCheckLines() const
{
    if (m_roster.units().empty())
        return {kNoKtlConnectedLine};
    // Also while the previous call is unanswered, so that one press never sends twice.
    if (!m_batch.pendingWrites().empty() || m_batch.isCallOutstanding())
        return {kStillWaitingLine};
    return {};
}

// An empty result lets the write go ahead. The first check that fails decides, so field errors are
// shown only when a unit is selected and no write is running.
Lines AppController::writeCheckLines() const
{
    if (!m_roster.selectedKey() || !m_roster.hasUnitSettings())
        return {kNoKtlConnectedLine};
    if (Lines lines = busyCheckLines(); !lines.empty())
        return lines;
    if (!m_editor.fieldErrors().empty()) {
        Lines lines{kFixFieldsHeading};
        for (const auto &[label, message] : m_editor.fieldErrors())
            lines.push_back(label + ": " + message);
        return lines;
    }
    return {};
}

// The future's lines are empty when the library accepted the write and otherwise say why not; a
// call that failed ends in an exception instead. A press refused by the checks leaves m_rigFollow
// as it was.
QFuture<Lines> AppController::write()
{
    if (Lines lines = writeCheckLines(); !lines.empty())
        return linesNow(std::move(lines));
    m_rigFollow.reset();
    Lines notes = channelNotes().notes;
    return m_roster.isAllUnits() ? writeToAllUnits(std::move(notes))
                                 : writeToSelectedUnit(std::move(notes));
}

std::vector<WriteBatch::Target> AppController::writeTargets() const
{
    std::vector<WriteBatch::Target> targets;
    for (const UnitInfo *u : m_roster.targetUnits())
        targets.push_back({u->uuid, m_roster.displayName(u->uuid), std::nullopt});
    return targets;
}

QFuture<Lines> AppController::writeToAllUnits(Lines notes)
{
    const UnitSettings settings = m_editor.working().toUnitSettings();
    const bool keepCharge = !m_editor.working().chargeSet;
    return sendWrite(
        writeTargets(), std::move(notes), [&] { return m_library.writeAll(settings, keepCharge); },
        refusalLines);
}

QFuture<Lines> AppController::writeToSelectedUnit(Lines notes)
{
    std::vector<WriteBatch::Target> targets = writeTargets();
    m_editor.setWorkingName(effectiveName());
    const UnitSettings settings = m_editor.working().toUnitSettings();
    const bool keepName = !m_editor.nameEdit();
    // Comes from the same edit as keepName, so the batch remembers a new name exactly when the
    // call sends one.
    targets.front().sentName = m_editor.nameEdit();
    const bool keepCharge = !m_editor.working().chargeSet;
    // Passes a copy of targets, because the call lambda still reads targets.front() by reference
    // and a moved vector would be empty. Those references also mean the call has to run before
    // sendWrite() returns.
    return sendWrite(
        targets, std::move(notes),
        [&] { return m_library.writeUnit(targets.front().uuid, settings, keepName, keepCharge); },
        [](const Lines &refused) { return refused; });
}

template <typename Call, typename RefusalLines>
QFuture<Lines> AppController::sendWrite(std::vector<WriteBatch::Target> targets, Lines notes,
                                        Call call, RefusalLines refusalLinesOf)
{
    auto promise = std::make_shared<QPromise<Lines>>();
    promise->start();
    // Has to precede the library call: a confirmation that arrives before the call's answer is
    // kept only for units registered here, and if it were dropped its unit would stay pending.
    m_batch.callStarted(targets);
    announce();
    await(
        startCall(call),
        [this, promise, targets, notes, refusalLinesOf](auto refused) {
            // Ending the call first lets open() finish the batch at once if every target has
            // already answered. After a refusal the early answers go unused.
            const std::vector<WriteBatch::EarlyConfirmation> early = m_batch.endCall(targets);
            Lines lines;
            if (refused.empty())
                m_batch.open(targets, notes, early, isConnectedNow());
            else
                lines = refusalLinesOf(refused);
            announce();
            promise->addResult(std::move(lines));
            promise->finish();
        },
        [this, promise, targets](std::exception_ptr error) {
            failWrite(targets, error);
            promise->setException(error);
            promise->finish();
        });
    return promise->future();
}

WriteBatch::IsConnected AppController::isConnectedNow() const
{
    return [this](const std::string &uuid) { return m_roster.unit(uuid) != nullptr; };
}

void AppController::failWrite(const std::vector<WriteBatch::Target> &targets,
                              std::exception_ptr error)
{
    // The kept answers are discarded, since a failed call opens no batch. Without this step the
    // call would stay outstanding and busyCheckLines() would refuse each later write.
    m_batch.endCall(targets);
    reportFailure("writing the settings", error);
    announce();
}

} // namespace ktl
