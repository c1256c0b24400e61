// What the benchmarks of a large rig share: the simulated rig's tuning bands and channel counts,
// which its units take in turn, and the figure each benchmark reports beside its goal.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace ktl::bench {

// As the device library's simulated units: every band holds 536–542 MHz.
inline constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 6> kSimulatedBands{
    {{470000, 542000},
     {518000, 584000},
     {470000, 608000},
     {536000, 608000},
     {500000, 560000},
     {530000, 600000}}};
inline constexpr std::array<std::size_t, 5> kSimulatedChannelCounts{10, 6, 8, 4, 10};

// Channel `channel` of `count` of unit `unit`, spread over its band on the 25 kHz grid, each unit
// shifted a little so that units of one band do not share every frequency.
inline std::uint32_t spreadFrequency(std::size_t unit, std::size_t channel, std::size_t count)
{
    const auto [low, high] = kSimulatedBands[unit % kSimulatedBands.size()];
    const auto shift = static_cast<std::uint32_t>((unit * 7) % 11) * 150;
    return (low + shift + static_cast<std::uint32_t>((high - low - shift) * channel / count)) / 25 *
           25;
}

// The time an iteration took as a share of the goal, in the counter `name` ("percent_of_4ms").
inline void setGoalShare(benchmark::State &state, std::chrono::steady_clock::duration elapsed,
                         double goalSeconds, const std::string &name)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.counters[name] = seconds / static_cast<double>(state.iterations()) / goalSeconds * 100.0;
}

// Runs work once an iteration and keeps its seconds an iteration under `name` in `seconds`, for a
// summary printed after the run, with its share of the goal as "percent_of_goal".
template <typename Work>
void timeWork(benchmark::State &state, std::map<std::string, double> &seconds,
              const std::string &name, double goalSeconds, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        work();
    const double total =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    seconds[name] = total / static_cast<double>(state.iterations());
    state.counters["percent_of_goal"] = seconds[name] / goalSeconds * 100.0;
}

} // namespace ktl::bench
