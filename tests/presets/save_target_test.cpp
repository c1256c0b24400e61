// Where a save of a file the user names may go: what is refused, what is left as it was, and
// what a replaced file keeps.
#include "preset_exchange.h"
#include "safe_file_writer.h"
#include "save_target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace ktl {
namespace {

#ifndef Q_OS_WIN
// Another file in the folder of target.
QString beside(const QString &target, const char *name)
{
    return QFileInfo(target).absolutePath() + "/" + name;
}
#endif

class SaveTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        qputenv("APPDATA", QFile::encodeName(m_root.path()));
        ASSERT_TRUE(QDir().mkpath(path("Morvel/KTL")));
        write(path("Morvel/KTL/presets.json"), "presets");
    }
    void TearDown() override { qunsetenv("APPDATA"); }

    QString path(const QString &name) const { return m_root.filePath(name); }
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    static QByteArray read(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Every entry under the root, links and special files included, with its kind.
    QStringList tree() const
    {
        QStringList entries;
        std::function<void(const QString &)> walk = [&](const QString &folder) {
            for (const QFileInfo &info : QDir(folder).entryInfoList(
                     QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                     QDir::Name)) {
                entries << QDir(m_root.path()).relativeFilePath(info.filePath()) +
                               (info.isSymLink() ? "@"
                                : info.isDir()   ? "/"
                                                 : "");
                if (info.isDir() && !info.isSymLink())
                    walk(info.filePath());
            }
        };
        walk(m_root.path());
        return entries;
    }

    QTemporaryDir m_root;
};

