// The command-line program started as a script starts it: its own process, the device library
// found beside it through KTL_DEVICE_LIBRARY_DIR, an empty presets folder of its own.
#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace ktl::test {

struct CliFinished {
    int code = -1; // -1: the process did not end normally
    QString out;
    QString err;
};

class CliProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // stepMs: the simulation's step. prepare: runs on the process before it starts.
    void start(QProcess &process, const QStringList &arguments, const QString &stepMs = "1",
               const std::function<void(QProcess &)> &prepare = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KTL_DEVICE_LIBRARY_DIR", KTL_DEVICELIB_DIR);
        env.insert("KTL_SIMULATION_STEP_MS", stepMs);
        env.insert("APPDATA", home.path());
        // The caller's own simulation settings would change what every test sees.
        for (const char *name : {"KTL_SIMULATE", "KTL_SIMULATE_UNITS", "KTL_SIMULATION_STATE"})
            env.remove(name);
        process.setProcessEnvironment(env);
        if (prepare)
            prepare(process);
        process.start(KTL_CLI_PATH, arguments);
    }

    static CliFinished finished(QProcess &process, const QStringList &arguments)
    {
        EXPECT_TRUE(process.waitForFinished(60'000)) << arguments.join(' ').toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    CliFinished run(const QStringList &arguments, const QString &stepMs = "1",
                    const std::function<void(QProcess &)> &prepare = {})
    {
        QProcess process;
        start(process, arguments, stepMs, prepare);
        return finished(process, arguments);
    }

    QTemporaryDir home;
};

} // namespace ktl::test
