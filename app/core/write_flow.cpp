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

Lines refusalLines(const std::vector<UnitCheckResult> &refused)
{
    Lines lines{kWriteAllRefusedHeading};
    for (const UnitCheckResult &unit : refused)
        for (const std::string &problem : unit.problems)
            lines.push_back((unit.name.empty() ? unit.uuid : unit.name) + ": " + problem);
    return lines;
}

} // namespace

QFuture<Lines> AppController::write()
{
    if (!m_selectedKey || !hasUnitSettings())
        return linesNow({kNoKtlConnectedLine});
    // Also while the previous call is unanswered, so that one press never sends twice.
    if (!m_pendingWrites.empty() || m_writeCallOutstanding)
        return linesNow({kStillWaitingLine});
    if (!m_fieldErrors.empty()) {
        Lines lines{kFixFieldsHeading};
        for (const auto &[label, message] : m_fieldErrors)
            lines.push_back(label + ": " + message);
        return linesNow(std::move(lines));
    }
    Lines notes = channelNotes().notes;
    return isAllUnits() ? writeToAllUnits(std::move(notes)) : writeToSelectedUnit(std::move(notes));
}

std::vector<AppController::WriteTarget> AppController::writeTargets() const
{
    std::vector<WriteTarget> targets;
    for (const UnitInfo *u : targetUnits())
        targets.push_back({u->uuid, displayName(u->uuid), std::nullopt});
    return targets;
}

QFuture<Lines> AppController::writeToAllUnits(Lines notes)
{
    const UnitSettings settings = m_working.toUnitSettings();
    const bool keepCharge = !m_working.chargeSet;
    return sendWrite(
        writeTargets(), std::move(notes), [&] { return m_library.writeAll(settings, keepCharge); },
        refusalLines);
}

QFuture<Lines> AppController::writeToSelectedUnit(Lines notes)
{
    std::vector<WriteTarget> targets = writeTargets();
    m_working.name = effectiveName();
    const UnitSettings settings = m_working.toUnitSettings();
    const bool keepName = !m_nameEdit;
    targets.front().sentName = m_nameEdit;
    const bool keepCharge = !m_working.chargeSet;
    return sendWrite(
        targets, std::move(notes),
        [&] { return m_library.writeUnit(targets.front().uuid, settings, keepName, keepCharge); },
        [](const Lines &refused) { return refused; });
}

template <typename Call, typename RefusalLines>
QFuture<Lines> AppController::sendWrite(std::vector<WriteTarget> targets, Lines notes, Call call,
                                        RefusalLines refusalLinesOf)
{
    auto promise = std::make_shared<QPromise<Lines>>();
    promise->start();
    m_writeCallOutstanding = true;
    emit changed();
    await(
        startCall(call),
        [this, promise, targets, notes, refusalLinesOf](auto refused) {
            m_writeCallOutstanding = false;
            Lines lines;
            if (refused.empty())
                startBatch(targets, notes);
            else
                lines = refusalLinesOf(refused);
            m_earlyConfirmations.clear();
            emit changed();
            promise->addResult(std::move(lines));
            promise->finish();
        },
        [this, promise](std::exception_ptr error) {
            failWrite(error);
            promise->setException(error);
            promise->finish();
        });
    return promise->future();
}

void AppController::startBatch(const std::vector<WriteTarget> &targets, const Lines &notes)
{
    auto isTarget = [&](const std::string &uuid) {
        return std::any_of(targets.begin(), targets.end(),
                           [&](const WriteTarget &t) { return t.uuid == uuid; });
    };
    // The channel notes open the batch's lines; the units follow in the order they answered.
    m_writeResults.insert(m_writeResults.end(), notes.begin(), notes.end());
    m_sentName.reset();
    for (const WriteTarget &target : targets)
        if (target.sentName)
            m_sentName = target.sentName;
    std::set<std::string> answered;
    for (const EarlyConfirmation &early : m_earlyConfirmations)
        if (isTarget(early.event.uuid) && answered.insert(early.event.uuid).second)
            recordConfirmation(early.event, early.name);
    for (const WriteTarget &target : targets) {
        if (answered.count(target.uuid))
            continue;
        if (unit(target.uuid)) {
            m_pendingWrites.insert(target.uuid);
        } else {
            // Gone before the call was answered: no confirmation can come any more. Units that
            // connected meanwhile were not written and are not waited for.
            m_writeResults.push_back(target.name + ": " + kDisconnectedBeforeConfirmed);
            m_writeBatchOk = false;
        }
    }
    finishBatchIfDone();
}

void AppController::failWrite(std::exception_ptr error)
{
    m_writeCallOutstanding = false;
    m_earlyConfirmations.clear();
    reportFailure("writing the settings", error);
    emit changed();
}

} // namespace ktl
