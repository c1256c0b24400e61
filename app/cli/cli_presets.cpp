// The presets commands of the command line: list, show, export and import.
#include "cli_session.h"

#include "app_controller.h"
#include "cli_support.h"
#include "preset_exchange.h"
#include "preset_exchange_error.h"
#include "preset_recall.h"
#include "preset_store.h"
#include "preset_store_error.h"
#include "value_refusal.h"

#include <QDir>

#include <memory>
#include <ostream>

namespace ktl {

namespace {

// The presets file itself is changed only through its store, which keeps an unreadable file
// before replacing it; importing it into itself is a mistake.
void refuseThePresetsFile(const QString &file, const PresetStore &store, const char *command)
{
    // Needs a loaded store to compare against, so both callers load first and call this before
    // they read or write the given file.
    if (store.isPresetsFile(file))
        throw UsageError(file.toStdString() + " is the presets file itself; " + command +
                         " takes another file.");
}

} // namespace

std::unique_ptr<PresetStore> CliSession::loadPresets()
{
    QFuture<std::unique_ptr<PresetStore>> loading = PresetStore::load();
    const WaitEnd end = waitUntil([&] { return loading.isFinished(); });
    if (end == WaitEnd::Interrupted)
        stopped("reading the presets file");
    if (end == WaitEnd::TimedOut) {
        // The read goes on in a thread of its own, which does not keep the program running.
        m_err << "The presets file "
              << printableText(QDir::toNativeSeparators(PresetStore::presetsFolder() +
                                                        QDir::separator() +
                                                        QLatin1String(PresetStore::kFileName))
                                   .toStdString())
              << " was not read within " << secondsText(m_request.timeoutMs) << ".\n";
        throw CliExit{kExitFailed};
    }
    loading.waitForFinished(); // rethrows a failure
    if (loading.isCanceled() || loading.resultCount() == 0)
        throw std::runtime_error("the presets file was not read");
    std::unique_ptr<PresetStore> store = loading.takeResult();
    if (store->hasUnreadableFile()) {
        const std::string file = printableText(store->path().toStdString());
        const std::string reason = printableText(store->unreadableReason());
        m_err << "The presets file " << file << " could not be read (" << reason << "); ";
        // An import adds to it, keeping the file as a backup first. Anything else would act on
        // an empty list that is not what the file holds: an export of it would look like a good
        // backup and could replace one, a list would say in silence that nothing is stored.
        if (m_request.command == CliCommand::PresetsImport) {
            m_err << "it is taken as empty.\n";
            return store;
        }
        switch (m_request.command) {
        case CliCommand::PresetsExport:
            m_err << "nothing was exported.\n";
            break;
        case CliCommand::PresetsList:
            m_err << "no presets are listed.\n";
            break;
        case CliCommand::PresetsShow:
            m_err << "no preset is shown.\n";
            break;
        default:
            m_err << "nothing was written.\n";
            break;
        }
        throw CliExit{kExitFailed};
    }
    return store;
}

// Finds a preset by its exact name. The built-in one is read through the controller's editor, so
// for that name the caller must have started the library.
PresetValues CliSession::presetValues(const std::string &name, const PresetStore &store)
{
    if (name == PresetStore::kBuiltInPresetName)
        return builtInPresetValues(m_controller->editor());
    // All matches are collected because names in the file need not be unique, and picking the
    // first of two would be a guess. The pointers refer into the store and are not kept past this
    // call.
    std::vector<const Preset *> found;
    for (const Preset &p : store.presets())
        if (p.name == name)
            found.push_back(&p);
    if (found.empty())
        throw UsageError("No preset named \"" + name + "\" in " + store.path().toStdString() + ".");
    if (found.size() > 1)
        throw UsageError(std::to_string(found.size()) + " presets are named \"" + name +
                         "\"; rename one in the preset dialog first.");
    // Returned by value, so the result stays valid after the store is gone; showPreset passes a
    // store that lives only for the call.
    return found.front()->values;
}

int CliSession::listPresets()
{
    const std::unique_ptr<PresetStore> store = loadPresets();
    if (m_request.json) {
        auto names = nlohmann::ordered_json::array();
        for (const Preset &p : store->presets())
            names.push_back(p.name);
        print({{"file", store->path().toStdString()}, {"presets", names}});
        return kExitDone;
    }
    std::string text;
    for (const Preset &p : store->presets())
        text += printableText(p.name) + "\n";
    // An empty list gets a sentence naming the file, while the JSON form shows it as an empty
    // "presets" array.
    if (store->presets().empty())
        text = "No presets stored in " + store->path().toStdString() + ".\n";
    printText(text);
    return kExitDone;
}

int CliSession::showPreset()
{
    const std::string &name = m_request.presetName;
    PresetValues values;
    // Handled before loadPresets, so the built-in preset can be shown even when the presets file
    // can't be read in time. A stored preset, in turn, is shown without starting the library here.
    if (name == PresetStore::kBuiltInPresetName) {
        // Its values are the factory defaults, which only the device library knows.
        startLibrary();
        values = builtInPresetValues(m_controller->editor());
    } else {
        values = presetValues(name, *loadPresets());
    }
    print(values);
    return kExitDone;
}

int CliSession::exportPresets()
{
    const std::unique_ptr<PresetStore> store = loadPresets();
    refuseSaveTarget(m_request.presetsFile);
    std::vector<Preset> chosen;
    try {
        chosen = presetsNamed(store->presets(), m_request.presetNames);
    } catch (const PresetExchangeError &e) {
        throw UsageError(e.what());
    }
    try {
        ktl::exportPresets(m_request.presetsFile, chosen);
    } catch (const PresetStoreError &e) {
        m_err << printableText(e.what()) << "\n";
        return kExitFailed;
    }
    const std::string file = m_request.presetsFile.toStdString();
    if (m_request.json) {
        auto names = nlohmann::ordered_json::array();
        for (const Preset &p : chosen)
            names.push_back(p.name);
        print({{"file", file}, {"exported", names}});
    } else {
        printText("Exported " + std::to_string(chosen.size()) +
                  (chosen.size() == 1 ? " preset" : " presets") + " to " + file + ".\n");
    }
    return kExitDone;
}

int CliSession::importPresets()
{
    std::unique_ptr<PresetStore> store = loadPresets();
    refuseThePresetsFile(m_request.presetsFile, *store, "presets import");
    PresetFileContent content;
    try {
        content = readPresetsForImport(m_request.presetsFile);
    } catch (const PresetExchangeError &e) {
        throw UsageError(e.what());
    }
    // Comes before the store is changed, so the presets are examined before any of them can be
    // saved.
    refuseUnusablePresets(content.usable);

    // The import is applied to the presets file as it is when the save reads it again under the
    // file's lock, so presets that another program stored meanwhile are kept; the report is the
    // one of that import.
    PresetImportReport report;
    // Set up front so that refusals are reported even when nothing usable is left and no save
    // runs, or when the save fails. A successful save replaces the whole report.
    report.refused = content.refused;
    bool saved = true;
    if (!content.usable.empty()) {
        // Shared with the function given to the store, so the report outlives whichever of the two
        // is done first. It is read only after the save has finished, which keeps the two from
        // touching it at once.
        auto applied = std::make_shared<PresetImportReport>();
        QFuture<std::vector<Preset>> saving = store->change(
            [content, replace = m_request.replace, applied](PresetsDocument &document) {
                *applied = ktl::importPresets(document, content, replace);
            });
        const WaitEnd end = waitUntil([&] { return saving.isFinished(); });
        // Neither an interrupt nor the timeout leaves the function here: the code goes on to
        // waitForFinished, which has no time limit, so the reported outcome is the real one.
        if (end != WaitEnd::Done) {
            // A save cannot be cut off halfway; its end is waited for and reported.
            m_err << (end == WaitEnd::Interrupted ? "Stopped" : "Timed out")
                  << " while saving the presets file; waiting for the save to end.\n";
        }
        try {
            // Rethrows a failure of the save, which skips the next line. The report then lists
            // refusals only and never names presets as imported that were not stored.
            saving.waitForFinished();
            report = *applied;
        } catch (const std::exception &e) {
            m_err << e.what() << "\nNothing was imported.\n";
            saved = false;
        }
    }
    // Asked for after the save, because an unreadable file is set aside only when the store is
    // about to replace it.
    const std::optional<QString> backup = store->backupPath();
    if (backup)
        m_err << "The presets file " << printableText(store->path().toStdString())
              << " could not be read; it was kept as " << printableText(backup->toStdString())
              << ".\n";
    std::vector<std::string> lines;
    for (const std::string &name : report.added)
        lines.push_back("Imported \"" + printableText(name) + "\"");
    for (const auto &[from, to] : report.renamed)
        lines.push_back("\"" + printableText(from) + "\" exists already: imported as \"" +
                        printableText(to) + "\"");
    for (const std::string &name : report.replaced)
        lines.push_back("Replaced \"" + printableText(name) + "\"");
    for (const RefusedPreset &refused : report.refused)
        lines.push_back("Refused \"" + printableText(refused.name) +
                        "\": " + printableText(refused.reason));
    if (m_request.json) {
        auto renamed = nlohmann::ordered_json::array();
        for (const auto &[from, to] : report.renamed)
            renamed.push_back({{"from", from}, {"to", to}});
        auto refused = nlohmann::ordered_json::array();
        for (const RefusedPreset &r : report.refused)
            refused.push_back({{"name", r.name}, {"reason", r.reason}});
        nlohmann::ordered_json result = {
            {"file", store->path().toStdString()}, {"imported", report.added}, {"renamed", renamed},
            {"replaced", report.replaced},         {"refused", refused},       {"saved", saved}};
        // The key is present only when a file was set aside, so its presence alone tells a script
        // that this happened.
        if (backup)
            result["unreadableFileKeptAs"] = backup->toStdString();
        print(result);
    } else {
        std::string text;
        for (const std::string &line : lines)
            text += line + "\n";
        // Needs saved as well, since after a failed save the text can be empty too and "Nothing to
        // import" would hide the error given on m_err.
        if (text.empty() && saved)
            text = "Nothing to import.\n";
        printText(text);
    }
    // One refused preset is enough for kExitFailed, even if the others were stored: with 4
    // imported and 1 refused, the 4 stay in the file and the command still reports failure.
    return saved && report.refused.empty() ? kExitDone : kExitFailed;
}

} // namespace ktl
