// Replaces the presets file on disk with a new document: the text goes to "presets.json.tmp"
// first and is renamed over the file only once it is complete, so an interrupted save never
// leaves a half-written presets file. A file that could not be used when the presets were
// loaded is kept as a backup before the first save replaces it. Each step reaches the disk
// before the next relies on it, so a power cut leaves the old file or the new one, never neither.
#pragma once

#include "preset.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace ktl {

class PresetFileWriter {
public:
    static constexpr const char *kTemporarySuffix = ".tmp";
    // The backup sits beside the presets file; a number is added when this name is taken.
    static constexpr const char *kBackupBaseName = "presets.unreadable";
    static constexpr const char *kBackupSuffix = ".json";

    // Told the path of each file or folder once it has been flushed to the disk.
    using FlushObserver = std::function<void(const QString &path)>;

    // keepOriginal: the file at path could not be used when loading and must not be lost.
    PresetFileWriter(QString folder, QString path, bool keepOriginal, FlushObserver flushed = {});

    // Creates the folder, writes the document with the current time and replaces the file.
    // Throws PresetStoreError naming the step that failed; the presets file is then unchanged,
    // unless the rename itself moved it into a backup first. Safe to call from any thread; one
    // call runs at a time.
    void write(const std::vector<Preset> &presets);

    // True until the unusable original has been kept as a backup.
    bool keepsOriginal() const;
    // Where the unusable original was kept, once a save has done so.
    std::optional<QString> backupPath() const;

private:
    void createFolder() const;
    void writeTemporary(const QString &temporaryPath, const std::string &text) const;
    QString keepOriginal(const QString &temporaryPath) const;
    QString freeBackupPath() const;
    // Flushes a file's content, or a folder's entries after a rename, to the disk.
    void flush(const QString &path) const;
    // Puts the written temporary file in the presets file's place, on the disk.
    void replaceWith(const QString &temporaryPath) const;

    const QString m_folder;
    const QString m_path;
    const FlushObserver m_flushed;
    std::mutex m_writeMutex; // held for a whole write: two writes never mix
    mutable std::mutex m_stateMutex;
    bool m_keepOriginal;
    std::optional<QString> m_backupPath;
};

} // namespace ktl
