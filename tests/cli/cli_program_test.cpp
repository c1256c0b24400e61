// The command-line program itself, as a script runs it: its own process, the device library
// found beside it, simulated units, and the exit codes.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

// What one run left behind. The code stays -1 for a process that crashed, which no test here
// expects.
struct Finished {
    int code = -1;
    QString out;
    QString err;
};

// Runs the program with a temporary folder as its APPDATA. Presets saved by one run are there for
// the next run of the same test and for no other test.
class CliProgram : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder of its own.
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // Starts the program, waits for its end and collects the code and both outputs. The library
    // folder and the program can be replaced for the test that needs a start to fail.
    Finished run(const QStringList &arguments, const QString &libraryDir = KTL_DEVICELIB_DIR,
                 const QString &program = KTL_CLI_PATH)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KTL_DEVICE_LIBRARY_DIR", libraryDir);
        env.insert("KTL_SIMULATION_STEP_MS", "1");
        env.insert("APPDATA", home.path());
        // Simulation settings of the caller's shell would change which units the tests see.
        env.remove("KTL_SIMULATE");
        env.remove("KTL_SIMULATE_UNITS");
        // Goes in last so that a test's own values win: KTL_SIMULATE_UNITS has just been removed
        // and can be set again here.
        for (auto variable = extraEnvironment.begin(); variable != extraEnvironment.end();
             ++variable)
            env.insert(variable.key(), variable.value());
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        // A run longer than a minute fails the test and names its arguments, but the function
        // still returns what it has.
        EXPECT_TRUE(process.waitForFinished(60'000)) << arguments.join(' ').toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir home;
    // Set before run() is called. It holds for each later run of the test; the next test gets a
    // new fixture with an empty map.
    QMap<QString, QString> extraEnvironment;
};

} // namespace

TEST_F(CliProgram, ListsTheSimulatedUnits)
{
    const Finished units = run({"units", "--simulate", "--json"});
    ASSERT_EQ(units.code, 0) << units.err.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(units.out.toUtf8())["units"].toArray();
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(list.size(), 2) << units.out.toStdString();
    EXPECT_EQ(list[0]["uuid"].toString(), "KTL-0001-A");
    EXPECT_EQ(list[0]["name"].toString(), "Stage Left");
    EXPECT_EQ(list[1]["uuid"].toString(), "KTL-0002-B");
    // The unit was listed with its settings already read, not merely found.
    EXPECT_TRUE(list[1]["settingsRead"].toBool());
}

TEST_F(CliProgram, ListsThirtyTwoSimulatedUnitsWhenAskedFor)
{
    extraEnvironment["KTL_SIMULATE_UNITS"] = "32";
    const Finished units = run({"units", "--simulate", "--json"});
    ASSERT_EQ(units.code, 0) << units.err.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(units.out.toUtf8())["units"].toArray();
    ASSERT_EQ(list.size(), 32) << units.out.toStdString();
    // Equal names would merge in the set, so a size of 32 proves that they all differ.
    QSet<QString> names;
    for (const QJsonValue &unit : list) {
        EXPECT_TRUE(unit["settingsRead"].toBool()) << unit["uuid"].toString().toStdString();
        names.insert(unit["name"].toString());
    }
    EXPECT_EQ(names.size(), 32);
    EXPECT_EQ(list[0]["name"].toString(), "Stage Left");
    // The number in the identifier counts from 1, so index 31 is unit 0032.
    EXPECT_EQ(list[31]["uuid"].toString(), "KTL-0032-F");

    const Finished table = run({"units", "--simulate"});
    ASSERT_EQ(table.code, 0) << table.err.toStdString();
    EXPECT_EQ(table.out.count('\n'), 33) << table.out.toStdString(); // the heading and a line each
}

TEST_F(CliProgram, AnUnusableUnitCountEndsWithCode3AndSaysWhy)
{
    // One more than the largest count allowed, 64.
    extraEnvironment["KTL_SIMULATE_UNITS"] = "65";
    const Finished units = run({"units", "--simulate"});
    // A bad value in the environment keeps the program from starting and gives 3, as a missing
    // library does; bad arguments give 2.
    EXPECT_EQ(units.code, 3);
    EXPECT_TRUE(units.out.isEmpty()) << units.out.toStdString();
    EXPECT_THAT(units.err.toStdString(),
                HasSubstr("KTL_SIMULATE_UNITS must be a whole number of units from 1 to 64, not "
                          "\"65\""));
}

