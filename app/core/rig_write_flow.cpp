// The controller's rig write: each unit its own settings and name, one write call per unit, all
// in one batch.
#include "app_controller.h"

#include "failure_report.h"
#include "field_checks.h"
#include "flow_texts.h"

#include <QPromise>

#include <algorithm>
#include <set>

namespace ktl {

namespace {

using Lines = std::vector<std::string>;

std::string joined(const Lines &parts)
{
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

} // namespace

struct AppController::RigCall {
    WriteBatch::Target target;
    UnitSettings settings;
    bool keepName = true;
    bool keepCharge = true;
};

// What a rig write sends, and the lines of the units it cannot write.
struct AppController::RigCalls {
    std::vector<RigCall> calls;
    Lines notes;
    Lines notSent;
};

AppController::RigCalls AppController::rigCalls(const std::vector<RigWriteItem> &items) const
{
    RigCalls planned;
    std::set<std::string> seen;
    for (const RigWriteItem &item : items) {
        const UnitInfo *unit = m_roster.unit(item.uuid);
        const std::string shown = unit                ? m_roster.displayName(item.uuid)
                                  : item.name.empty() ? item.uuid
                                                      : item.name;
        if (!seen.insert(item.uuid).second) {
            planned.notSent.push_back(shown + ": " + kListedTwice);
            continue;
        }
        if (!unit) {
            planned.notSent.push_back(shown + ": " + kNotConnected);
            continue;
        }
        // A name the unit has already is no rename: a unit's own name may hold characters that
        // the rename does not offer.
        const std::string ownName = unit->settings ? unit->settings->name : std::string();
        const bool rename = !item.name.empty() && item.name != ownName;
        Lines problems;
        // A rename follows the rename field's rule; a name the unit holds already (spaces
        // included) is no rename and stays.
        if (rename)
            if (const std::optional<std::string> problem =
                    unitNameProblem(item.name, item.uuid, m_roster.sortedUnits()))
                problems.push_back(
                    (isValidUnitName(item.name) ? "Name: " : "Name \"" + item.name + "\": ") +
                    *problem);
        for (const auto &[label, message] : fieldErrorsOf(item.settings))
            problems.push_back(label + ": " + message);
        if (!problems.empty()) {
            planned.notSent.push_back(shown + ": " + kRefusedPrefix + joined(problems));
            continue;
        }
        const Lines unitNotes = channelNotesFor(item.settings, {unit}).notes;
        planned.notes.insert(planned.notes.end(), unitNotes.begin(), unitNotes.end());
        RigCall call{{item.uuid, shown, std::nullopt},
                     item.settings.toUnitSettings(),
                     !rename,
                     !item.settings.chargeSet};
        call.settings.name = rename ? item.name : ownName;
        if (rename)
            call.target.sentName = item.name;
        planned.calls.push_back(std::move(call));
    }
    return planned;
}

Lines AppController::rigWriteRefusals(const std::vector<RigWriteItem> &items) const
{
    return rigCalls(items).notSent;
}

QFuture<Lines> AppController::writeRig(std::vector<RigWriteItem> items, Lines notWritten)
{
    if (Lines lines = busyCheckLines(); !lines.empty())
        return QtFuture::makeReadyFuture(std::move(lines));
    RigCalls planned = rigCalls(items);
    planned.notSent.insert(planned.notSent.begin(), notWritten.begin(), notWritten.end());
    const std::vector<RigCall> &calls = planned.calls;
    if (calls.empty())
        return QtFuture::makeReadyFuture(std::move(planned.notSent));

    m_rigFollow.reset();
    if (const std::optional<std::string> &key = m_roster.selectedKey();
        key && !m_roster.isAllUnits() && !hasUnwrittenChanges() &&
        std::any_of(calls.begin(), calls.end(),
                    [&](const RigCall &call) { return call.target.uuid == *key; }))
        m_rigFollow = RigFollow{*key, m_editor.working(), std::nullopt};
    m_batch.addNotes(planned.notes);
    m_batch.addNotWritten(planned.notSent);
    // Every call is counted before any is sent: an answer may come at once, and would
    // otherwise end the batch early.
    for (const RigCall &call : calls)
        m_batch.callStarted({call.target});
    announce();
    auto promise = std::make_shared<QPromise<Lines>>();
    promise->start();
    auto unanswered = std::make_shared<std::size_t>(calls.size());
    const std::function<void()> answered = [promise, unanswered] {
        if (--*unanswered > 0)
            return;
        promise->addResult(Lines{});
        promise->finish();
    };
    for (const RigCall &call : calls)
        sendRigCall(call, answered);
    return promise->future();
}

void AppController::sendRigCall(const RigCall &call, const std::function<void()> &answered)
{
    const std::vector<WriteBatch::Target> targets{call.target};
    await(
        startCall([&] {
            return m_library.writeUnit(call.target.uuid, call.settings, call.keepName,
                                       call.keepCharge);
        }),
        [this, targets, answered](const std::vector<std::string> &refused) {
            const std::vector<WriteBatch::EarlyConfirmation> early = m_batch.endCall(targets);
            if (refused.empty()) {
                m_batch.open(targets, {}, early, isConnectedNow());
                // Confirmed early: the lists asked so far may not hold what the unit took.
                if (m_rigFollow && m_rigFollow->confirmedAfterList == m_listsAsked)
                    await(
                        refreshUnits(), [this] { settleAfterRefresh("a rig write"); },
                        [](std::exception_ptr error) {
                            reportFailure("listing the units after a rig write", error);
                        });
            } else {
                m_batch.callNotTaken(targets.front(), kRefusedPrefix + joined(refused));
            }
            announce();
            answered();
        },
        [this, targets, answered](std::exception_ptr error) {
            reportFailure("writing the settings to " + targets.front().name, error);
            m_batch.endCall(targets);
            m_batch.callNotTaken(targets.front(), kWriteFailedPrefix + failureText(error));
            announce();
            answered();
        });
}

void AppController::followRigWrite(std::uint64_t listNumber)
{
    if (!m_rigFollow || !m_rigFollow->confirmedAfterList ||
        listNumber <= *m_rigFollow->confirmedAfterList)
        return;
    const RigFollow follow = *std::exchange(m_rigFollow, std::nullopt);
    const UnitInfo *unit = m_roster.unit(follow.uuid);
    // Edits made while the rig write waited are the user's and stay.
    if (m_roster.selectedKey() != follow.uuid || !unit || !unit->settings || m_editor.nameEdit() ||
        !(m_editor.working() == follow.working))
        return;
    m_editor.loadWorking(*unit->settings, loadedFrom(*unit));
}

} // namespace ktl
