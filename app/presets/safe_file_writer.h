// Replaces one file on disk so that it is never seen half-written: under a lock file beside it
// ("FILE.lock", taken over from a writer that crashed) the text goes to "FILE.tmp", a name only
// the lock's holder uses, reaches the disk, and is then renamed over the file, and the rename
// reaches the disk too. A power cut leaves the old file or the new one, never neither. A file
// that is a link stays one: the file it leads to is replaced, with the lock and the temporary
// file beside it, the links followed as save_target.h says. The presets file and every file the
// tool writes for the user (exports, rigs) are saved this way.
#pragma once

#include "preset_store_error.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace ktl {

class SafeFileWriter {
public:
    static constexpr const char *kTemporarySuffix = ".tmp";
    static constexpr const char *kLockSuffix = ".lock";
    // How long a save waits for another writer to finish before it fails.
    static constexpr int kLockWaitMs = 20'000;

    // Told the path of each file or folder once it has been flushed to the disk.
    using FlushObserver = std::function<void(const QString &path)>;

    enum class Kind {
        // The presets file: it may hold encryption keys, so it is only ever readable by its
        // owner; what is in its place when it cannot be used is its writer's business.
        PresetsFile,
        // A file the user named: a regular file or a new path, never the presets file; a file
        // replaced keeps its permissions.
        UserFile,
    };

    // folder: the one path is in, created when missing.
    SafeFileWriter(QString folder, QString path, FlushObserver flushed = {},
                   Kind kind = Kind::PresetsFile);

    // Saves text to a file the user named, relative to the current folder unless absolute.
    // Throws SaveTargetError for a target that is refused, PresetStoreError for a step that
    // failed.
    static void saveUserFile(const QString &path, const std::string &text);

    // The file that a save changes and the folder it is in: the link's target for a link.
    struct Target {
        QString path;
        QString folder;
    };

    // What a save writes, made under the lock: a writer that changes the file reads it here.
    using Produce = std::function<std::string(const Target &)>;
    // Runs after the new text is on the disk and before it replaces the file; its failure (an
    // exception) leaves the file unchanged and removes the temporary file.
    using BeforeReplace = std::function<void(const Target &)>;

    // Creates the folder, takes the lock, writes what produce gives and replaces the file.
    // Throws PresetStoreError naming the step that failed and the system's reason; the file is
    // then unchanged and no temporary file is left. Saves through one writer run one at a time.
    void save(const Produce &produce, const BeforeReplace &beforeReplace = {});
    // The same for a text known beforehand.
    void save(const std::string &text);

    // Flushes a file's content, or a folder's entries after a rename, to the disk.
    void flush(const QString &path) const;

    static QString temporaryPathOf(const QString &path);
    // Whether anything is at path, a link to nothing included.
    static bool existsWithoutFollowing(const QString &path);
    // Renames without following links and without copying; throws PresetStoreError.
    static void rename(const QString &from, const QString &to, const char *failureWhat);
    // "Could not write /path: reason".
    static PresetStoreError failure(const char *what, const QString &path, const QString &reason);

private:
    void createFolder(const QString &folder) const;
    // mode: the permissions the file gets, owner-only when not given.
    void writeTemporary(const QString &temporaryPath, const std::string &text,
                        std::optional<unsigned> mode) const;
    // Puts the written temporary file in the target's place, on the disk.
    void replaceWith(const Target &target, const QString &temporaryPath) const;

    const QString m_folder;
    const QString m_path;
    const FlushObserver m_flushed;
    const Kind m_kind;
    std::mutex m_saveMutex; // held for a whole save: two saves never mix
};

} // namespace ktl
