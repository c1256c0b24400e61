#include "preset_file_writer.h"

#include "preset_document.h"
#include "preset_store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ktl {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxBackupNumber = 1000;

fs::path toFsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

bool existsWithoutFollowing(const QString &path)
{
    std::error_code error;
    return fs::symlink_status(toFsPath(path), error).type() != fs::file_type::not_found;
}

PresetStoreError saveError(const char *what, const QString &path, const QString &reason)
{
    return PresetStoreError(QStringLiteral("%1 %2: %3")
                                .arg(QLatin1String(what), QDir::toNativeSeparators(path), reason)
                                .toStdString());
}

QString reasonOf(const std::error_code &error) { return QString::fromStdString(error.message()); }

#ifdef Q_OS_WIN
QString lastErrorText()
{
    return QString::fromStdString(std::system_category().message(int(GetLastError())));
}
#endif

} // namespace

PresetFileWriter::PresetFileWriter(QString folder, QString path, bool keepOriginal,
                                   FlushObserver flushed)
    : m_folder(std::move(folder)), m_path(std::move(path)), m_flushed(std::move(flushed)),
      m_keepOriginal(keepOriginal)
{
}

bool PresetFileWriter::keepsOriginal() const
{
    std::lock_guard lock(m_stateMutex);
    return m_keepOriginal;
}

std::optional<QString> PresetFileWriter::backupPath() const
{
    std::lock_guard lock(m_stateMutex);
    return m_backupPath;
}

void PresetFileWriter::write(const std::vector<Preset> &presets)
{
    std::lock_guard writeLock(m_writeMutex);
    createFolder();
    const std::string text = encodePresetsDocument(presets, lastUpdatedNow());
    const QString temporaryPath = m_path + QLatin1String(kTemporarySuffix);
    writeTemporary(temporaryPath, text);

    if (keepsOriginal()) {
        const QString backup = keepOriginal(temporaryPath);
        std::lock_guard lock(m_stateMutex);
        m_keepOriginal = false;
        if (!backup.isEmpty())
            m_backupPath = backup;
    }

    replaceWith(temporaryPath);
}

void PresetFileWriter::replaceWith(const QString &temporaryPath) const
{
#ifdef Q_OS_WIN
    // Write-through: the move returns once it is on the disk, and with it every change of the
    // folder before it (the file system logs them in order), so the folder needs no flush.
    if (!MoveFileExW(reinterpret_cast<const wchar_t *>(temporaryPath.utf16()),
                     reinterpret_cast<const wchar_t *>(m_path.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const QString reason = lastErrorText();
        // The temporary file holds encryption keys; leave nothing behind that is not needed.
        QFile::remove(temporaryPath);
        throw saveError("Could not replace", m_path, reason);
    }
    if (m_flushed)
        m_flushed(m_folder);
#else
    std::error_code error;
    fs::rename(toFsPath(temporaryPath), toFsPath(m_path), error);
    if (error) {
        // The temporary file holds encryption keys; leave nothing behind that is not needed.
        QFile::remove(temporaryPath);
        throw saveError("Could not replace", m_path, reasonOf(error));
    }
    flush(m_folder); // the rename itself
#endif
}

void PresetFileWriter::flush(const QString &path) const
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
        throw saveError("Could not flush", path, lastErrorText());
    const bool flushed = FlushFileBuffers(file);
    const QString reason = flushed ? QString() : lastErrorText();
    CloseHandle(file);
    if (!flushed)
        throw saveError("Could not flush", path, reason);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int failure = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // Some file systems cannot flush a folder; there a rename is as durable as it gets.
        if (::fsync(fd) != 0 && errno != EINVAL)
            failure = errno;
        ::close(fd);
    }
    if (failure != 0)
        throw saveError("Could not flush", path, QString::fromLocal8Bit(std::strerror(failure)));
#endif
    if (m_flushed)
        m_flushed(path);
}

void PresetFileWriter::createFolder() const
{
    std::error_code error;
    fs::create_directories(toFsPath(m_folder), error);
    if (error)
        throw saveError("Could not create the folder", m_folder, reasonOf(error));
}

void PresetFileWriter::writeTemporary(const QString &temporaryPath, const std::string &text) const
{
    // A leftover from an interrupted save is removed rather than reused, so the new file is
    // created afresh with owner-only access and cannot be a link planted somewhere else.
    if (existsWithoutFollowing(temporaryPath)) {
        QFile leftover(temporaryPath);
        if (!leftover.remove())
            throw saveError("Could not remove the old temporary file", temporaryPath,
                            leftover.errorString());
    }

    QFile file(temporaryPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw saveError("Could not write", temporaryPath, file.errorString());

    const auto size = static_cast<qint64>(text.size());
    QString reason;
    if (file.write(text.data(), size) != size || !file.flush())
        reason = file.errorString();
    file.close();
    if (reason.isEmpty() && file.error() != QFileDevice::NoError)
        reason = file.errorString();
    if (!reason.isEmpty()) {
        file.remove();
        throw saveError("Could not write", temporaryPath, reason);
    }
    // The rename must not reach the disk before the text does.
    try {
        flush(temporaryPath);
    } catch (...) {
        file.remove();
        throw;
    }
}

QString PresetFileWriter::keepOriginal(const QString &temporaryPath) const
{
    if (!existsWithoutFollowing(m_path))
        return {}; // gone since loading: nothing left to keep
    const QString backup = freeBackupPath();
    if (backup.isEmpty()) {
        QFile::remove(temporaryPath);
        throw saveError("Could not keep a backup of", m_path, QStringLiteral("no free file name"));
    }
    if (QFile::copy(m_path, backup)) {
        QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The original is replaced next: the copy must be on the disk before that.
        try {
            flush(backup);
            flush(m_folder);
        } catch (...) {
            QFile::remove(temporaryPath);
            throw;
        }
        return backup;
    }
    // A file that cannot be read cannot be copied, but moving it aside keeps it just as well.
    std::error_code error;
    fs::rename(toFsPath(m_path), toFsPath(backup), error);
    if (error) {
        QFile::remove(temporaryPath);
        throw saveError("Could not keep a backup of", m_path, reasonOf(error));
    }
    // No flush needed here: the original is not replaced, only renamed, and the rename of the
    // new file that follows is flushed with the folder.
    return backup;
}

QString PresetFileWriter::freeBackupPath() const
{
    for (int number = 1; number <= kMaxBackupNumber; ++number) {
        QString name = QLatin1String(kBackupBaseName);
        if (number > 1)
            name += QLatin1Char('-') + QString::number(number);
        const QString candidate =
            m_folder + QDir::separator() + name + QLatin1String(kBackupSuffix);
        if (!existsWithoutFollowing(candidate))
            return candidate;
    }
    return {};
}

} // namespace ktl
