// One command-line run in process, over the real bridge and the stand-in device library: the
// presets folder is a fresh temporary one, output and errors are caught, and the test can steer
// the units and read the library's call log.
#pragma once

#include "bridge_fixture.h"
#include "cli_interrupt.h"
#include "cli_request.h"
#include "cli_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sstream>

namespace ktl::test {

// Asynchronous write calls (writeAll and writeUnit) in the library's call log.
inline constexpr const char *kWriteAllCall = "async:13";
inline constexpr const char *kWriteUnitCall = "async:14";

class CliRunTest : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        control.setStepMs(5);
        ASSERT_TRUE(appData.isValid());
        qputenv("APPDATA", appData.path().toLocal8Bit());
        clearInterrupt();
    }

    void TearDown() override { clearInterrupt(); }

    // Alpha with 8 channels and Bravo with 6, both tuning 470 to 698 MHz.
    void connectTwoUnits()
    {
        control.connect("KTL-T-1", "Alpha", 8, 470000, 698000);
        control.connect("KTL-T-2", "Bravo", 6, 470000, 698000);
    }

    // As the program runs it, each from empty output: a command line that cannot be read is a
    // usage error too. The bridge stays started from the first run on, as the library keeps its
    // units and what was written to them.
    int run(const QStringList &arguments)
    {
        out.str("");
        err.str("");
        CommandLine line;
        try {
            line = parseCommandLine(arguments);
        } catch (const UsageError &e) {
            err << e.what() << "\n";
            return kExitUsage;
        }
        EXPECT_TRUE(line.request);
        if (!line.request)
            return kExitUsage;
        CliSession session(bridge, *line.request, out, err);
        return session.run();
    }

    // Writes a file under the presets folder's temporary parent and gives its path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(appData.path()).absoluteFilePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    QTemporaryDir appData;
    std::ostringstream out;
    std::ostringstream err;
};

} // namespace ktl::test
