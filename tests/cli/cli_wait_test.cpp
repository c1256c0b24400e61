// What the command line waits for, as a script sees it: units that the library reports later
// than a second after its start are still found, a timeout that ends before the unit list is
// complete fails saying so, and Ctrl-C or SIGTERM during a wait ends it with the shell's code.
#include "cli_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>

#include <csignal>

using namespace ktl::test;
using ::testing::HasSubstr;

namespace {

class CliWait : public CliProcessTest {};

} // namespace

TEST_F(CliWait, UnitsReportedLaterThanASecondAfterStartAreFound)
{
    // A step of 1.1 s: the units connect 1.1 s after start, their settings come 2.2 s later.
    const CliFinished units = run({"units", "--simulate", "--json"}, "1100");
    ASSERT_EQ(units.code, 0) << units.err.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(units.out.toUtf8())["units"].toArray();
    ASSERT_EQ(list.size(), 2) << units.out.toStdString();
    for (const auto &unit : list)
        EXPECT_TRUE(unit.toObject()["settingsRead"].toBool()) << units.out.toStdString();

    const CliFinished write = run({"write", "1", "--simulate", "--set", "delayMs=20"}, "1100");
    EXPECT_EQ(write.code, 0) << write.err.toStdString();
    EXPECT_EQ(write.out, "Stage Left: saved and confirmed\n");
}

TEST_F(CliWait, ATimeoutBeforeTheListIsCompleteFailsSayingSo)
{
    // The units connect a step after start, their settings come two steps later.
    struct Case {
        QStringList arguments;
        QString stepMs;
        std::string reason;
    };
    const std::string noUnit = "no unit had been reported yet";
    const std::vector<Case> cases = {
        {{"units", "--simulate", "--timeout", "0.2"}, "1000", noUnit},
        {{"units", "--simulate", "--json", "--timeout", "0.2"}, "1000", noUnit},
        {{"read", "2", "--simulate", "--timeout", "0.2"}, "1000", noUnit},
        {{"write", "--all", "--simulate", "--set", "delayMs=20", "--timeout", "0.2"},
         "1000",
         noUnit},
        {{"read", "Stage Left", "--simulate", "--timeout", "0.8"},
         "500",
         "the settings of KTL-0001-A, KTL-0002-B had not been read"},
        {{"read", "Stage Left", "--simulate", "--timeout", "2"}, "500", "it was still changing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliFinished finished = run(c.arguments, c.stepMs);
        EXPECT_EQ(finished.code, 1);
        EXPECT_THAT(finished.err.toStdString(),
                    HasSubstr("The unit list had not settled within " +
                              c.arguments.last().toStdString() + " s: " + c.reason + "."));
        EXPECT_EQ(finished.out, "");
    }
}

TEST_F(CliWait, AUnitListedBeforeItsSettingsAtTheTimeoutIsShownAndFails)
{
    const CliFinished finished = run({"units", "--simulate", "--timeout", "0.8"}, "500");
    EXPECT_EQ(finished.code, 1);
    EXPECT_THAT(finished.out.toStdString(), HasSubstr("1  KTL-0001-A"));
    EXPECT_THAT(finished.out.toStdString(), HasSubstr("not read yet"));
    EXPECT_THAT(finished.err.toStdString(),
                HasSubstr("The unit list had not settled within 0.8 s: the settings of "
                          "KTL-0001-A, KTL-0002-B had not been read."));
}

TEST_F(CliWait, ASignalDuringTheWaitEndsTheCommandWithTheShellsCode)
{
    const std::vector<std::pair<int, int>> stops = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto &[signal, code] : stops) {
        SCOPED_TRACE(signal);
        // Units whose settings come 1.2 s after start: still awaited when the signal comes.
        QProcess process;
        const QStringList arguments{"read", "Stage Left", "--simulate"};
        start(process, arguments, "400");
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_FALSE(process.waitForFinished(500));
        ::kill(static_cast<pid_t>(process.processId()), signal);
        const CliFinished finished = CliProcessTest::finished(process, arguments);
        EXPECT_EQ(finished.code, code);
        EXPECT_THAT(finished.err.toStdString(), HasSubstr("Stopped while waiting for Stage Left."));
    }
}
