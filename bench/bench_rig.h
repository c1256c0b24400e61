// What the benchmarks of a large rig share: the simulated rig's tuning bands and channel counts,
// which its units take in turn, and the figure each benchmark reports beside its goal.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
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

} // namespace ktl::bench
