// Coordinating a crowded rig: 32 units of 4 channels in one 72 MHz range (470–542 MHz), every
// channel on a clashing frequency, every channel placed anew. Two rigs: each unit's channels on
// the same 4 frequencies with each unit's transmitters its own, and channels clustered at random
// around a few frequencies. Each is coordinated by the greedy pass alone (no work for the local
// search) and in full; printed: the time (goal: at most 2 s), how many channels were placed, and
// whether the placed ones are clean by the frequency check. Then the simulated rigs of 16, 32 and
// 64 units as the device library builds them, every enabled channel placed anew: how many are
// placed and the processor time (the best counts known: 35, 37 and 40), and the 64 units with
// every channel enabled (486; the best known: 64).
#include "frequency_check.h"
#include "rig_coordination.h"
#include "shared_carriers.h"
#include "simulated_rig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kUnits = 32;
constexpr std::size_t kChannels = 4;

struct Figure {
    double seconds = 0;
    double cpuSeconds = 0; // the process's processor time: what the figure is on a busy machine
    std::size_t placed = 0;
    bool clean = false;
};

std::map<std::string, Figure> g_figures;

ktl::RigCoordination crowdedRig(bool clustered)
{
    ktl::RigCoordination request;
    request.all = true;
    request.rules.separateUnits = !clustered;
    std::uint64_t state = 31;
    for (std::size_t u = 0; u < kUnits; ++u) {
        ktl::RigUnit unit{"Unit " + std::to_string(u + 1), 470'000, 542'000, 25, {}};
        for (std::size_t c = 0; c < kChannels; ++c) {
            std::uint32_t kHz = 480'000 + std::uint32_t(c) * 10'000;
            if (clustered) {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                kHz += std::uint32_t((state >> 33) % 41) * 25; // within 1 MHz of the centre
            }
            unit.channels.push_back({kHz, true});
        }
        request.units.push_back(unit);
    }
    return request;
}

// Whether the placed channels, as the check counts carriers, conflict with nothing.
bool placedAreClean(const ktl::RigCoordination &request, const ktl::CoordinationPlan &plan)
{
    std::vector<ktl::TunedChannel> tuned;
    for (const ktl::ChannelPlan &c : plan.channels)
        if (c.placed)
            tuned.push_back({c.newKhz, {}, std::to_string(c.unit), c.channel});
    const ktl::SharedCarriers shared = ktl::shareCarriers(tuned, request.rules.separateUnits);
    for (const auto &repeat : shared.repeats)
        if (repeat)
            return false;
    return ktl::checkFrequencies(shared.kHz, request.rules, ktl::FrequencyCheckLimits{})
               .conflictCount == 0;
}

void coordinate(benchmark::State &state)
{
    const bool clustered = state.range(0) != 0;
    const bool greedyOnly = state.range(1) == 0;
    ktl::RigCoordination request = crowdedRig(clustered);
    if (greedyOnly)
        request.workBudget = 0;
    ktl::CoordinationPlan plan;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        plan = ktl::coordinateRig(request);
        benchmark::DoNotOptimize(plan);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    const double cpuSeconds =
        double(std::clock() - cpuStart) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
    Figure figure{seconds, cpuSeconds, plan.channels.size() - plan.unplaced.size(),
                  placedAreClean(request, plan)};
    state.counters["placed"] = static_cast<double>(figure.placed);
    g_figures[std::string(clustered ? "clustered channels" : "same 4 frequencies per unit") +
              (greedyOnly ? ", greedy only" : ", greedy and local search")] = figure;
}
BENCHMARK(coordinate)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The simulated rig of `units` units, with their ranges and enabled channels (or all of them),
// every channel placed anew.
ktl::RigCoordination simulatedRig(std::size_t units, bool everyChannel)
{
    ktl::RigCoordination request;
    request.all = true;
    for (const ktl::SimulatedUnitProfile &profile :
         ktl::simulatedRig(static_cast<std::int32_t>(units))) {
        const ktl::UnitSettings &s = profile.settings;
        ktl::RigUnit unit{profile.uuid, s.frequencyMin, s.frequencyMax, 25, {}};
        for (const ktl::ChannelSettings &c : s.channels)
            unit.channels.push_back({c.frequency, everyChannel || c.channelEnable});
        request.units.push_back(unit);
    }
    return request;
}

struct RigFigure {
    double cpuSeconds = 0;
    std::size_t enabled = 0;
    std::size_t placed = 0;
    bool clean = false;
};
std::map<std::pair<std::size_t, bool>, RigFigure> g_rigs;

void coordinateSimulatedRig(benchmark::State &state)
{
    const auto units = static_cast<std::size_t>(state.range(0));
    const bool everyChannel = state.range(1) != 0;
    const ktl::RigCoordination request = simulatedRig(units, everyChannel);
    ktl::CoordinationPlan plan;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        plan = ktl::coordinateRig(request);
        benchmark::DoNotOptimize(plan);
    }
    RigFigure figure{double(std::clock() - cpuStart) / CLOCKS_PER_SEC /
                         static_cast<double>(state.iterations()),
                     plan.channels.size(), plan.channels.size() - plan.unplaced.size(),
                     placedAreClean(request, plan)};
    state.counters["placed"] = static_cast<double>(figure.placed);
    g_rigs[{units, everyChannel}] = figure;
}
BENCHMARK(coordinateSimulatedRig)
    ->Args({16, 0})
    ->Args({32, 0})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &[name, figure] : g_figures)
        std::printf("%zu units x %zu channels in 470-542 MHz, %s: %.3f s (%.3f s of processor "
                    "time; goal <= 2 s), placed %zu of %zu, clean by the check: %s\n",
                    kUnits, kChannels, name.c_str(), figure.seconds, figure.cpuSeconds,
                    figure.placed, kUnits * kChannels, figure.clean ? "yes" : "NO");
    for (const auto &[rig, figure] : g_rigs)
        std::printf("simulated rig of %zu units, %s channels enabled, every one placed anew: "
                    "placed %zu of %zu (%.3f s of processor time), clean by the check: %s\n",
                    rig.first, rig.second ? "all" : "its", figure.placed, figure.enabled,
                    figure.cpuSeconds, figure.clean ? "yes" : "NO");
    return 0;
}
