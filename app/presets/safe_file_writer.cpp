#include "safe_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include "save_target.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ktl {

namespace fs = std::filesystem;

namespace {

// How often a save waiting for the lock tries again. QLockFile's own wait sleeps ever longer
// between tries (up to 5 s), and writers started together try at the same moments, so that a
// dozen of them got about ten turns in the whole wait while the lock lay free most of it; a
// short, even step hands the lock on as soon as its holder lets go.
constexpr std::chrono::milliseconds kLockRetry{5};

fs::path toFsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

bool takeLock(QLockFile &lock, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Also takes over a lock whose holder is gone.
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(kLockRetry);
    }
}

#ifndef Q_OS_WIN
// A file size limit (ulimit -f) would end the program by SIGXFSZ halfway through a save, leaving
// the lock and the temporary file behind. Ignored, the write fails with "File too large" and the
// save cleans up and says so. A handler the program set itself is left alone.
void ignoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGXFSZ, SIG_IGN);
    });
}
#endif

QString lockFailure(const QLockFile &lock, const QString &lockPath)
{
    const QString file = QDir::toNativeSeparators(lockPath);
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        return QStringLiteral("another program is changing it and holds %1").arg(file);
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to create %1").arg(file);
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("%1 could not be created").arg(file);
}

QString reasonOf(const std::error_code &error) { return QString::fromStdString(error.message()); }

#ifndef Q_OS_WIN
QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
#endif

#ifdef Q_OS_WIN
QString lastErrorText()
{
    return QString::fromStdString(std::system_category().message(int(GetLastError())));
}
#endif

} // namespace

SafeFileWriter::SafeFileWriter(QString folder, QString path, FlushObserver flushed, Kind kind)
    : m_folder(std::move(folder)), m_path(std::move(path)), m_flushed(std::move(flushed)),
      m_kind(kind)
{
}

void SafeFileWriter::saveUserFile(const QString &path, const std::string &text)
{
    const QFileInfo file(path);
    SafeFileWriter writer(QDir::toNativeSeparators(file.absolutePath()),
                          QDir::toNativeSeparators(file.absoluteFilePath()), {}, Kind::UserFile);
    writer.save(text);
}

QString SafeFileWriter::temporaryPathOf(const QString &path)
{
    return path + QLatin1String(kTemporarySuffix);
}

bool SafeFileWriter::existsWithoutFollowing(const QString &path)
{
    std::error_code error;
    return fs::symlink_status(toFsPath(path), error).type() != fs::file_type::not_found;
}

void SafeFileWriter::rename(const QString &from, const QString &to, const char *failureWhat)
{
    std::error_code error;
    fs::rename(toFsPath(from), toFsPath(to), error);
    if (error)
        throw failure(failureWhat, from, reasonOf(error));
}

PresetStoreError SafeFileWriter::failure(const char *what, const QString &path,
                                         const QString &reason)
{
    return PresetStoreError(QStringLiteral("%1 %2: %3")
                                .arg(QLatin1String(what), QDir::toNativeSeparators(path), reason)
                                .toStdString());
}

void SafeFileWriter::save(const std::string &text)
{
    save([&text](const Target &) { return text; });
}

void SafeFileWriter::save(const Produce &produce, const BeforeReplace &beforeReplace)
{
    std::lock_guard saveLock(m_saveMutex);
#ifndef Q_OS_WIN
    ignoreFileSizeSignal();
#endif
    const SaveTarget resolved =
        m_kind == Kind::UserFile ? checkedUserFileTarget(m_path) : resolveSaveTarget(m_path);
    // A path that is no link keeps the folder it was given in; a link's target exists, so its
    // folder does too and none is made for it.
    const bool linked =
        resolved.path != QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath());
    const Target target{linked ? resolved.path : m_path, linked ? resolved.folder : m_folder};
    createFolder(target.folder);
    // The lock is held from the read to the rename, so no other writer's change falls in between.
    // A lock left by a writer that crashed is taken over (QLockFile checks whether its process
    // still runs).
    const QString lockPath = target.path + QLatin1String(kLockSuffix);
    QLockFile lock(lockPath);
    if (!takeLock(lock, kLockWaitMs))
        throw failure("Could not change", target.path, lockFailure(lock, lockPath));

    const std::string text = produce(target);
    const QString temporaryPath = temporaryPathOf(target.path);
    // The presets file may hold encryption keys and stays its owner's alone; a file the user
    // named keeps the permissions it had.
    writeTemporary(temporaryPath, text,
                   m_kind == Kind::UserFile ? resolved.mode : std::optional<unsigned>());
    if (beforeReplace) {
        try {
            beforeReplace(target);
        } catch (...) {
            // The temporary file may hold encryption keys; leave nothing behind that is not needed.
            QFile::remove(temporaryPath);
            throw;
        }
    }
    replaceWith(target, temporaryPath);
}

