// Wall time of the command-line tool's commands as a script sees them, with the stand-in device
// library at its fastest step: start, wait for the unit list to settle (one second by design),
// and for a write, the wait for every confirmation. The baseline is the same program printing its
// version, which starts nothing. The rig commands run against 32 simulated units.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QProcessEnvironment cliEnvironment(const QTemporaryDir &home, const char *units)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KTL_DEVICE_LIBRARY_DIR", KTL_DEVICELIB_DIR);
    env.insert("KTL_SIMULATION_STEP_MS", "0");
    env.insert("KTL_SIMULATE_UNITS", units);
    env.remove("KTL_SIMULATION_STATE");
    env.insert("APPDATA", home.path());
    return env;
}

void runCli(benchmark::State &state, const QStringList &arguments, const char *units = "2")
{
    QTemporaryDir home;
    const QProcessEnvironment env = cliEnvironment(home, units);
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        const auto start = std::chrono::steady_clock::now();
        process.start(KTL_CLI_PATH, arguments);
        if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
            state.SkipWithError("the command failed");
            std::fprintf(stderr, "%s\n", process.readAllStandardError().constData());
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void versionBaseline(benchmark::State &state) { runCli(state, {"--version"}); }
void unitsCommand(benchmark::State &state) { runCli(state, {"units", "--simulate"}); }
void writeAllCommand(benchmark::State &state)
{
    runCli(state, {"write", "--all", "--simulate", "--set", "delayMs=20"});
}

// A rig file of the 32 simulated units as saved, with every unit's delay changed, so that a
// write of it writes every unit.
QString rigOf32Units(const QTemporaryDir &folder)
{
    const QString path = folder.filePath("rig.json");
    QProcess save;
    save.setProcessEnvironment(cliEnvironment(folder, "32"));
    save.start(KTL_CLI_PATH, {"rig", "save", path, "--simulate"});
    if (!save.waitForFinished(60'000) || save.exitCode() != 0)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject rig = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray units = rig["units"].toArray();
    for (QJsonValueRef unit : units) {
        QJsonObject entry = unit.toObject();
        QJsonObject ktl = entry["ktl"].toObject();
        ktl["delayMs"] = 123;
        entry["ktl"] = ktl;
        unit = entry;
    }
    rig["units"] = units;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(QJsonDocument(rig).toJson());
    return path;
}

void rigCommand(benchmark::State &state, const char *command)
{
    QTemporaryDir folder;
    const QString rig = rigOf32Units(folder);
    if (rig.isEmpty()) {
        state.SkipWithError("the rig could not be saved");
        return;
    }
    // verify finds every unit different and ends with 1; what is timed is the whole answer.
    QStringList arguments{"rig", command, rig, "--simulate"};
    QTemporaryDir home;
    const QProcessEnvironment env = cliEnvironment(home, "32");
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        const auto start = std::chrono::steady_clock::now();
        process.start(KTL_CLI_PATH, arguments);
        const int expected = std::string(command) == "verify" ? 1 : 0;
        if (!process.waitForFinished(60'000) || process.exitCode() != expected) {
            state.SkipWithError("the command failed");
            std::fprintf(stderr, "%s\n", process.readAllStandardError().constData());
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void rigWrite32Units(benchmark::State &state) { rigCommand(state, "write"); }
void rigVerify32Units(benchmark::State &state) { rigCommand(state, "verify"); }

BENCHMARK(versionBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(unitsCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(writeAllCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(rigVerify32Units)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(rigWrite32Units)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
