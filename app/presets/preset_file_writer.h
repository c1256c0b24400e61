// Changes the presets file on disk. Every change is a read, change and write under one lock file
// beside the file ("presets.json.lock", taken over from a writer that crashed), so that
// processes and windows writing at the same time each apply their change to what the others
// wrote. The text goes to "presets.json.tmp" first, a name only the lock's holder uses, and is
// renamed over the file only once it is complete, so an interrupted save never leaves a
// half-written presets file; the next holder removes such a leftover. A file that cannot be used
// is kept as a backup before a save replaces it. A presets file that is a link stays one: the
// file it leads to is changed, with the lock and the temporary file beside it. Each step reaches
// the disk before the next relies on it, so a power cut leaves the old file or the new one, never
// neither.
#pragma once

#include "preset.h"
#include "preset_document.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace ktl {

class PresetFileWriter {
public:
    static constexpr const char *kTemporarySuffix = ".tmp";
    static constexpr const char *kLockSuffix = ".lock";
    // How long a change waits for another writer to finish before it fails.
    static constexpr int kLockWaitMs = 20'000;
    // The backup sits beside the presets file; a number is added when this name is taken.
    static constexpr const char *kBackupBaseName = "presets.unreadable";
    static constexpr const char *kBackupSuffix = ".json";

    // Told the path of each file or folder once it has been flushed to the disk.
    using FlushObserver = std::function<void(const QString &path)>;

    // keepOriginal: the file at path could not be used when loading and must not be lost.
    PresetFileWriter(QString folder, QString path, bool keepOriginal, FlushObserver flushed = {});

    using Change = std::function<void(PresetsDocument &)>;

    // Creates the folder, takes the lock, reads the file as it is now (a missing one is an empty
    // document, an unusable one is kept as a backup and counts as empty), applies the change,
    // writes the result with the current time and replaces the file. Returns the document as
    // written. Throws PresetStoreError naming the step that failed; the presets file is then
    // unchanged, unless the backup moved it aside. Safe to call from any thread.
    PresetsDocument update(const Change &change);
    // The same without reading: the file becomes a document of these presets only. For a new
    // file of chosen presets, such as an export.
    void write(const std::vector<Preset> &presets);

    // True until the unusable original has been kept as a backup, or a save found the file
    // usable again.
    bool keepsOriginal() const;
    // Where the unusable original was kept, once a save has done so.
    std::optional<QString> backupPath() const;

private:
    // The file that a save changes and the folder it is in: the link's target for a link.
    struct Target {
        QString path;
        QString folder;
    };
    Target target() const;
    PresetsDocument commit(const Target &target, const Change &change, bool read);
    void createFolder(const QString &folder) const;
    void writeTemporary(const QString &temporaryPath, const std::string &text) const;
    QString keepOriginal(const Target &target, bool copy) const;
    QString freeBackupPath(const QString &folder) const;
    // Flushes a file's content, or a folder's entries after a rename, to the disk.
    void flush(const QString &path) const;
    // Puts the written temporary file in the target's place, on the disk.
    void replaceWith(const Target &target, const QString &temporaryPath) const;

    const QString m_folder;
    const QString m_path;
    const FlushObserver m_flushed;
    std::mutex m_writeMutex; // held for a whole write: two writes never mix
    mutable std::mutex m_stateMutex;
    bool m_keepOriginal;
    std::optional<QString> m_backupPath;
};

} // namespace ktl
