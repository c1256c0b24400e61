// The frequency check on a usual stage (40 carriers) and a large one (100), next to the plain
// check that forms every product and compares it with every carrier, on the same sets in the same
// run; the search for clean frequencies, and how many it places in one 6 MHz span next to a plain
// first fit on the 25 kHz grid. Then the largest lists the command line takes: the check of 1,000
// carriers as the text and the JSON answer ask for it, and the search beside 1,000 fixed carriers,
// with their time and the most memory they held at once (heap bytes, counted here). And how many
// the earlier search and the present one place where more are asked than fit.
#include "frequency_check.h"
#include "frequency_search_before.h"
#include "reference_check.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

// Heap bytes in use and the most in use since the last reset (frequency_heap.cpp).
extern std::atomic<std::size_t> g_heapBytes;
extern std::atomic<std::size_t> g_heapPeak;

namespace {

std::vector<std::uint32_t> randomCarriers(std::size_t count, std::uint64_t seed)
{
    std::vector<std::uint32_t> carriers;
    std::uint64_t state = seed;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        carriers.push_back(470'000 + static_cast<std::uint32_t>((state >> 33) % 138'001));
    }
    return carriers;
}

// Mean time of one call of each benchmark, for the ratios printed at the end.
std::map<std::string, double> g_seconds;

template <typename Check> void timeCheck(benchmark::State &state, const char *name, Check check)
{
    const std::vector<std::uint32_t> carriers =
        randomCarriers(static_cast<std::size_t>(state.range(0)), 14);
    std::size_t conflicts = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto result = check(carriers, ktl::FrequencyRules{});
        conflicts = result.size();
        benchmark::DoNotOptimize(result);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_seconds[std::string(name) + "/" + std::to_string(state.range(0))] =
        seconds / static_cast<double>(state.iterations());
    state.counters["conflicts"] = static_cast<double>(conflicts);
}

void checkFrequencies(benchmark::State &state)
{
    timeCheck(state, "check", [](auto &c, auto r) { return ktl::checkFrequencies(c, r); });
}

void plainCheck(benchmark::State &state)
{
    timeCheck(state, "plain", [](auto &c, auto r) { return ktl::test::referenceCheck(c, r); });
}

BENCHMARK(checkFrequencies)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainCheck)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);

// Each grid frequency from the bottom, kept when it adds no conflict.
std::size_t firstFit(const ktl::FrequencySearch &search)
{
    std::vector<std::uint32_t> chosen;
    for (std::uint32_t f = search.lowKhz; f <= search.highKhz && chosen.size() < search.count;
         f += search.stepKhz) {
        chosen.push_back(f);
        if (!ktl::checkFrequencies(chosen, search.rules).empty())
            chosen.pop_back();
    }
    return chosen.size();
}

// 40 asked in the wide UHF band, more than fit: the search spends all of its bounded work. Next
// to it, the plain first fit of the same grid.
void find40Wide(benchmark::State &state)
{
    const ktl::FrequencySearch search{{}, 470'000, 608'000, 25, 40, {}};
    std::size_t found = 0;
    for (auto _ : state)
        found = ktl::findFrequencies(search).foundKhz.size();
    state.counters["found"] = static_cast<double>(found);
    state.counters["firstFit"] = static_cast<double>(firstFit(search));
}
BENCHMARK(find40Wide)->Unit(benchmark::kMillisecond)->Iterations(3);

void findInOneTvChannel(benchmark::State &state)
{
    const bool spacingOnly = state.range(0) != 0;
    const ktl::FrequencySearch search{
        {}, 470'000, 476'000,
        25, 60,      spacingOnly ? ktl::FrequencyRules{350, 0, 0, 0} : ktl::FrequencyRules{}};
    std::size_t found = 0;
    for (auto _ : state)
        found = ktl::findFrequencies(search).foundKhz.size();
    state.counters["found"] = static_cast<double>(found);
    state.counters["firstFit"] = static_cast<double>(firstFit(search));
    state.SetLabel(spacingOnly ? "spacing only" : "default rules");
}
BENCHMARK(findInOneTvChannel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// How many the search places where more are asked than fit, in one TV channel, in 8 MHz and in the
// whole UHF band, by the earlier search and the present one in the same run, with the processor
// time of one call. The best counts known: 9, 11 and 36.
struct Problem {
    const char *name;
    std::uint32_t lowKhz;
    std::uint32_t highKhz;
    std::size_t count;
};
constexpr Problem kProblems[] = {
    {"find 470-476", 470'000, 476'000, 20},
    {"find 470-478", 470'000, 478'000, 20},
    {"find 470-608", 470'000, 608'000, 60},
};
struct Placed {
    std::size_t found[2] = {0, 0};
    double cpuSeconds[2] = {0, 0};
};
std::map<std::string, Placed> g_placed;

void placeMost(benchmark::State &state)
{
    const Problem &problem = kProblems[state.range(0)];
    const bool before = state.range(1) == 0;
    const ktl::FrequencySearch search{{}, problem.lowKhz, problem.highKhz, 25, problem.count, {}};
    std::size_t found = 0;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state)
        found = (before ? ktl::bench::findFrequenciesBefore(search) : ktl::findFrequencies(search))
                    .foundKhz.size();
    Placed &placed = g_placed[problem.name];
    placed.found[before ? 0 : 1] = found;
    placed.cpuSeconds[before ? 0 : 1] = double(std::clock() - cpuStart) / double(CLOCKS_PER_SEC) /
                                        static_cast<double>(state.iterations());
    state.counters["found"] = static_cast<double>(found);
    state.SetLabel(std::string(problem.name) + (before ? ", earlier search" : ", present search"));
}
BENCHMARK(placeMost)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The time of one call and the most heap it held, for the figures printed at the end.
struct Figure {
    double seconds = 0;
    double cpuSeconds = 0; // the process's processor time: what counts on a busy machine
    std::size_t peakBytes = 0;
    double found = 0;
};
std::map<std::string, Figure> g_figures;