TEST_F(CliProgram, WritesEveryUnitAndWaitsForEachConfirmation)
{
    // The temporary folder holds no presets, so factory_defaults has to come from the program
    // itself.
    const Finished write = run({"write", "--all", "--simulate", "--preset", "factory_defaults"});
    ASSERT_EQ(write.code, 0) << write.err.toStdString();
    EXPECT_THAT(write.out.toStdString(), HasSubstr("Stage Left: saved and confirmed"));
    EXPECT_THAT(write.out.toStdString(), HasSubstr("Stage Right: saved and confirmed"));
}

TEST_F(CliProgram, AMissingLibraryEndsWithCode3AndThePathTried)
{
    // The program alone in a folder, so that the library beside it in the build is not found
    // either.
    const QString alone = home.filePath("alone/morvel-ktl-cli");
    // The copy below does not create folders. It does keep the file's permissions, so the copied
    // program can be run.
    QDir().mkpath(home.filePath("alone"));
    ASSERT_TRUE(QFile::copy(KTL_CLI_PATH, alone));
    const QString missing = home.filePath("no-library-here");
    const Finished units = run({"units", "--simulate"}, missing, alone);
    EXPECT_EQ(units.code, 3);
    // The message has to give the failure, the folder tried and the variable that sets it.
    EXPECT_THAT(units.err.toStdString(), HasSubstr("Morvel KTL could not start"));
    EXPECT_THAT(units.err.toStdString(), HasSubstr(missing.toStdString()));
    EXPECT_THAT(units.err.toStdString(), HasSubstr("KTL_DEVICE_LIBRARY_DIR"));
}

