#include "regular_file.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ktl {

namespace {

constexpr const char *kNotRegular = "it is not a regular file";

#ifndef Q_OS_WIN
QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
#endif

RegularFileText unreadable(QString reason)
{
    return {RegularFileText::State::Unreadable, {}, std::move(reason)};
}

} // namespace

RegularFileText readRegularFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (!info.isFile())
        return unreadable(QLatin1String(kNotRegular));
#ifdef Q_OS_WIN
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable(file.errorString());
    return {RegularFileText::State::Read, std::move(bytes), {}};
#else
    // Opened without waiting, then checked again on the open file: a FIFO put in its place
    // after the check above neither blocks the open nor gets read. Plain system calls, so that
    // a reading thread that is no Qt thread gets no Qt thread data.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return unreadable(systemReason(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return unreadable(QLatin1String(kNotRegular));
    }
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(status.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int failure = errno;
            ::close(fd);
            return unreadable(systemReason(failure));
        }
        bytes.append(chunk, static_cast<qsizetype>(count));
    }
    ::close(fd);
    return {RegularFileText::State::Read, std::move(bytes), {}};
#endif
}

} // namespace ktl