template <typename Work> void measure(benchmark::State &state, const std::string &name, Work work)
{
    Figure figure;
    for (auto _ : state) {
        g_heapPeak = g_heapBytes.load();
        const std::size_t before = g_heapBytes;
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        figure.found = work();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figure.seconds = std::max(figure.seconds, seconds);
        figure.cpuSeconds =
            std::max(figure.cpuSeconds, double(std::clock() - cpuStart) / double(CLOCKS_PER_SEC));
        figure.peakBytes = std::max(figure.peakBytes, g_heapPeak - before);
    }
    g_figures[name] = figure;
    state.counters["peakMB"] = static_cast<double>(figure.peakBytes) / 1e6;
}

// 1,000 carriers over the UHF band: millions of conflicts, counted, and shown as the command
// line shows them.
void checkThousandAsText(benchmark::State &state)
{
    const std::vector<std::uint32_t> carriers = randomCarriers(1'000, 21);
    measure(state, "check of 1000 carriers, text", [&] {
        const auto check = ktl::checkFrequencies(carriers, {}, {ktl::kConflictLinesPerChannel, 0});
        return static_cast<double>(check.conflictCount);
    });
}
BENCHMARK(checkThousandAsText)->Unit(benchmark::kMillisecond)->Iterations(2);

void checkThousandAsJson(benchmark::State &state)
{
    const std::vector<std::uint32_t> carriers = randomCarriers(1'000, 21);
    measure(state, "check of 1000 carriers, JSON", [&] {
        const auto check = ktl::checkFrequencies(carriers, {}, {0, ktl::kMaxListedConflicts});
        return static_cast<double>(check.conflictCount);
    });
}
BENCHMARK(checkThousandAsJson)->Unit(benchmark::kMillisecond)->Iterations(2);

// Eight clean frequencies asked for beside 1,000 fixed carriers, in their band and above it: there
// only a few of their products land, and the cost is in finding which.
void findBesideThousandFixed(benchmark::State &state)
{
    const std::uint32_t low = static_cast<std::uint32_t>(state.range(0));
    const ktl::FrequencySearch search{randomCarriers(1'000, 22), low, low + 138'000, 25, 8, {}};
    measure(state, "find beside 1000 fixed carriers from " + std::to_string(low / 1000) + " MHz",
            [&] { return static_cast<double>(ktl::findFrequencies(search).foundKhz.size()); });
}
BENCHMARK(findBesideThousandFixed)
    ->Arg(470'000)
    ->Arg(900'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char *size : {"40", "100"}) {
        const auto check = g_seconds.find(std::string("check/") + size);
        const auto plain = g_seconds.find(std::string("plain/") + size);
        if (check != g_seconds.end() && plain != g_seconds.end())
            std::printf("%s carriers: the check takes %.1f us, the plain check %.1f us: %.0f times "
                        "faster\n",
                        size, check->second * 1e6, plain->second * 1e6,
                        plain->second / check->second);
    }
    for (const auto &[name, placed] : g_placed)
        std::printf("%s, default rules, 25 kHz grid: earlier search %zu placed (%.3f s of "
                    "processor), present search %zu placed (%.3f s of processor)\n",
                    name.c_str(), placed.found[0], placed.cpuSeconds[0], placed.found[1],
                    placed.cpuSeconds[1]);
    for (const auto &[name, figure] : g_figures)
        std::printf("%s: %.3f s (%.3f s of processor), %.1f MB at most (%.0f %s)\n", name.c_str(),
                    figure.seconds, figure.cpuSeconds, static_cast<double>(figure.peakBytes) / 1e6,
                    figure.found, name.rfind("find", 0) == 0 ? "found" : "conflicts");
    return 0;
}
