// One edit of a channel's frequency with 64 units on the air, from the editor's command to the
// frequency model's new report, as the window makes it on every keystroke that changes a
// frequency. The units are like the simulated rig's (its bands and channel counts in turn), with
// every channel enabled on frequencies of their own. Beside it, in the same run, what each edit
// cost when the channel table and the rig overview each gathered and checked the carriers
// themselves; the goal is 10 ms an edit.
#include "bench_rig.h"
#include "frequency_model.h"
#include "sample_settings.h"
#include "settings_editor.h"
#include "unit_roster.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace ktl {
namespace {

constexpr std::size_t kUnits = 64;
constexpr double kGoalSeconds = 0.010;

struct Rig {
    UnitRoster roster{test::sampleSettings()};
    SettingsEditor editor{test::sampleSettings(), false};
    FrequencyModel model{roster, editor};
};

// Every unit's channels on the 25 kHz grid of its band from a fixed seed; the first unit edited.
std::unique_ptr<Rig> makeRig()
{
    auto rig = std::make_unique<Rig>();
    std::vector<UnitInfo> units;
    std::uint64_t state = 41;
    for (std::size_t u = 0; u < kUnits; ++u) {
        const auto [low, high] = bench::kSimulatedBands[u % bench::kSimulatedBands.size()];
        const std::string number = std::to_string(u + 1);
        UnitSettings s = test::sampleSettings(
            "Unit " + number,
            static_cast<int>(
                bench::kSimulatedChannelCounts[u % bench::kSimulatedChannelCounts.size()]),
            low, high);
        for (ChannelSettings &c : s.channels) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            c.frequency =
                low + static_cast<std::uint32_t>((state >> 33) % ((high - low) / 25)) * 25;
            c.channelEnable = true;
        }
        units.push_back(
            test::unitInfo("BENCH-" + std::string(number.size() < 2 ? "0" : "") + number, s));
    }
    rig->roster.applyList(rig->roster.nextListNumber(), units);
    rig->roster.select("BENCH-01");
    rig->editor.loadWorking(rig->roster.referenceSettings());
    return rig;
}

// Moves the edited unit's first channel between two frequencies, one edit a call.
void editFrequency(Rig &rig)
{
    rig.editor.update([](WorkingSettings &w) {
        w.channels[0].frequency = w.channels[0].frequency == 480000 ? 480025 : 480000;
    });
}

std::map<std::string, double> g_seconds;

constexpr char kModel[] = "the model";
constexpr char kTwoViews[] = "two views checking for themselves";

void oneEditTheModelsReport(benchmark::State &state)
{
    const std::unique_ptr<Rig> rig = makeRig();
    static_cast<void>(rig->model.report());
    bench::timeWork(state, g_seconds, kModel, kGoalSeconds, [&] {
        editFrequency(*rig);
        benchmark::DoNotOptimize(rig->model.report().carriersInConflict);
    });
    state.counters["carriers"] = static_cast<double>(rig->model.report().carrierCount);
    state.counters["inConflict"] = static_cast<double>(rig->model.report().carriersInConflict);
}
BENCHMARK(oneEditTheModelsReport)->Unit(benchmark::kMillisecond);

// The baseline: the channel table and the rig overview each gathered the carriers and checked
// them after every edit.
void oneEditTwoViewsChecking(benchmark::State &state)
{
    const std::unique_ptr<Rig> rig = makeRig();
    const FrequencyRulesSetting &rules = rig->model.rules();
    bench::timeWork(state, g_seconds, kTwoViews, kGoalSeconds, [&] {
        editFrequency(*rig);
        const WorkingSettings &working = rig->editor.working();
        for (int view = 0; view < 2; ++view)
            benchmark::DoNotOptimize(checkCarriers(frequencyCarriers(rig->roster, working),
                                                   working.channels.size(), rules.rules(),
                                                   rules.airContext())
                                         .carriersInConflict);
    });
}
BENCHMARK(oneEditTwoViewsChecking)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ktl

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto model = ktl::g_seconds.find(ktl::kModel);
    const auto views = ktl::g_seconds.find(ktl::kTwoViews);
    if (model != ktl::g_seconds.end() && views != ktl::g_seconds.end())
        std::printf("64 units, one frequency edit to the model's new report: %.3f ms, %.0f %% of "
                    "the 10 ms goal (two views checking for themselves: %.3f ms, %.2f times "
                    "the model)\n",
                    model->second * 1e3, model->second / ktl::kGoalSeconds * 100.0,
                    views->second * 1e3, views->second / model->second);
    return 0;
}
