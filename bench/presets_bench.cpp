// Time to read a large presets file into its list of presets, as every start of the window and
// every presets command does: 50 k, 100 k and 200 k presets. Reading should grow in step with
// the file, about 1 s at most for 200 k presets of a few settings.
#include "preset_document.h"

#include <benchmark/benchmark.h>

#include <string>

namespace ktl {
namespace {

// A presets file of `count` presets, each with two settings and `channels` channels.
std::string presetsText(int count, int channels)
{
    std::string text = "{\n  \"presets\": [\n";
    for (int i = 0; i < count; ++i) {
        text += "    {\"name\": \"Preset " + std::to_string(i) +
                "\", \"ktl\": {\"delayMs\": " + std::to_string(i % 400) +
                ", \"bootAnnounce\": true";
        if (channels > 0) {
            text += ", \"channels\": [";
            for (int c = 1; c <= channels; ++c)
                text += (c > 1 ? ", " : "") + std::string("{\"channelNumber\": ") +
                        std::to_string(c) + ", \"frequency\": 486125, \"channelEnable\": true}";
            text += "]";
        }
        text += "}}";
        text += i + 1 < count ? ",\n" : "\n";
    }
    text += "  ],\n  \"lastUpdated\": \"2025-03-05T14:07:09.123\"\n}";
    return text;
}

void BM_LoadPresets(benchmark::State &state)
{
    const std::string text =
        presetsText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        const auto presets = decodePresetsDocument(text);
        benchmark::DoNotOptimize(presets);
    }
    state.counters["presets"] = static_cast<double>(state.range(0));
    state.counters["channels"] = static_cast<double>(state.range(1));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
// Presets of two settings, then presets with two channels as well (three more objects each).
BENCHMARK(BM_LoadPresets)
    ->ArgsProduct({{50'000, 100'000, 200'000}, {0, 2}})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ktl

BENCHMARK_MAIN();
