// The presets commands of the program as scripts run them, against the presets file itself:
// several programs at once, files that cannot be read, links, and saves the system refuses.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Runs the real program in child processes whose APPDATA points into a temporary folder, then
// checks exit codes, both output streams and what is left on disk. A test usually prepares the
// presets file by hand, runs a command through run(), and reads the result back with
// storedNames(), which asks the program itself rather than parsing the file. start() and finish()
// are separate so that several processes can overlap; run() joins them for the plain case. The
// temporary folder belongs to the fixture object, so tests share no files.
struct Finished {
    int code = -1;
    std::string out;
    std::string err;
};

class CliPresetsFile : public ::testing::Test {
protected:
    // The presets folder is made here because the tests write, link or create a FIFO at
    // presetsPath() before any program has run.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(folder()));
    }

    QString folder() const { return home.filePath("Morvel/KTL"); }
    QString presetsPath() const { return folder() + "/presets.json"; }

    // Returns without waiting for the process, so the caller must keep the pointer alive and pass
    // the process to finish() before using any result.
    std::unique_ptr<QProcess> start(const QStringList &arguments) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KTL_DEVICE_LIBRARY_DIR", KTL_DEVICELIB_DIR);
        env.insert("APPDATA", home.path());
        // A KTL_SIMULATE set in the caller's shell would otherwise reach the program and change
        // what it does.
        env.remove("KTL_SIMULATE");
        process->setProcessEnvironment(env);
        process->start(KTL_CLI_PATH, arguments);
        return process;
    }
    // Waits up to 60 seconds. A crash gives -1 instead of exitCode(), which means nothing after an
    // abnormal end, so no check for 0 or 1 can pass by accident.
    static Finished finish(QProcess &process)
    {
        EXPECT_TRUE(process.waitForFinished(60'000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
    // The temporary pointer from start() lives until the end of this full expression, so the
    // process outlasts the call to finish().
    Finished run(const QStringList &arguments) const { return finish(*start(arguments)); }

    // An ASSERT that fails here returns from this helper only; the calling test is marked as
    // failed but runs on.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A missing or unopenable file and an empty one both give empty bytes, so compare the result
    // with content that is not empty.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A presets file of one preset.
    QString onePresetFile(const QString &name) const
    {
        const QString path = home.filePath(name + ".json");
        write(path,
              "{\"presets\": [{\"name\": \"" + name.toUtf8() + "\", \"ktl\": {\"delayMs\": 5}}]}");
        return path;
    }
    // Names come in the order the program lists them. Output that is not JSON gives an empty list,
    // and the exit code check reports the failed command.
    QStringList storedNames() const
    {
        const Finished list = run({"presets", "list", "--json"});
        EXPECT_EQ(list.code, 0) << list.err;
        QStringList names;
        for (const auto &name :
             QJsonDocument::fromJson(QByteArray::fromStdString(list.out))["presets"].toArray())
            names << name.toString();
        return names;
    }

    // Starts an import of each name at once, waits for all of them and checks that each ended
    // with 0 and that the presets file holds exactly those names.
    void importAtOnce(QStringList expected)
    {
        std::vector<std::unique_ptr<QProcess>> imports;
        for (const QString &name : expected)
            imports.push_back(start({"presets", "import", onePresetFile(name)}));
        for (auto &process : imports) {
            const Finished import = finish(*process);
            EXPECT_EQ(import.code, 0) << import.err;
        }
        QStringList names = storedNames();
        names.sort();
        expected.sort();
        EXPECT_EQ(names, expected);
    }

    QTemporaryDir home;
};

TEST_F(CliPresetsFile, ImportsStartedAtOnceKeepEveryPreset)
{
    constexpr int kImports = 20;
    QStringList names;
    for (int i = 0; i < kImports; ++i)
        names << QStringLiteral("Import %1").arg(i);
    importAtOnce(names);
    EXPECT_FALSE(QFileInfo::exists(presetsPath() + ".tmp"));
    EXPECT_FALSE(QFileInfo::exists(presetsPath() + ".lock"));
}

// Writers started together once waited ever longer between tries of the lock, all at the same
// moments, so that a dozen of them did not all get their turn within the wait; a missing folder
// made each of them create it first.
TEST_F(CliPresetsFile, TwelveImportsAtOnceIntoAMissingFolderKeepAllTwelve)
{
    constexpr int kImports = 12;
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(QDir(home.filePath("Morvel")).removeRecursively());
        QStringList names;
        for (int i = 0; i < kImports; ++i)
            names << QStringLiteral("Round %1 import %2").arg(round).arg(i);
        importAtOnce(names);
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{"presets.json"});
    }
}