TEST_F(CliProgram, AnInterruptedWaitStopsCleanlyAndSaysSo)
{
    // Units whose settings come 1.2 s after start and that are taken once the list has not
    // changed for a second: the program is still waiting for them when stopped.
    QProcess process;
    // Set up by hand because run() returns only once the program has ended, and this one must be
    // stopped midway. The step is 400 ms instead of 1; the 1.2 s above is three such steps.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KTL_DEVICE_LIBRARY_DIR", KTL_DEVICELIB_DIR);
    env.insert("KTL_SIMULATION_STEP_MS", "400");
    env.insert("APPDATA", home.path());
    process.setProcessEnvironment(env);
    process.start(KTL_CLI_PATH, {"read", "Stage Left", "--simulate"});
    ASSERT_TRUE(process.waitForStarted());
    // Still running after a second, which is before the settings arrive at 1.2 s. The pause also
    // gives the program time to get to its wait before the signal comes.
    ASSERT_FALSE(process.waitForFinished(1000));
    process.terminate(); // SIGTERM: ends the wait, with the code shells give it
    ASSERT_TRUE(process.waitForFinished(10'000));
    // A normal exit means the program caught the signal and ended by itself; the signal's default
    // action would count as a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // 128 plus 15, the number of SIGTERM.
    EXPECT_EQ(process.exitCode(), 143);
    EXPECT_THAT(process.readAllStandardError().toStdString(),
                HasSubstr("Stopped while waiting for Stage Left."));
}

TEST_F(CliProgram, UsageErrorsEndWithCode2)
{
    // An unknown command, a unit that is not among the simulated ones, a value that is no number,
    // and a channel refused for the region.
    for (const QStringList &arguments :
         {QStringList{"frobnicate"}, QStringList{"read", "Nobody", "--simulate"},
          QStringList{"write", "1", "--simulate", "--set", "delayMs=soon"},
          QStringList{"frequencies", "check", "--simulate", "--tv-region", "eu", "--exclude-tv",
                      "70"}}) {
        const Finished finished = run(arguments);
        EXPECT_EQ(finished.code, 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(finished.err.isEmpty());
        EXPECT_TRUE(finished.out.isEmpty()) << finished.out.toStdString();
    }
}

TEST_F(CliProgram, ExportAndImportKeepThePresetsFilesForm)
{
    // Opening a file for writing does not create its folder.
    QDir().mkpath(home.filePath("Morvel/KTL"));
    QFile presets(home.filePath("Morvel/KTL/presets.json"));
    ASSERT_TRUE(presets.open(QIODevice::WriteOnly));
    // "future" is no setting the program knows. An export has to carry it along unchanged, while
    // an import has to refuse it.
    presets.write(R"({"presets": [{"name": "Show", "ktl": {"delayMs": 20, "future": [1, 2.5]}},
                                  {"name": "Rehearsal", "ktl": {"led": "OFF"}}]})");
    // Closed before the program starts, so that it reads the whole text and not what has been
    // flushed so far.
    presets.close();

    // The folder "out" does not exist yet; the export has to create it.
    const QString exported = home.filePath("out/exported.json");
    ASSERT_EQ(run({"presets", "export", exported, "Show"}).code, 0);
    QFile exportedFile(exported);
    ASSERT_TRUE(exportedFile.open(QIODevice::ReadOnly));
    // Compares layout as well as content: the indentation, and 1 and 2.5 written as they were.
    EXPECT_THAT(exportedFile.readAll().toStdString(),
                HasSubstr("\"ktl\": {\n        \"delayMs\": 20,\n        \"future\": [\n"
                          "          1,\n          2.5\n        ]\n      }"));
    // A value this version cannot use is named, and nothing is imported.
    const Finished refused = run({"presets", "import", exported});
    EXPECT_EQ(refused.code, 2);
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("\"Show\": future: not a setting"));
    EXPECT_EQ(run({"presets", "list"}).out, "Show\nRehearsal\n");

    // Replaces the earlier export: an existing file is no obstacle unless it is the presets file.
    ASSERT_EQ(run({"presets", "export", exported, "Rehearsal"}).code, 0);
    const Finished imported = run({"presets", "import", exported});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    // The name is already stored, so the import adds a number and leaves the first preset as it
    // was.
    EXPECT_THAT(imported.out.toStdString(), HasSubstr("imported as \"Rehearsal (2)\""));
    EXPECT_EQ(run({"presets", "list"}).out, "Show\nRehearsal\nRehearsal (2)\n");
    EXPECT_EQ(run({"presets", "show", "Rehearsal (2)"}).out, "{\n  \"led\": \"OFF\"\n}\n");

    // The presets file itself is refused, under any spelling: an export over it would leave only
    // the exported presets.
    ASSERT_TRUE(presets.open(QIODevice::ReadOnly));
    // Taken after the import, so the comparison at the end covers "Rehearsal (2)" too.
    const QByteArray before = presets.readAll();
    presets.close();
    // The second spelling passes through "out", which exists by now because the first export
    // created it.
    QStringList spellings{presets.fileName(), home.filePath("out/../Morvel/KTL/presets.json")};
#ifndef Q_OS_WIN
    ASSERT_TRUE(QFile::link(presets.fileName(), home.filePath("out/link.json")));
    spellings << home.filePath("out/link.json");
#endif
    for (const QString &spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        const Finished exported = run({"presets", "export", spelling, "Show"});
        EXPECT_EQ(exported.code, 2);
        EXPECT_THAT(exported.err.toStdString(), HasSubstr("is the presets file itself"));
        // The presets file is refused as the source of an import as well.
        EXPECT_EQ(run({"presets", "import", spelling}).code, 2);
    }
    ASSERT_TRUE(presets.open(QIODevice::ReadOnly));
    EXPECT_EQ(presets.readAll(), before);
}

TEST_F(CliProgram, ImportNamesTheUnusablePresetsAndTakesTheRest)
{
    QFile file(home.filePath("mixed.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One usable preset, one whose delay is text instead of a number, and one with the name of the
    // built-in preset.
    file.write(R"({"presets": [{"name": "Good", "ktl": {"delayMs": 20}},
                               {"name": "Bad", "ktl": {"delayMs": "20"}},
                               {"name": "factory_defaults", "ktl": {}}]})");
    file.close();
    const Finished imported = run({"presets", "import", file.fileName(), "--json"});
    // 1 tells a script that only part was imported; the test above gets 2 when nothing could be.
    EXPECT_EQ(imported.code, 1);
    const QJsonObject report = QJsonDocument::fromJson(imported.out.toUtf8()).object();
    EXPECT_EQ(report["imported"].toArray(), QJsonArray{"Good"});
    // Refused presets come in the order of the file, each with its reason.
    const QJsonArray refused = report["refused"].toArray();
    ASSERT_EQ(refused.size(), 2) << imported.out.toStdString();
    EXPECT_EQ(refused[0]["name"].toString(), "Bad");
    EXPECT_THAT(refused[0]["reason"].toString().toStdString(), HasSubstr("delayMs"));
    EXPECT_EQ(refused[1]["name"].toString(), "factory_defaults");
    // The usable preset was really stored, not only reported.
    EXPECT_EQ(run({"presets", "list"}).out, "Good\n");
}
