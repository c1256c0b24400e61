// The window's frequency check over a large rig: 32 units of 10 enabled channels, each unit on
// frequencies of its own across the UHF band, with one unit edited, with all of them edited (one
// shared table), and with every unit's channels taken as separate transmitters. Each figure is
// the time of gathering the carriers and checking them (frequencyCarriers and checkCarriers, as
// the channel table runs them on every change), next to the bare check of the same frequencies in
// the same run (every carrier's frequency a transmitter of its own, as each unit's channels were
// counted before units shared their transmitters), and as a share of the 2 ms the check may take.
#include "bench_rig.h"
#include "frequency_carriers.h"
#include "sample_settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace ktl {
namespace {

constexpr std::size_t kUnits = 32;
constexpr int kChannels = 10;
constexpr double kGoalSeconds = 0.002;

struct Rig {
    UnitRoster roster{test::sampleSettings()};
    WorkingSettings working;
};

// Every unit's channels on the 25 kHz grid from a fixed seed, over 470–608 MHz.
std::unique_ptr<Rig> makeRig(const char *selected)
{
    auto rig = std::make_unique<Rig>();
    std::vector<UnitInfo> units;
    std::uint64_t state = 23;
    for (std::size_t u = 0; u < kUnits; ++u) {
        const std::string number = std::to_string(u + 1);
        UnitSettings s = test::sampleSettings("Unit " + number, kChannels, 470000, 608000);
        for (ChannelSettings &c : s.channels) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            c.frequency = 470000 + static_cast<std::uint32_t>((state >> 33) % 5521) * 25;
        }
        units.push_back(
            test::unitInfo("BENCH-" + std::string(number.size() < 2 ? "0" : "") + number, s));
    }
    rig->roster.applyList(rig->roster.nextListNumber(), units);
    rig->roster.select(selected);
    rig->working = WorkingSettings::fromUnitSettings(rig->roster.referenceSettings());
    return rig;
}

std::map<std::string, double> g_seconds;

void windowCheck(benchmark::State &state, const char *selected, bool separate, const char *name)
{
    const std::unique_ptr<Rig> rig = makeRig(selected);
    FrequencyRules rules;
    rules.separateUnits = separate;
    std::size_t inConflict = 0;
    std::size_t carriers = 0;
    bench::timeWork(state, g_seconds, name, kGoalSeconds, [&] {
        const FrequencyReport report = checkCarriers(frequencyCarriers(rig->roster, rig->working),
                                                     rig->working.channels.size(), rules);
        inConflict = report.carriersInConflict;
        carriers = report.carrierCount;
        benchmark::DoNotOptimize(report);
    });
    state.counters["carriers"] = static_cast<double>(carriers);
    state.counters["inConflict"] = static_cast<double>(inConflict);

    // The baseline: the bare check of every carrier's frequency, each a transmitter of its own.
    std::vector<std::uint32_t> khz;
    for (const TunedChannel &c : frequencyCarriers(rig->roster, rig->working))
        khz.push_back(c.kHz);
    const auto start = std::chrono::steady_clock::now();
    constexpr int kBaselineRuns = 20;
    for (int i = 0; i < kBaselineRuns; ++i)
        benchmark::DoNotOptimize(checkFrequencies(khz, rules, {kConflictLinesPerChannel, 0}));
    g_seconds[std::string(name) + " (bare check)"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        kBaselineRuns;
}

void oneUnitEdited(benchmark::State &state)
{
    windowCheck(state, "BENCH-01", false, "one unit edited");
}
BENCHMARK(oneUnitEdited)->Unit(benchmark::kMicrosecond);

void allUnitsEdited(benchmark::State &state)
{
    windowCheck(state, kAllUnitsKey, false, "all units edited");
}
BENCHMARK(allUnitsEdited)->Unit(benchmark::kMicrosecond);

void oneUnitEditedSeparateUnits(benchmark::State &state)
{
    windowCheck(state, "BENCH-01", true, "one unit edited, separate units");
}
BENCHMARK(oneUnitEditedSeparateUnits)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace ktl

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char *name :
         {"one unit edited", "all units edited", "one unit edited, separate units"}) {
        const auto check = ktl::g_seconds.find(name);
        const auto bare = ktl::g_seconds.find(std::string(name) + " (bare check)");
        if (check != ktl::g_seconds.end() && bare != ktl::g_seconds.end())
            std::printf("32 units x 10 channels, %s: %.3f ms, %.0f %% of the 2 ms goal (the bare "
                        "check of every carrier's frequency on its own: %.3f ms)\n",
                        name, check->second * 1e3, check->second / ktl::kGoalSeconds * 100.0,
                        bare->second * 1e3);
    }
    return 0;
}
