// The frequency check on a usual stage (40 carriers) and a large one (100), next to the plain
// check that forms every product and compares it with every carrier, on the same sets in the same
// run; the search for clean frequencies, and how many it places in one 6 MHz span next to a plain
// first fit on the 25 kHz grid.
#include "frequency_check.h"
#include "reference_check.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

void find40Wide(benchmark::State &state)
{
    const ktl::FrequencySearch search{{}, 470'000, 608'000, 25, 40, {}};
    std::size_t found = 0;
    for (auto _ : state)
        found = ktl::findFrequencies(search).foundKhz.size();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(find40Wide)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    return 0;
}
