// Reading the files a user names: whole up to their limit, and only regular files, so that no
// read can wait for ever.
#include "outside_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace ktl {
namespace {

TEST(OutsideFile, IsReadWholeUpToItsLimitAndOnlyWhenItIsARegularFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto file = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    constexpr std::size_t kLimit = 1024 * 1024;
    const QByteArray fits(kLimit, 'x');
    EXPECT_EQ(readOutsideFile(file("fits.csv", fits), kLimit, "a list").bytes, fits);
    EXPECT_EQ(readOutsideFile(file("empty.csv", {}), kLimit, "a list").bytes, QByteArray());

    struct Refused {
        const char *name;
        QString path;
        std::size_t limit;
        std::string problem;
    };
    std::vector<Refused> cases = {
        {"one byte too many", file("big.csv", fits + "x"), kLimit,
         "it is larger than 1 MB, far more than a list"},
        {"a limit in KB", file("kb.csv", QByteArray(4097, 'x')), 4096,
         "it is larger than 4 KB, far more than a list"},
        {"a folder", dir.path(), kLimit, "it is not a regular file"},
    };
#ifndef Q_OS_WIN
    cases.push_back({"missing", dir.filePath("missing.csv"), kLimit, "No such file or directory"});
    // A FIFO nobody writes to would block an open and a read for ever; a device never ends.
    const QString fifo = dir.filePath("fifo.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    cases.push_back({"a FIFO", fifo, kLimit, "it is not a regular file"});
    cases.push_back({"a device", "/dev/zero", kLimit, "it is not a regular file"});
    const QString link = dir.filePath("link.csv");
    ASSERT_TRUE(QFile::link(fifo, link));
    cases.push_back({"a link to a FIFO", link, kLimit, "it is not a regular file"});
#endif
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.name);
        const OutsideFile read = readOutsideFile(c.path, c.limit, "a list");
        EXPECT_FALSE(read.bytes);
        EXPECT_EQ(read.problem, c.problem);
    }
}

} // namespace
} // namespace ktl
