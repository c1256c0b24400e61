// The write command of the command line: the values from a preset, a file and --set applied to
// the unit's own settings, the window's checks, the write, and the wait for every confirmation.
#include "cli_session.h"

#include "app_controller.h"
#include "cli_interrupt.h"
#include "cli_support.h"
#include "field_checks.h"
#include "flow_texts.h"
#include "preset_document.h"
#include "preset_recall.h"
#include "preset_store.h"
#include "setting_assignment.h"
#include "settings_report.h"
#include "strict_preset_values.h"
#include "value_refusal.h"
#include "write_review.h"

#include <algorithm>
#include <ostream>

namespace ktl {

namespace {

// What the tool can tell before a write about how the units would take it.
struct WriteProblems {
    // Values that a unit would refuse, asked for by the request: usage errors, like --set values.
    std::vector<std::string> fieldErrors; // "Delay: must be 0 to 400"
    std::vector<std::string> refusals;    // "LED …", "Bravo: Channel 1: … is outside …"
    // Enabled channels that some unit cannot take; written only with --allow-dropped-channels.
    std::vector<std::string> dropped;

    // The values' problems under the window's headings; empty when there are none.
    std::vector<std::string> refusedLines() const
    {
        std::vector<std::string> lines;
        if (!fieldErrors.empty()) {
            lines.emplace_back(kFixFieldsHeading);
            lines.insert(lines.end(), fieldErrors.begin(), fieldErrors.end());
        }
        if (!refusals.empty()) {
            lines.emplace_back(kWriteAllRefusedHeading);
            lines.insert(lines.end(), refusals.begin(), refusals.end());
        }
        return lines;
    }
};

WriteProblems writeProblems(const AppController &controller)
{
    WriteProblems problems;
    const SettingsEditor &editor = controller.editor();
    for (const auto &[label, message] : editor.fieldErrors())
        problems.fieldErrors.push_back(label + ": " + message);
    problems.refusals = choiceProblemsOf(editor.working(), controller.settingOptions());
    for (const UnitInfo *u : controller.roster().targetUnits()) {
        if (!u->settings)
            continue;
        for (const std::string &problem : channelProblemsFor(editor.working(), *u->settings))
            problems.refusals.push_back(controller.roster().displayName(u->uuid) + ": " + problem);
    }
    problems.dropped = controller.channelNotes().warnings;
    return problems;
}

// A presets file of many presets stays far below this.
constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024 * 1024;

constexpr char kDroppedChannelsLine[] =
    "Nothing was written: give --allow-dropped-channels to write without these channels.";

} // namespace

PresetValues CliSession::fileValues()
{
    const QString path = *m_request.file;
    const std::string shown = path.toStdString();
    // Read as every outside file is: a FIFO or a device is refused instead of waited on.
    const QByteArray bytes = outsideFileBytes(path, kMaxSettingsFileBytes, "a settings file");
    std::string problem;
    const std::optional<PresetValues> parsed = parseJsonText(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), problem);
    if (!parsed)
        throw UsageError(unreadableFileText(printableText(shown), problem));
    const PresetValues &document = *parsed;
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
    const std::string name = printableText(*m_request.preset);
    if (found.size() != 1)
        throw UsageError(found.empty() ? "No preset named \"" + name + "\" in " + shown + "."
                                       : std::to_string(found.size()) + " presets are named \"" +
                                             name + "\" in " + shown + ".");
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

