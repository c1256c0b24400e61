// Scripts against simulated units that remember: with KTL_SIMULATION_STATE a write made by one
// command is what the next command reads, as it would be with real units.
#include "cli_process.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>

using namespace ktl::test;
using ::testing::HasSubstr;

namespace {

class CliSimulationState : public CliProcessTest {
protected:
    // Runs the command with the state file in this test's folder.
    CliFinished runKept(const QStringList &arguments)
    {
        QProcess process;
        startKept(process, arguments);
        return finished(process, arguments);
    }

    void startKept(QProcess &process, const QStringList &arguments)
    {
        start(process, arguments, "0", [this](QProcess &p) {
            QProcessEnvironment env = p.processEnvironment();
            env.insert("KTL_SIMULATION_STATE", statePath());
            env.remove("KTL_SIMULATE_UNITS");
            p.setProcessEnvironment(env);
        });
    }

    QString statePath() const { return home.filePath("simulation state.txt"); }

    // The delay that `read UNIT --json` shows, or -1.
    int readDelay(const QString &unit)
    {
        const CliFinished read = runKept({"read", unit, "--simulate", "--json"});
        EXPECT_EQ(read.code, 0) << read.err.toStdString();
        return QJsonDocument::fromJson(read.out.toUtf8()).object().value("delayMs").toInt(-1);
    }
};

} // namespace

TEST_F(CliSimulationState, AWriteInOneCommandIsWhatTheNextCommandReads)
{
    EXPECT_EQ(readDelay("1"), 20); // the unit's own until something is written

    const CliFinished write =
        runKept({"write", "1", "--simulate", "--set", "delayMs=120", "--set", "name=Kept"});
    ASSERT_EQ(write.code, 0) << write.err.toStdString();
    EXPECT_TRUE(QFile::exists(statePath()));

    EXPECT_EQ(readDelay("1"), 120);
    EXPECT_EQ(readDelay("Kept"), 120);
    // Without the variable, every process starts from the units' own settings again.
    const CliFinished fresh = run({"read", "1", "--simulate", "--json"}, "0");
    EXPECT_EQ(QJsonDocument::fromJson(fresh.out.toUtf8())["delayMs"].toInt(), 20);
}

TEST_F(CliSimulationState, TwoCommandsWritingAtOnceKeepBothUnits)
{
    const QStringList first = {"write", "1", "--simulate", "--set", "delayMs=130"};
    const QStringList second = {"write", "2", "--simulate", "--set", "delayMs=140"};
    QProcess a;
    QProcess b;
    startKept(a, first);
    startKept(b, second);
    const CliFinished wroteFirst = finished(a, first);
    const CliFinished wroteSecond = finished(b, second);
    ASSERT_EQ(wroteFirst.code, 0) << wroteFirst.err.toStdString();
    ASSERT_EQ(wroteSecond.code, 0) << wroteSecond.err.toStdString();

    EXPECT_EQ(readDelay("1"), 130);
    EXPECT_EQ(readDelay("2"), 140);
}

TEST_F(CliSimulationState, AFileThatIsNoStateEndsWithCode3AndIsLeftAsItIs)
{
    QFile file(statePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"presets\": []}\n");
    file.close();

    const CliFinished units = runKept({"units", "--simulate"});
    EXPECT_EQ(units.code, 3);
    EXPECT_THAT(units.err.toStdString(),
                HasSubstr("KTL_SIMULATION_STATE names \"" + statePath().toStdString() +
                          "\", but it is not a simulation state file"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{\"presets\": []}\n");
}
