// Cost of the main page's refresh after one controller notification, with four units of ten
// channels each selected all at once, then with a rig of 32 such units (the rig overview shows a
// row for each), over the real bridge and the stand-in device library (so the synchronous
// option-list call of the general settings panel is included). Reported as a fraction of a
// 16.7 ms frame; the spectrum's zoom and pan steps on that rig as a fraction of 4 ms.
#include "app_controller.h"
#include "bridge.h"
#include "bridge_device_library.h"
#include "devicelib_control.h"
#include "main_page.h"
#include "preset_library.h"
#include "preset_store.h"
#include "spectrum_view.h"
#include "theme.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace ktl {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

struct Page {
    std::unique_ptr<AppController> controller;
    std::unique_ptr<PresetLibrary> presets;
    std::unique_ptr<MainPage> page;
};

// The set-up must succeed, or there is nothing to measure.
template <typename Condition> void waitFor(Condition condition, const char *what)
{
    if (!QTest::qWaitFor(condition, 10000)) {
        std::fprintf(stderr, "main_page_bench: %s did not happen\n", what);
        std::exit(1);
    }
}

// Everything lives until the process ends, like in the application.
Page &page()
{
    static Page page = [] {
        Page p;
        qputenv(Bridge::kLibraryDirVariable, KTL_DEVICELIB_DIR);
        static QTemporaryDir presetsDir;
        qputenv("APPDATA", presetsDir.path().toUtf8());
        test::DevicelibControl control(KTL_DEVICELIB_PATH);
        control.setStepMs(1);
        QFuture<void> started = startBridge();
        waitFor([&] { return started.isFinished(); }, "bridge start");
        static BridgeDeviceLibrary library(Bridge::instance());
        p.controller = std::make_unique<AppController>(library);
        QFuture<void> connected = p.controller->connectToLibrary(false);
        waitFor([&] { return connected.isFinished(); }, "library start");
        for (const char *uuid : {"BENCH-1", "BENCH-2", "BENCH-3", "BENCH-4"})
            control.connect(uuid, uuid, 10, 470000, 608000);
        waitFor(
            [&] {
                int read = 0;
                for (const UnitInfo &unit : p.controller->roster().units())
                    read += unit.settings ? 1 : 0;
                return read == 4;
            },
            "four units with settings");
        p.controller->selectUnit(kAllUnitsKey);
        auto loaded = PresetStore::load();
        waitFor([&] { return loaded.isFinished(); }, "presets load");
        p.presets = std::make_unique<PresetLibrary>(loaded.takeResult());
        p.page = std::make_unique<MainPage>(*p.controller, *p.presets);
        p.page->resize(1100, 900);
        p.page->show();
        waitFor([&] { return p.page->isVisible(); }, "page shown");
        QCoreApplication::processEvents();
        return p;
    }();
    return page;
}

// The same page with 28 more units connected: 32 units of ten channels, every channel of the
// shared table enabled, all units selected. Built after the four-unit benchmarks have run.
AppController &rigOf32()
{
    static AppController &controller = []() -> AppController & {
        AppController &c = *page().controller;
        test::DevicelibControl control(KTL_DEVICELIB_PATH);
        for (int i = 5; i <= 32; ++i) {
            const std::string uuid = "BENCH-" + std::to_string(i);
            control.connect(uuid.c_str(), uuid.c_str(), 10, 470000, 608000);
        }
        waitFor(
            [&] {
                int read = 0;
                for (const UnitInfo &unit : c.roster().units())
                    read += unit.settings ? 1 : 0;
                return read == 32;
            },
            "32 units with settings");
        c.selectUnit(kAllUnitsKey);
        c.editor().update([](WorkingSettings &w) {
            for (std::size_t i = 0; i < w.channels.size(); ++i) {
                w.channels[i].channelEnable = true;
                w.channels[i].frequency = 470000 + static_cast<std::uint32_t>(i) * 13000;
            }
        });
        QCoreApplication::processEvents();
        return c;
    }();
    return controller;
}

