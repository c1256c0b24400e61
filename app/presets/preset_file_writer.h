// Changes the presets file on disk. Every change is a read, change and write under the safe
// save's lock ("presets.json.lock"), so that processes and windows writing at the same time each
// apply their change to what the others wrote; the text reaches the file through
// "presets.json.tmp" (see SafeFileWriter). A file that cannot be used is kept as a backup before
// a save replaces it.
#pragma once

#include "preset.h"
#include "preset_document.h"
#include "safe_file_writer.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace ktl {

class PresetFileWriter {
public:
    // The backup sits beside the presets file; a number is added when this name is taken.
    static constexpr const char *kBackupBaseName = "presets.unreadable";
    static constexpr const char *kBackupSuffix = ".json";

    using FlushObserver = SafeFileWriter::FlushObserver;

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
    using Target = SafeFileWriter::Target;
    PresetsDocument commit(const Change &change, bool read);
    QString keepOriginal(const Target &target, bool copy) const;
    QString freeBackupPath(const QString &folder) const;

    SafeFileWriter m_file;
    mutable std::mutex m_stateMutex;
    bool m_keepOriginal;
    std::optional<QString> m_backupPath;
};

} // namespace ktl
