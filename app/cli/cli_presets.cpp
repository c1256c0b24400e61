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

#include <ostream>

namespace ktl {

namespace {

// The presets file itself is changed only through its store, which keeps an unreadable file
// before replacing it; exporting over it or importing it into itself is a mistake.
void refuseThePresetsFile(const QString &file, const PresetStore &store, const char *command)
{
    if (store.isPresetsFile(file))
        throw UsageError(file.toStdString() + " is the presets file itself; " + command +
                         " takes another file.");
}

} // namespace

std::unique_ptr<PresetStore> CliSession::loadPresets()
{
    QFuture<std::unique_ptr<PresetStore>> loading = PresetStore::load();
    if (waitUntil([&] { return loading.isFinished(); }) != WaitEnd::Done) {
        m_err << "Stopped while reading the presets file.\n";
        throw CliExit{kExitFailed};
    }
    loading.waitForFinished(); // rethrows a failure
    if (loading.isCanceled() || loading.resultCount() == 0)
        throw std::runtime_error("the presets file was not read");
    std::unique_ptr<PresetStore> store = loading.takeResult();
    if (store->hasUnreadableFile())
        m_err << "The presets file " << store->path().toStdString()
              << " could not be read; it is taken as empty.\n";
    return store;
}

PresetValues CliSession::presetValues(const std::string &name, const PresetStore &store)
{
    if (name == PresetStore::kBuiltInPresetName)
        return builtInPresetValues(m_controller->editor());
    std::vector<const Preset *> found;
    for (const Preset &p : store.presets())
        if (p.name == name)
            found.push_back(&p);
    if (found.empty())
        throw UsageError("No preset named \"" + name + "\" in " + store.path().toStdString() + ".");
    if (found.size() > 1)
        throw UsageError(std::to_string(found.size()) + " presets are named \"" + name +
                         "\"; rename one in the preset dialog first.");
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
        text += p.name + "\n";
    if (store->presets().empty())
        text = "No presets stored in " + store->path().toStdString() + ".\n";
    printText(text);
    return kExitDone;
}

int CliSession::showPreset()
{
    const std::string &name = m_request.presetName;
    PresetValues values;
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
    refuseThePresetsFile(m_request.presetsFile, *store, "presets export");
    std::vector<Preset> chosen;
    try {
        chosen = presetsNamed(store->presets(), m_request.presetNames);
    } catch (const PresetExchangeError &e) {
        throw UsageError(e.what());
    }
    try {
        ktl::exportPresets(m_request.presetsFile, chosen);
    } catch (const PresetStoreError &e) {
        m_err << e.what() << "\n";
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
    refuseUnusablePresets(content.usable);
    const PresetImportReport report =
        ktl::importPresets(store->presets(), content, m_request.replace);
    bool saved = true;
    if (!report.added.empty() || !report.replaced.empty()) {
        QFuture<void> saving = store->save();
        if (waitUntil([&] { return saving.isFinished(); }) != WaitEnd::Done) {
            // The save runs to its end when the store goes; only the wait was cut short.
            m_err << "Stopped while saving the presets file.\n";
        }
        try {
            saving.waitForFinished();
        } catch (const std::exception &e) {
            m_err << e.what() << "\n";
            saved = false;
        }
    }
    std::vector<std::string> lines;
    for (const std::string &name : report.added)
        lines.push_back("Imported \"" + name + "\"");
    for (const auto &[from, to] : report.renamed)
        lines.push_back("\"" + from + "\" exists already: imported as \"" + to + "\"");
    for (const std::string &name : report.replaced)
        lines.push_back("Replaced \"" + name + "\"");
    for (const RefusedPreset &refused : report.refused)
        lines.push_back("Refused \"" + refused.name + "\": " + refused.reason);
    if (m_request.json) {
        auto renamed = nlohmann::ordered_json::array();
        for (const auto &[from, to] : report.renamed)
            renamed.push_back({{"from", from}, {"to", to}});
        auto refused = nlohmann::ordered_json::array();
        for (const RefusedPreset &r : report.refused)
            refused.push_back({{"name", r.name}, {"reason", r.reason}});
        print({{"file", store->path().toStdString()},
               {"imported", report.added},
               {"renamed", renamed},
               {"replaced", report.replaced},
               {"refused", refused},
               {"saved", saved}});
    } else {
        std::string text;
        for (const std::string &line : lines)
            text += line + "\n";
        printText(text.empty() ? "Nothing to import.\n" : text);
    }
    return saved && report.refused.empty() ? kExitDone : kExitFailed;
}

} // namespace ktl