// Percent of a 60 Hz frame that one iteration takes, from the loop's own wall-clock time.
void setFramePercent(benchmark::State &state, std::chrono::steady_clock::duration elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.counters["percent_of_frame"] =
        seconds / static_cast<double>(state.iterations()) / kFrameSeconds * 100.0;
}

// One edit that changes one value: every panel that reads the settings editor refreshes.
void BM_MainPageRefreshAfterOneNotification(benchmark::State &state)
{
    AppController &controller = *page().controller;
    bool flip = false;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        flip = !flip;
        controller.editor().update([flip](WorkingSettings &w) { w.gainBoost = flip; });
    }
    setFramePercent(state, std::chrono::steady_clock::now() - begin);
}
BENCHMARK(BM_MainPageRefreshAfterOneNotification);

// The same, and the layout and painting that follow it in the event loop (offscreen).
void BM_MainPageRefreshAndPaint(benchmark::State &state)
{
    AppController &controller = *page().controller;
    bool flip = false;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        flip = !flip;
        controller.editor().update([flip](WorkingSettings &w) { w.gainBoost = flip; });
        page().page->repaint();
    }
    setFramePercent(state, std::chrono::steady_clock::now() - begin);
}
BENCHMARK(BM_MainPageRefreshAndPaint);

// One edit with 32 units: the general settings, the channel table and its check, and the rig
// overview with its 32 rows.
void BM_RigOf32RefreshAfterOneNotification(benchmark::State &state)
{
    AppController &controller = rigOf32();
    bool flip = false;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        flip = !flip;
        controller.editor().update([flip](WorkingSettings &w) { w.gainBoost = flip; });
    }
    setFramePercent(state, std::chrono::steady_clock::now() - begin);
}
BENCHMARK(BM_RigOf32RefreshAfterOneNotification);

// One frequency changed with 32 units: the check runs again over every unit's channels.
void BM_RigOf32RefreshAfterAFrequencyEdit(benchmark::State &state)
{
    AppController &controller = rigOf32();
    bool flip = false;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        flip = !flip;
        controller.editor().update(
            [flip](WorkingSettings &w) { w.channels[0].frequency = flip ? 470025 : 470000; });
    }
    setFramePercent(state, std::chrono::steady_clock::now() - begin);
}
BENCHMARK(BM_RigOf32RefreshAfterAFrequencyEdit);

// The spectrum of the same 32 units in the window: one zoom step (in and out again at a point, as
// the wheel does) or one pan step, each with the view's repaint. The goal for a step is 4 ms.
template <typename Step> void spectrumSteps(benchmark::State &state, Step step)
{
    rigOf32();
    auto *view = page().page->findChild<SpectrumView *>();
    if (!view) {
        state.SkipWithError("no spectrum on the page");
        return;
    }
    view->showWholeBand();
    std::size_t frame = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step(*view, frame++);
        view->repaint();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.counters["percent_of_4ms"] =
        seconds / static_cast<double>(state.iterations()) / 0.004 * 100;
    state.counters["carriers"] = static_cast<double>(view->carrierCount());
}

void BM_RigOf32SpectrumZoomStep(benchmark::State &state)
{
    spectrumSteps(state, [](SpectrumView &view, std::size_t frame) {
        view.zoom((frame / 8) % 2 == 0 ? 1.25 : 0.8, 530'000);
    });
}
BENCHMARK(BM_RigOf32SpectrumZoomStep);

void BM_RigOf32SpectrumPanStep(benchmark::State &state)
{
    spectrumSteps(state, [](SpectrumView &view, std::size_t frame) {
        if (frame == 0)
            view.zoom(4, 530'000);
        view.pan((frame / 16) % 2 == 0 ? 500 : -500);
    });
}
BENCHMARK(BM_RigOf32SpectrumPanStep);

} // namespace
} // namespace ktl

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ktl::applyTheme(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    // The controller and its bridge stay up until exit, as in the application.
    std::_Exit(0);
}
