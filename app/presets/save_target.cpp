#include "save_target.h"

#include "preset_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace ktl {

namespace {

// The kernel gives up on a path after this many links and calls it a loop (ELOOP).
constexpr int kMaxLinkHops = 40;

QString failureText(const QString &path, const QString &why)
{
    return QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), why);
}

// The path is no place for the save.
[[noreturn]] void refuse(const QString &path, const QString &why)
{
    throw SaveTargetError(failureText(path, why).toStdString());
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

#ifndef Q_OS_WIN
// The longest path the kernel takes, and so the longest link text it follows.
constexpr qsizetype kMaxLinkText = 4096;

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The system could not look at the path (a file where a folder should be, no permission): the
// save fails like any of its other steps.
[[noreturn]] void fail(const QString &path, int error)
{
    throw PresetStoreError(failureText(path, systemReason(error)).toStdString());
}

// Where a link's text leads, taken from the link's folder when relative.
QString linkDestination(const QString &link, const QString &text)
{
    if (QDir::isAbsolutePath(text))
        return text;
    return QFileInfo(link).absolutePath() + QLatin1Char('/') + text;
}

// The kernel's protected-links rule: in a folder that everyone may write to and that has the
// sticky bit (/tmp), a link is followed only by its owner or when the folder's owner owns it.
// Without it, a link planted there would lead another user's save, root's included, anywhere.
bool followsProtectedLink(const QString &link, const struct stat &linkStatus)
{
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(link).absolutePath()).constData(), &folder) != 0)
        return true; // the lookup of the link itself fails on it
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkStatus.st_uid == ::geteuid() || linkStatus.st_uid == folder.st_uid;
}

// Whether a link is one of the kernel's links to what a process has open (/proc/self/fd/1,
// which /dev/stdout leads to): its text names a file, but what the process writes to may be a
// pipe, a terminal or the end of a log that a rename would replace.
bool isOpenFileLink(const QString &link)
{
#ifdef Q_OS_LINUX
    struct statfs folder {};
    return ::statfs(QFile::encodeName(QFileInfo(link).absolutePath()).constData(), &folder) == 0 &&
           folder.f_type == PROC_SUPER_MAGIC;
#else
    Q_UNUSED(link);
    return false;
#endif
}

SaveTarget resolved(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const QByteArray native = QFile::encodeName(current);
        struct stat status {};
        if (::lstat(native.constData(), &status) != 0) {
            const int error = errno;
            if (error == ENOENT && hop == 0)
                return {current, QFileInfo(current).absolutePath(), false, false, std::nullopt};
            if (error == ENOENT)
                refuse(
                    path,
                    QStringLiteral("it is a link to %1, which does not exist").arg(shown(current)));
            fail(path, error);
        }
        if (!S_ISLNK(status.st_mode)) {
            const bool regular = S_ISREG(status.st_mode);
            return {current, QFileInfo(current).absolutePath(), true, regular,
                    regular ? std::optional<unsigned>(status.st_mode & 0777) : std::nullopt};
        }
        if (!followsProtectedLink(current, status))
            refuse(path, QStringLiteral("the link %1 belongs to another user of the shared "
                                        "folder it is in, so it is not followed")
                             .arg(shown(current)));
        if (isOpenFileLink(current))
            refuse(path, QStringLiteral("it leads to %1, what a program has open, not to a file")
                             .arg(shown(current)));
        QByteArray text(kMaxLinkText, '\0');
        const ssize_t length = ::readlink(native.constData(), text.data(), kMaxLinkText);
        if (length < 0)
            fail(path, errno);
        if (length >= static_cast<ssize_t>(kMaxLinkText))
            fail(path, ENAMETOOLONG);
        text.truncate(static_cast<qsizetype>(length));
        current = linkDestination(current, QFile::decodeName(text));
    }
    refuse(path, QStringLiteral("its links lead round in a loop"));
}
#else
// Windows: links and junctions are followed one by one; no sticky folders, no open-file links.
SaveTarget resolved(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const QFileInfo info(current);
        if (info.isSymbolicLink() || info.isJunction()) {
            const QString next = info.isJunction() ? info.junctionTarget() : info.symLinkTarget();
            if (next.isEmpty())
                refuse(path, QStringLiteral("the link %1 cannot be read").arg(shown(current)));
            current = next;
            continue;
        }
        if (!info.exists()) {
            if (hop == 0)
                return {current, info.absolutePath(), false, false, std::nullopt};
            refuse(path,
                   QStringLiteral("it is a link to %1, which does not exist").arg(shown(current)));
        }
        return {current, info.absolutePath(), true, info.isFile(), std::nullopt};
    }
    refuse(path, QStringLiteral("its links lead round in a loop"));
}
#endif

} // namespace

SaveTarget resolveSaveTarget(const QString &path)
{
    SaveTarget target = resolved(path);
    target.path = QDir::toNativeSeparators(target.path);
    target.folder = QDir::toNativeSeparators(target.folder);
    return target;
}

SaveTarget checkedUserFileTarget(const QString &path)
{
    const QString presetsFile =
        PresetStore::presetsFolder() + QDir::separator() + QLatin1String(PresetStore::kFileName);
    if (namesSameFile(path, presetsFile))
        refuse(path, QStringLiteral("it is the presets file itself; choose another file"));
    SaveTarget target = resolveSaveTarget(path);
    if (target.exists && !target.regular)
        refuse(path, QFileInfo(target.path).isDir() ? QStringLiteral("it is a folder")
                                                    : QStringLiteral("it is not a regular file"));
    return target;
}

bool namesSameFile(const QString &path, const QString &other)
{
#ifdef Q_OS_WIN
    // File names on Windows ignore case: PRESETS.JSON is presets.json too.
    constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif
    const QFileInfo file(path);
    const QFileInfo otherFile(other);
    if (file.absoluteFilePath().compare(otherFile.absoluteFilePath(), kFileNameCase) == 0)
        return true;
    const QString canonical = file.canonicalFilePath();
    return !canonical.isEmpty() &&
           canonical.compare(otherFile.canonicalFilePath(), kFileNameCase) == 0;
}

} // namespace ktl
