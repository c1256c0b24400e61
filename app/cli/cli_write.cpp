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
#include "write_review.h"

#include <QFile>

#include <ostream>

namespace ktl {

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
            throw UsageError("These values were not usable: " + joinedTexts(unusable, ", "));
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
    // From the call on, the units may take the write: the first Ctrl-C then only ends the wait,
    // so that the units that had not confirmed are named.
    const InterruptDeferral confirming;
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
        m_err << kNotWrittenTitle << ":\n" << joinedTexts(lines, "\n") << "\n";
        if (m_request.json)
            print({{"written", false}, {"lines", lines}});
        return kExitFailed;
    }
    return awaitBatch(targets);
}

int CliSession::showChanges()
{
    AppController &controller = *m_controller;
    std::vector<std::string> errors;
    for (const auto &[label, message] : controller.editor().fieldErrors())
        errors.push_back(label + ": " + message);
    auto units = nlohmann::ordered_json::array();
    std::string text;
    for (const UnitReview &unit : reviewWrite(controller.roster(), controller.editor()).units) {
        if (!unit.changes) {
            text += unit.name + ": settings not read yet\n";
            units.push_back({{"uuid", unit.uuid}, {"name", unit.name}, {"changes", nullptr}});
            continue;
        }
        text += changesText(unit.name, *unit.changes);
        auto list = nlohmann::ordered_json::array();
        for (const SettingChange &c : *unit.changes)
            list.push_back({{"setting", c.setting}, {"before", c.before}, {"after", c.after}});
        units.push_back({{"uuid", unit.uuid}, {"name", unit.name}, {"changes", std::move(list)}});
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
        m_err << kFixFieldsHeading << "\n" << joinedTexts(errors, "\n") << "\n";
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
        printText(joinedTexts(lines, "\n") + "\n");
    }
    if (!allOk && m_request.json)
        m_err << joinedTexts(lines, "\n") << "\n";
    return allOk ? kExitDone : kExitFailed;
}

} // namespace ktl
