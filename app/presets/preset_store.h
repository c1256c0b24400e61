// The user's stored presets and the presets file that keeps them. Loaded at start-up; every
// change is applied by change() to the file as it is on disk at that moment, away from the UI
// thread, so that changes made meanwhile by other programs are kept. Paths are QString (they only
// meet Qt's file and widget APIs); texts read from the file stay UTF-8 std::string like the rest of
// the settings.
#pragma once

#include "preset.h"
#include "preset_file_writer.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ktl {

class PresetStore {
public:
    // The built-in preset: computed when recalled, never stored, and its name is reserved.
    static constexpr std::string_view kBuiltInPresetName = "factory_defaults";
    static constexpr const char *kFileName = "presets.json";

    PresetStore(const PresetStore &) = delete;
    PresetStore &operator=(const PresetStore &) = delete;
    // Waits for saves that are still queued or running, so none is cut off halfway.
    ~PresetStore();

    // APPDATA followed by Morvel and KTL. Without APPDATA (Linux, macOS) the base is
    // XDG_CONFIG_HOME, else HOME/.config.
    static QString presetsFolder();

    // Reads the presets file of presetsFolder() on a worker thread. Never fails: a missing file
    // gives an empty list, and so does one that cannot be read or is not a presets document,
    // which is then kept as a backup before the first save replaces it. The caller takes the
    // store out with takeResult() and owns it alone, so it is never destroyed on the worker.
    static QFuture<std::unique_ptr<PresetStore>> load();

    // Reads the presets file again under its lock, applies the change to what it holds now and
    // saves it; the future gives the presets of the file as saved. Changes run one after another
    // in the order they were called. The future fails with a PresetStoreError when a step
    // fails; the presets file then keeps its previous content. presets() is left as it is: the
    // caller adopts the result.
    QFuture<std::vector<Preset>> change(PresetFileWriter::Change change);
    // A change that makes the file's presets equal to presets() as it is now, replacing them in
    // place; what else the file holds stays. Call it from the thread that changes presets().
    QFuture<std::vector<Preset>> save();
    // The presets of the file as it is now, read after the changes called before; the future
    // fails with a PresetStoreError when the file cannot be read or used.
    QFuture<std::vector<Preset>> reread();

    const QString &path() const { return m_path; }
    // Whether path names the presets file, also through another spelling or a link. Exporting
    // over it or importing it into itself is refused by the callers.
    bool isPresetsFile(const QString &path) const;
    std::vector<Preset> &presets() { return m_presets; }
    const std::vector<Preset> &presets() const { return m_presets; }

    // Whether a name would be taken for the built-in preset: blanks around it and letter case
    // do not count.
    static bool isReservedName(std::string_view name);

    // The file found at load could not be used and has not been kept as a backup yet; the next
    // save will keep it before replacing it.
    bool hasUnreadableFile() const { return m_writer.keepsOriginal(); }
    // Why the file found at load could not be used ("it is not valid JSON (…)").
    const std::string &unreadableReason() const { return m_unreadableReason; }
    // Where that file was kept, once a save has done so.
    std::optional<QString> backupPath() const { return m_writer.backupPath(); }

private:
    PresetStore(const QString &folder, std::vector<Preset> presets, std::string unreadableReason);
    template <typename Work> QFuture<std::vector<Preset>> onSaveThread(Work work);

    QString m_path;
    std::vector<Preset> m_presets;
    std::string m_unreadableReason;
    PresetFileWriter m_writer;
    // One thread, created by the first save on the caller's thread; declared last so that it
    // finishes its queue before the writer goes away.
    std::unique_ptr<QThreadPool> m_saveThread;
};

} // namespace ktl