// A presets file the tool cannot read is never taken for an empty one, except by an import,
// which keeps it as a backup before adding to it.
TEST_F(CliPresetsFile, AnUnreadablePresetsFileEndsEveryCommandButAnImportWithOne)
{
    const QByteArray unreadable = R"({"presets": [{"name": "A", "ktl": {"delayMs": 1e999}}]})";
    write(presetsPath(), unreadable);
    const struct {
        QStringList arguments;
        const char *outcome;
    } cases[] = {
        {{"presets", "list"}, "no presets are listed"},
        {{"presets", "list", "--json"}, "no presets are listed"},
        {{"presets", "show", "A"}, "no preset is shown"},
        {{"presets", "export", home.filePath("out.json")}, "nothing was exported"},
        {{"write", "1", "--preset", "A", "--simulate"}, "nothing was written"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Finished done = run(c.arguments);
        EXPECT_EQ(done.code, 1);
        EXPECT_THAT(done.err, HasSubstr("The presets file " + presetsPath().toStdString() +
                                        " could not be read (it holds a number too large to "
                                        "read (number overflow parsing '1e999')); " +
                                        c.outcome));
        EXPECT_EQ(done.out, "");
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath("out.json")));
    const Finished imported = run({"presets", "import", onePresetFile("New")});
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(read(folder() + "/presets.unreadable.json"), unreadable);
    EXPECT_EQ(storedNames(), QStringList{"New"});
}

// Files the user names are regular files or new paths, never the presets file; each command
// that saves one says so before it does anything and leaves everything as it was.
TEST_F(CliPresetsFile, SavesToWhatIsNoPlaceForThemAreRefusedWithTwo)
{
    write(presetsPath(), R"({"presets": [{"name": "Mine", "ktl": {}}]})");
    const QByteArray presets = read(presetsPath());
    const QString fifo = home.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(presetsPath(), home.filePath("presets-link.json")));
    const struct {
        QString target;
        const char *reason;
    } targets[] = {
        {presetsPath(), "it is the presets file itself"},
        {home.filePath("presets-link.json"), "it is the presets file itself"},
        {fifo, "it is not a regular file"},
        {home.path(), "it is a folder"},
    };
    for (const auto &t : targets) {
        for (const QStringList &arguments :
             {QStringList{"rig", "save", t.target, "--simulate"},
              QStringList{"rig", "coordinate", "--simulate", "--out", t.target},
              QStringList{"presets", "export", t.target}}) {
            SCOPED_TRACE(arguments.join(' ').toStdString());
            const Finished done = run(arguments);
            EXPECT_EQ(done.code, 2);
            EXPECT_THAT(done.err,
                        HasSubstr("Could not write " + t.target.toStdString() + ": " + t.reason));
            EXPECT_EQ(done.out, "");
        }
    }
    EXPECT_EQ(read(presetsPath()), presets);
    EXPECT_TRUE(QFileInfo(fifo).isFile() == false && QFileInfo(fifo).exists());

    // /dev/stdout leads to what the program has open, here the end of a log: a save renamed
    // over it would leave the log holding the export alone.
    const QString log = home.filePath("log.txt");
    write(log, "earlier lines\n");
    auto process = std::make_unique<QProcess>();
    process->setStandardOutputFile(log, QIODevice::Append);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KTL_DEVICE_LIBRARY_DIR", KTL_DEVICELIB_DIR);
    env.insert("APPDATA", home.path());
    process->setProcessEnvironment(env);
    process->start(KTL_CLI_PATH, {"presets", "export", "/dev/stdout"});
    const Finished exported = finish(*process);
    EXPECT_EQ(exported.code, 2);
    EXPECT_THAT(exported.err, HasSubstr("what a program has open, not to a file"));
    EXPECT_EQ(read(log), "earlier lines\n");
}

TEST_F(CliPresetsFile, UnreadablePresetsFileIsNeverExportedAsEmptyAndIsKeptByAnImport)
{
    // The comma after the closing bracket of the array makes this invalid JSON, although a person
    // can still see the preset in it.
    const QByteArray unreadable = R"({"presets": [{"name": "Mine", "ktl": {}}],})";
    write(presetsPath(), unreadable);
    const QString backup = home.filePath("backup.json");
    // Deliberately not a presets file, so even an export of an empty list over it would show.
    write(backup, "good backup");

    const Finished exported = run({"presets", "export", backup});
    EXPECT_EQ(exported.code, 1);
    EXPECT_THAT(exported.err, HasSubstr("could not be read"));
    EXPECT_THAT(exported.err, HasSubstr(QDir::toNativeSeparators(presetsPath()).toStdString()));
    EXPECT_THAT(exported.out, Not(HasSubstr("Exported")));
    EXPECT_EQ(read(backup), "good backup");

    const Finished imported = run({"presets", "import", onePresetFile("New")});
    EXPECT_EQ(imported.code, 0) << imported.err;
    const QString kept = folder() + "/presets.unreadable.json";
    EXPECT_THAT(imported.err, HasSubstr("it was kept as " + kept.toStdString()));
    // Byte for byte the same, so the user can still repair the file by hand.
    EXPECT_EQ(read(kept), unreadable);
    EXPECT_EQ(storedNames(), QStringList{"New"});
}