// Each target is refused with its reason, for an export and a rig alike, and nothing on the
// disk changes: no file replaced, no folder made, no lock or temporary file left.
TEST_F(SaveTargetTest, TargetsThatAreNoPlaceForASaveAreRefusedAndLeftAsTheyWere)
{
    struct Case {
        const char *name;
        // Makes the target; false when it cannot be made here (the case is then skipped).
        std::function<bool(const QString &)> make;
        const char *reason;
    };
    const std::vector<Case> cases = {
        {"the presets file", {}, "it is the presets file itself"},
        {"a folder", [](const QString &p) { return QDir().mkpath(p); }, "it is a folder"},
#ifndef Q_OS_WIN
        {"a link to the presets file",
         [](const QString &p) { return QFile::link("../Morvel/KTL/presets.json", p); },
         "it is the presets file itself"},
        {"a FIFO",
         [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         "it is not a regular file"},
        // Only root may make a device; elsewhere the FIFO stands for every file that is no
        // regular file.
        {"a character device",
         [](const QString &p) {
             return ::mknod(QFile::encodeName(p).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
         },
         "it is not a regular file"},
        {"a link to a FIFO",
         [](const QString &p) {
             return ::mkfifo(QFile::encodeName(beside(p, "fifo")).constData(), 0600) == 0 &&
                    QFile::link("fifo", p);
         },
         "it is not a regular file"},
        {"a loop of links",
         [](const QString &p) {
             return QFile::link("other", p) && QFile::link("target", beside(p, "other"));
         },
         "its links lead round in a loop"},
        {"a link to nothing",
         [](const QString &p) { return QFile::link("missing/folder/rig.json", p); },
         "which does not exist"},
        // What /dev/stdout leads to: the end of a log that the save must not replace.
        {"a link to an open file",
         [](const QString &p) {
             const int fd = ::open(QFile::encodeName(beside(p, "log.txt")).constData(),
                                   O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
             return fd >= 0 && ::write(fd, "log", 3) == 3 &&
                    QFile::link("/proc/self/fd/" + QString::number(fd), p);
         },
         "what a program has open"},
#endif
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(QStringLiteral("case%1").arg(++number));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = c.make ? folder + "/target" : path("Morvel/KTL/presets.json");
        if (c.make && !c.make(target)) {
            std::cout << "skipped here: " << c.name << "\n";
            continue;
        }
        const QStringList before = tree();
        for (const bool rig : {false, true}) {
            try {
                if (rig)
                    SafeFileWriter::saveUserFile(target, "rig");
                else
                    exportPresets(target, {});
                ADD_FAILURE() << "no error";
            } catch (const SaveTargetError &error) {
                const std::string message = error.what();
                EXPECT_EQ(message.rfind("Could not write " +
                                            QDir::toNativeSeparators(target).toStdString() + ": ",
                                        0),
                          0u)
                    << message;
                EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            }
            EXPECT_EQ(tree(), before);
            EXPECT_EQ(read(path("Morvel/KTL/presets.json")), "presets");
        }
        if (QFileInfo::exists(folder + "/log.txt")) {
            EXPECT_EQ(read(folder + "/log.txt"), "log");
        }
    }
}

TEST_F(SaveTargetTest, RegularFilesAndNewPathsAreSaved)
{
    write(path("old.json"), "old");
    SafeFileWriter::saveUserFile(path("old.json"), "new");
    EXPECT_EQ(read(path("old.json")), "new");
    // A new path gets its missing folders.
    SafeFileWriter::saveUserFile(path("rigs/show/rig.json"), "rig");
    EXPECT_EQ(read(path("rigs/show/rig.json")), "rig");
#ifndef Q_OS_WIN
    // Links are followed to the regular file at their end, which is replaced.
    ASSERT_TRUE(QFile::link("old.json", path("first")));
    ASSERT_TRUE(QFile::link("first", path("second")));
    SafeFileWriter::saveUserFile(path("second"), "through links");
    EXPECT_TRUE(QFileInfo(path("second")).isSymLink());
    EXPECT_EQ(read(path("old.json")), "through links");
#endif
}

#ifndef Q_OS_WIN
mode_t modeOf(const QString &file)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    return info.st_mode & 07777;
}

// The presets file may hold encryption keys and stays its owner's alone; a file the user named
// and shared keeps what the user chose, and a new one starts as the owner's.
TEST_F(SaveTargetTest, AReplacedFileKeepsItsPermissions)
{
    write(path("shared.json"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared.json")).constData(), 0640), 0);
    exportPresets(path("shared.json"), {});
    EXPECT_EQ(modeOf(path("shared.json")), 0640u);
    // A set-user-id bit is not carried over to a file of other content.
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared.json")).constData(), 04755), 0);
    SafeFileWriter::saveUserFile(path("shared.json"), "rig");
    EXPECT_EQ(modeOf(path("shared.json")), 0755u);
    SafeFileWriter::saveUserFile(path("new.json"), "rig");
    EXPECT_EQ(modeOf(path("new.json")), 0600u);
}

// The kernel follows a link in a sticky folder that everyone may write to (/tmp) only for the
// link's owner or the folder's; the save does the same. Planting a link of another user needs
// root (lchown to another uid); elsewhere the case is skipped.
TEST_F(SaveTargetTest, ALinkOfAnotherUserInASharedStickyFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a link owned by another user, which only root can make";
    constexpr uid_t kOtherUser = 54321;
    const QString shared = path("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    write(path("secret"), "secret");
    const QString link = shared + "/rig.json";
    ASSERT_TRUE(QFile::link(path("secret"), link));
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), kOtherUser, kOtherUser), 0);
    try {
        SafeFileWriter::saveUserFile(link, "rig");
        ADD_FAILURE() << "no error";
    } catch (const SaveTargetError &error) {
        EXPECT_NE(std::string(error.what()).find("belongs to another user"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(read(path("secret")), "secret");
    // The folder's owner's links and the user's own are followed.
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), ::geteuid(), ::getegid()), 0);
    SafeFileWriter::saveUserFile(link, "rig");
    EXPECT_EQ(read(path("secret")), "rig");
}
#endif

} // namespace
} // namespace ktl