    // A name made of digits may be another unit's number or serial number, which is known once
    // the whole list is.
    if (std::any_of(assignments.begin(), assignments.end(), [](const SettingAssignment &a) {
            return a.key == kNameKey && !a.value.empty() &&
                   a.value.find_first_not_of("0123456789") == std::string::npos;
        }))
        settledUnits(false);
    AppController &controller = *m_controller;
    SettingsEditor &editor = controller.editor();
    if (!m_request.file && m_request.preset == PresetStore::kBuiltInPresetName)
        values = builtInPresetValues(editor);
    // The values change the unit's own settings, or under all units the first unit's, as the
    // window's working copy does.
    editor.loadWorking(controller.roster().referenceSettings());
    if (values) {
        // A script is told of every value that would not be taken as written; the window's
        // recall, which takes what it can, then has nothing left to skip.
        refuseUnusableValues(
            unusablePresetValues(*values, {editor.showRfMode(), editor.working().channels.size()}));
        refuseUnusableValues(applyPreset(editor, *values));
        editor.update([&](WorkingSettings &w) { applyChannelsPastPresetLimit(w, *values); });
    }
    const SettingOptions options = controller.settingOptions();
    for (const SettingAssignment &assignment : assignments) {
        if (assignment.key == kNameKey) {
            if (allUnits)
                throw UsageError("--set name=… names one unit; it cannot go with --all.");
            const UnitRoster &roster = controller.roster();
            const std::string uuid = roster.selectedKey().value_or("");
            if (const std::optional<std::string> problem =
                    unitNameProblem(assignment.value, uuid, roster.sortedUnits()))
                throw UsageError("--set name=" + printableText(assignment.value) + " for " +
                                 printableText(roster.displayName(uuid)) + ": " +
                                 printableText(*problem) + ".");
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

    // What the dry run lists under each unit, the write tells before it is made.
    m_err << reviewOutput(
                 reviewWrite(controller.roster(), controller.editor(), controller.frequencies()))
                 .warnings;
    const WriteProblems problems = writeProblems(controller);
    for (const std::string &warning : problems.dropped)
        m_err << kPartialWriteTitle << ": " << printableText(warning) << "\n";
    const std::vector<std::string> refused = problems.refusedLines();
    std::vector<std::string> notSent = refused;
    if (notSent.empty() && !problems.dropped.empty() && !m_request.allowDroppedChannels)
        notSent.emplace_back(kDroppedChannelsLine);
    if (!notSent.empty()) {
        m_err << printableLines(notSent);
        if (m_request.json)
            print({{"written", false}, {"lines", notSent}});
        return refused.empty() ? kExitFailed : kExitUsage;
    }
    std::vector<std::pair<std::string, std::string>> targets;
    for (const UnitInfo *u : controller.roster().targetUnits())
        targets.emplace_back(u->uuid, controller.roster().displayName(u->uuid));
    return sendAndAwait([&] { return controller.write(); }, targets);
}

int CliSession::sendAndAwait(const std::function<QFuture<std::vector<std::string>>()> &send,
                             const std::vector<std::pair<std::string, std::string>> &targets,
                             const std::vector<std::string> &notWritten)
{
    // Listening before the call: with a fast library every unit may confirm before the call's
    // own answer has been handled.
    const WriteBatch &batch = m_controller->batch();
    connect(&batch, &WriteBatch::finished, this,
            [this](const WriteBatchResult &finished) { m_batchResult = finished; });
    connect(&batch, &WriteBatch::unitConfirmed, this,
            [this](const std::string &uuid) { m_confirmed.insert(uuid); });
    // From the call on, the units may take the write: the first Ctrl-C then only ends the wait,
    // so that the units that had not confirmed are named.
    const InterruptDeferral confirming;
    QFuture<std::vector<std::string>> written = send();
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
        lines.insert(lines.begin(), notWritten.begin(), notWritten.end());
        m_err << kNotWrittenTitle << ":\n" << printableLines(lines);
        if (m_request.json)
            print({{"written", false}, {"lines", lines}});
        return kExitFailed;
    }
    return awaitBatch(targets, notWritten);
}

int CliSession::showChanges()
{
    AppController &controller = *m_controller;
    // The write takes no rule options: the frequency check's defaults, as the window starts with.
    const ReviewOutput review = reviewOutput(
        reviewWrite(controller.roster(), controller.editor(), controller.frequencies()));
    const std::vector<std::string> notes = controller.channelNotes().notes;
    const WriteProblems problems = writeProblems(controller);
    if (m_request.json) {
        print({{"dryRun", true},
               {"units", review.units},
               {"notes", notes},
               {"fieldErrors", problems.fieldErrors},
               {"refused", problems.refusals},
               {"droppedChannels", problems.dropped}});
    } else {
        printText(review.text + printableLines(notes) + "Nothing was written (dry run).\n");
    }
    // The same end as the write itself would have.
    for (const std::string &warning : problems.dropped)
        m_err << kPartialWriteTitle << ": " << printableText(warning) << "\n";
    if (const std::vector<std::string> refused = problems.refusedLines(); !refused.empty()) {
        m_err << printableLines(refused);
        return kExitUsage;
    }
    if (!problems.dropped.empty() && !m_request.allowDroppedChannels) {
        m_err << "A write would not be made: it needs --allow-dropped-channels.\n";
        return kExitFailed;
    }
    return kExitDone;
}

int CliSession::awaitBatch(const std::vector<std::pair<std::string, std::string>> &targets,
                           const std::vector<std::string> &notWritten)
{
    const WriteBatch &batch = m_controller->batch();
    const WaitEnd end = waitUntil([&] { return m_batchResult.has_value(); });
    disconnect(&batch, nullptr, this, nullptr);
    const std::optional<WriteBatchResult> &result = m_batchResult;

    std::vector<std::string> lines = notWritten;
    const std::vector<std::string> &answers = result ? result->lines : batch.results();
    lines.insert(lines.end(), answers.begin(), answers.end());
    bool allOk = (result ? result->allOk : batch.batchOk()) && notWritten.empty();
    std::vector<std::string> waiting;
    for (const std::string &uuid : batch.pendingWrites())
        for (const auto &[target, name] : targets)
            if (target == uuid)
                waiting.push_back(name);
    if (end != WaitEnd::Done) {
        allOk = false;
        lines.push_back(
            (end == WaitEnd::Interrupted
                 ? std::string("Stopped. ")
                 : "No confirmation within " + secondsText(m_request.timeoutMs) + ". ") +
            "These units had not confirmed the write: " + joinedTexts(waiting, ", "));
    }
    if (m_request.json) {
        auto units = nlohmann::ordered_json::array();
        for (const auto &[uuid, name] : targets)
            units.push_back(
                {{"uuid", uuid}, {"name", name}, {"confirmed", m_confirmed.count(uuid) > 0}});
        print({{"written", true}, {"confirmed", allOk}, {"units", units}, {"lines", lines}});
    } else {
        printText(printableLines(lines));
    }
    if (!allOk && m_request.json)
        m_err << printableLines(lines);
    return allOk ? kExitDone : kExitFailed;
}

} // namespace ktl
