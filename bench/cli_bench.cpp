// Wall time of the command-line tool's commands as a script sees them, with the stand-in device
// library at its fastest step: start, wait for the unit list to settle (one second by design),
// and for a write, the wait for every confirmation. The baseline is the same program printing its
// version, which starts nothing.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

void runCli(benchmark::State &state, const QStringList &arguments)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KTL_DEVICE_LIBRARY_DIR", KTL_DEVICELIB_DIR);
    env.insert("KTL_SIMULATION_STEP_MS", "0");
    env.insert("APPDATA", home.path());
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

BENCHMARK(versionBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(unitsCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(writeAllCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