void SafeFileWriter::replaceWith(const Target &target, const QString &temporaryPath) const
{
#ifdef Q_OS_WIN
    // Write-through: the move returns once it is on the disk, and with it every change of the
    // folder before it (the file system logs them in order), so the folder needs no flush.
    if (!MoveFileExW(reinterpret_cast<const wchar_t *>(temporaryPath.utf16()),
                     reinterpret_cast<const wchar_t *>(target.path.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const QString reason = lastErrorText();
        // The temporary file may hold encryption keys; leave nothing behind that is not needed.
        QFile::remove(temporaryPath);
        throw failure("Could not replace", target.path, reason);
    }
    if (m_flushed)
        m_flushed(target.folder);
#else
    std::error_code error;
    fs::rename(toFsPath(temporaryPath), toFsPath(target.path), error);
    if (error) {
        // The temporary file may hold encryption keys; leave nothing behind that is not needed.
        QFile::remove(temporaryPath);
        throw failure("Could not replace", target.path, reasonOf(error));
    }
    flush(target.folder); // the rename itself
#endif
}

void SafeFileWriter::flush(const QString &path) const
{
#ifdef Q_OS_WIN
    // A folder cannot be flushed on Windows; the write-through move that follows commits its
    // entries (see replaceWith).
    if (QFileInfo(path).isDir())
        return;
    const HANDLE file =
        CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw failure("Could not flush", path, lastErrorText());
    const bool flushed = FlushFileBuffers(file);
    const QString reason = flushed ? QString() : lastErrorText();
    CloseHandle(file);
    if (!flushed)
        throw failure("Could not flush", path, reason);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // Some file systems cannot flush a folder; there a rename is as durable as it gets.
        if (::fsync(fd) != 0 && errno != EINVAL)
            error = errno;
        ::close(fd);
    }
    if (error != 0)
        throw failure("Could not flush", path, systemReason(error));
#endif
    if (m_flushed)
        m_flushed(path);
}

void SafeFileWriter::createFolder(const QString &folder) const
{
    std::error_code error;
    fs::create_directories(toFsPath(folder), error);
    if (error)
        throw failure("Could not create the folder", folder, reasonOf(error));
}

void SafeFileWriter::writeTemporary(const QString &temporaryPath, const std::string &text,
                                    std::optional<unsigned> mode) const
{
    // A leftover from an interrupted save is removed rather than reused, so the new file is
    // created afresh with owner-only access and cannot be a link planted somewhere else.
    if (existsWithoutFollowing(temporaryPath)) {
        QFile leftover(temporaryPath);
        if (!leftover.remove())
            throw failure("Could not remove the old temporary file", temporaryPath,
                          leftover.errorString());
    }

#ifdef Q_OS_WIN
    Q_UNUSED(mode); // Windows keeps no such permissions on the file itself
    QFile file(temporaryPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw failure("Could not write", temporaryPath, file.errorString());

    const auto size = static_cast<qint64>(text.size());
    QString reason;
    if (file.write(text.data(), size) != size || !file.flush())
        reason = file.errorString();
    file.close();
    if (reason.isEmpty() && file.error() != QFileDevice::NoError)
        reason = file.errorString();
    if (!reason.isEmpty()) {
        file.remove();
        throw failure("Could not write", temporaryPath, reason);
    }
#else
    // Written with the system's own calls, so that a failure gives the system's reason ("No
    // space left on device", "File too large").
    QFile file(temporaryPath);
    const int fd = ::open(QFile::encodeName(temporaryPath).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw failure("Could not write", temporaryPath, systemReason(errno));
    int error = 0;
    if (mode && ::fchmod(fd, static_cast<mode_t>(*mode)) != 0)
        error = errno;
    for (std::size_t written = 0; written < text.size() && error == 0;) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count >= 0)
            written += static_cast<std::size_t>(count);
        else if (errno != EINTR)
            error = errno;
    }
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0) {
        file.remove();
        throw failure("Could not write", temporaryPath, systemReason(error));
    }
#endif
    // The rename must not reach the disk before the text does.
    try {
        flush(temporaryPath);
    } catch (...) {
        file.remove();
        throw;
    }
}

} // namespace ktl
