#include "outside_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ktl {

namespace {

constexpr const char *kNotRegular = "it is not a regular file";

OutsideFile refused(std::string problem) { return {std::nullopt, std::move(problem)}; }

std::string sizeText(std::size_t bytes)
{
    constexpr std::size_t kMb = 1024 * 1024;
    return bytes % kMb == 0 ? std::to_string(bytes / kMb) + " MB"
                            : std::to_string(bytes / 1024) + " KB";
}

} // namespace

OutsideFile readOutsideFile(const QString &path, std::size_t maxBytes, const std::string &what)
{
    const std::string tooLarge =
        "it is larger than " + sizeText(maxBytes) + ", far more than " + what;
    // One byte past the limit tells a file too large from one that just fits.
    const std::size_t most = maxBytes + 1;
#ifdef Q_OS_WIN
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile())
        return refused(kNotRegular);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString().toStdString());
    // In pieces: QIODevice::read sets aside room for all it is asked for before it reads.
    QByteArray bytes;
    while (static_cast<std::size_t>(bytes.size()) < most) {
        const auto wanted = static_cast<qint64>(
            std::min<std::size_t>(64 * 1024, most - static_cast<std::size_t>(bytes.size())));
        const QByteArray piece = file.read(wanted);
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (file.error() != QFileDevice::NoError)
        return refused(file.errorString().toStdString());
#else
    // Opened without waiting and checked on the open file, so that neither a FIFO nor one put in
    // the file's place after a look at the path can block the open or the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refused(qt_error_string(errno).toStdString());
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return refused(kNotRegular);
    }
    QByteArray bytes;
    char chunk[64 * 1024];
    while (static_cast<std::size_t>(bytes.size()) < most) {
        const std::size_t wanted =
            std::min(sizeof chunk, most - static_cast<std::size_t>(bytes.size()));
        const ssize_t count = ::read(fd, chunk, wanted);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int failure = errno;
            ::close(fd);
            return refused(qt_error_string(failure).toStdString());
        }
        bytes.append(chunk, static_cast<qsizetype>(count));
    }
    ::close(fd);
#endif
    if (static_cast<std::size_t>(bytes.size()) > maxBytes)
        return refused(tooLarge);
    return {std::move(bytes), {}};
}

} // namespace ktl
