// The user's presets for the rest of the tool: the stored list, the changes made to it, and the
// save of each change in the background. A change shows in the list at once and is then applied
// to the presets file as it is on disk by then, so presets that another program (the command
// line, a second window) added meanwhile are kept; the list then becomes what the file holds.
// A change of the file from outside is noticed and refreshes the list. A failed save stays
// known until a later one succeeds, so a view opened later can still say that the file is
// behind.
//
// A replace or delete names its preset by name and values as the list showed them: it acts on
// the first preset of the file with both. When another program changed or removed that preset
// meanwhile, a delete leaves the file alone and a replace adds the preset at the end, so that
// neither side's values are lost.
#pragma once

#include "preset.h"
#include "preset_exchange.h"

#include <QFileSystemWatcher>
#include <QFuture>
#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

class PresetStore;

class PresetLibrary : public QObject {
    Q_OBJECT

public:
    explicit PresetLibrary(std::unique_ptr<PresetStore> store, QObject *parent = nullptr);
    // Waits for saves still under way, so none is cut off halfway.
    ~PresetLibrary() override;

    const std::vector<Preset> &presets() const;
    // The presets file.
    const QString &path() const;
    // Whether path names the presets file, also through another spelling or a link.
    bool isPresetsFile(const QString &path) const;
    // The file found at start-up could not be used; the next save keeps it as a backup.
    bool hasUnreadableFile() const;
    // Where that file was kept, once a save has done so.
    std::optional<QString> backupPath() const;

    // Stores values under name (UTF-8, taken as given) in place of the preset at replacing, or
    // as a new preset at the end of the list, then saves the file. Returns the preset's index;
    // nothing, and no change, for an empty or reserved name or an index past the list.
    std::optional<std::size_t> store(const std::string &name, PresetValues values,
                                     std::optional<std::size_t> replacing = std::nullopt);
    // Removes the preset at index and saves the file; false for an index past the list.
    bool remove(std::size_t index);
    // Adds the usable presets of another presets file at the end of the list, a taken name
    // becoming "NAME (2)" and so on, then saves the file once. Nothing changes and nothing is
    // saved when the content has no usable preset.
    PresetImportReport addImported(const PresetFileContent &content);

    bool isSaving() const { return m_finished < m_started; }
    // Why the last save failed, until a later one succeeds; empty while the file holds the list.
    const QString &saveFailure() const { return m_failure; }

    // A view that shows what the saves end with: while one is open, failures are left to it.
    void viewOpened() { ++m_openViews; }
    void viewClosed() { --m_openViews; }

signals:
    void presetsChanged();
    // A save started or ended: isSaving(), saveFailure() or the backup may have changed.
    void saveStateChanged();
    // storedName: the preset whose Store started the save; empty after a removal.
    void saveFinished(const QString &storedName, const QString &error);
    // A save failed while no view was open to show it.
    void saveFailedUnseen(const QString &error);

public:
    // Reads the presets file again and shows what it holds, unless a save is still under way
    // (its end shows the file anyway). Called when the file changed outside.
    void refresh();

private:
    using Change = std::function<void(PresetsDocument &)>;
    void save(const QString &storedName, Change change);
    void finish(int sequence, const QString &storedName, const QString &error,
                const std::optional<std::vector<Preset>> &saved,
                const std::shared_ptr<std::vector<Change>> &changes);
    // Shows the presets the file holds, with the changes that could not be saved yet, when
    // they differ from the list.
    void adopt(const std::vector<Preset> &presets);
    void watchFile();

    std::unique_ptr<PresetStore> m_store;
    QFileSystemWatcher m_watcher;
    // Changes whose save failed, in order: the next save applies them again, so a change is not
    // lost while the file cannot be written.
    std::vector<Change> m_unsaved;
    bool m_refreshing = false;
    bool m_refreshAgain = false; // the file changed while it was being read
    int m_started = 0;
    int m_finished = 0;
    int m_openViews = 0;
    QString m_failure;
};

} // namespace ktl