TEST_F(CliPresetsFile, ALinkedPresetsFileStaysALink)
{
    const QString synced = home.filePath("synced");
    ASSERT_TRUE(QDir().mkpath(synced));
    write(synced + "/presets.json", R"({"presets": [{"name": "Old", "ktl": {}}]})");
    // A relative target is resolved from the folder of the link: two levels up from Morvel/KTL is
    // the home folder, which holds synced.
    ASSERT_TRUE(QFile::link("../../synced/presets.json", presetsPath()));

    const Finished imported = run({"presets", "import", onePresetFile("New")});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_TRUE(QFileInfo(presetsPath()).isSymLink());
    // Not sorted: the import must add after the preset already in the target.
    EXPECT_EQ(storedNames(), (QStringList{"Old", "New"}));
    EXPECT_TRUE(read(synced + "/presets.json").contains("\"New\""));
    // The temporary file and the lock went beside the target, and are gone.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"presets.json"});
}

TEST_F(CliPresetsFile, AFileThatIsNoRegularFileIsUnreadableAtOnce)
{
    const QByteArray fifo = QFile::encodeName(presetsPath());
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);

    const Finished list = run({"presets", "list"});
    EXPECT_EQ(list.code, 1);
    EXPECT_THAT(list.err, HasSubstr("it is not a regular file"));
    const Finished exported = run({"presets", "export", home.filePath("out.json")});
    EXPECT_EQ(exported.code, 1);
    EXPECT_FALSE(QFileInfo::exists(home.filePath("out.json")));
    // An import moves it aside rather than reading it.
    const Finished imported = run({"presets", "import", onePresetFile("New")});
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_THAT(imported.err, HasSubstr("it was kept as"));
    EXPECT_EQ(storedNames(), QStringList{"New"});
}

TEST_F(CliPresetsFile, ATimeoutEndsTheCommandInItsOwnWords)
{
    // Far more than a hundredth of a second of reading and parsing.
    QByteArray big = "{\"presets\": [";
    for (int i = 0; i < 300'000; ++i)
        big += "{\"name\": \"Preset " + QByteArray::number(i) + "\", \"ktl\": {\"delayMs\": 5}},";
    // Each entry from the loop ends in a comma, so this last one without a comma keeps the JSON
    // valid.
    big += "{\"name\": \"Last\", \"ktl\": {}}]}";
    write(presetsPath(), big);

    const Finished list = run({"presets", "list", "--timeout", "0.01"});
    EXPECT_EQ(list.code, 1);
    EXPECT_THAT(list.err, HasSubstr("was not read within"));
    EXPECT_THAT(list.err, Not(HasSubstr("Stopped")));
}

TEST_F(CliPresetsFile, AFailedSaveGivesTheSystemsReasonAndImportsNothing)
{
    // Files of this process may not grow past a few hundred bytes: the lock file fits, the
    // presets file of ten presets does not, and its save fails with the system's own error.
    const QString file = home.filePath("ten.json");
    QByteArray ten = "{\"presets\": [";
    for (int i = 0; i < 10; ++i)
        ten += (i > 0 ? "," : "") + QByteArray("{\"name\": \"Preset ") + QByteArray::number(i) +
               "\", \"ktl\": {\"delayMs\": 5}}";
    write(file, ten + "]}");
    // As `ulimit -f` leaves it, the signal that ends a program at the limit is in force, and
    // the save must not end by it with its lock and temporary file left behind.
    auto process = std::make_unique<QProcess>();
    process->setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{300, 300};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KTL_DEVICE_LIBRARY_DIR", KTL_DEVICELIB_DIR);
    env.insert("APPDATA", home.path());
    process->setProcessEnvironment(env);
    for (const bool json : {false, true}) {
        QStringList arguments{"presets", "import", file};
        if (json)
            arguments << "--json";
        process->start(KTL_CLI_PATH, arguments);
        const Finished imported = finish(*process);
        EXPECT_EQ(imported.code, 1);
        EXPECT_THAT(imported.err, HasSubstr("File too large"));
        EXPECT_THAT(imported.out, Not(HasSubstr("Imported")));
        if (json) {
            const QJsonObject report =
                QJsonDocument::fromJson(QByteArray::fromStdString(imported.out)).object();
            EXPECT_FALSE(report["saved"].toBool());
            EXPECT_TRUE(report["imported"].toArray().isEmpty());
        }
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{});
    }
}

} // namespace
