// The spectrum with 64 units of the simulated kind, every channel enabled, and their products:
// building the scene, one frame 1100 pixels wide, a zoom step and a pan step (each a frame), and
// the products alone. The goal for a frame and a step is 4 ms: reported as a share of it, beside
// the plain fill of the same image as the baseline of the run; the products beside forming every
// triple one by one.
#include "frequency_carriers.h"
#include "intermod_products.h"
#include "spectrum_painter.h"
#include "spectrum_scene.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace ktl {
namespace {

constexpr double kGoalSeconds = 0.004;
constexpr QSize kSize(1100, 500);

struct Rig {
    std::vector<SpectrumUnitInput> units;
    std::vector<TunedChannel> carriers;
    FrequencyReport report;
    SpectrumInput input;
};

// The simulated units' bands and channel counts, every channel enabled and spread over its band.
const Rig &rigOf64()
{
    static const Rig rig = [] {
        Rig r;
        constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 6> bands{{{470000, 542000},
                                                                                {518000, 584000},
                                                                                {470000, 608000},
                                                                                {536000, 608000},
                                                                                {500000, 560000},
                                                                                {530000, 600000}}};
        constexpr std::array<std::size_t, 5> counts{10, 6, 8, 4, 10};
        for (std::size_t u = 0; u < 64; ++u) {
            const auto [low, high] = bands[u % bands.size()];
            const std::string uuid = "KTL-" + std::to_string(1000 + u);
            const std::string name = "Unit " + std::to_string(u + 1);
            r.units.push_back({uuid, name, {low, high}});
            const std::size_t n = counts[u % counts.size()];
            const std::uint32_t shift = static_cast<std::uint32_t>((u * 7) % 11) * 150;
            for (std::size_t c = 0; c < n; ++c) {
                const std::uint32_t kHz =
                    (low + shift + static_cast<std::uint32_t>((high - low - shift) * c / n)) / 25 *
                    25;
                const std::string label = name + " ch " + std::to_string(c + 1);
                r.carriers.push_back({kHz, label, uuid, c});
            }
        }
        r.report = checkCarriers(r.carriers, 0, FrequencyRules{});
        r.input.units = r.units;
        r.input.carriers = r.carriers;
        r.input.report = &r.report;
        r.input.air.excluded = {{482000, 488000}};
        return r;
    }();
    return rig;
}

void setGoalShare(benchmark::State &state, std::chrono::steady_clock::duration elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.counters["percent_of_4ms"] =
        seconds / static_cast<double>(state.iterations()) / kGoalSeconds * 100.0;
}

template <typename Step> void paintFrames(benchmark::State &state, Step step)
{
    SpectrumPainter painter(spectrumScene(rigOf64().input));
    const double ratio = static_cast<double>(state.range(0));
    QImage image(kSize * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    SpectrumWindow window = painter.fullWindow();
    std::size_t frame = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        window = step(painter, window, frame++);
        painter.paint(p, QRectF(QPointF(0, 0), QSizeF(kSize)), window);
        benchmark::DoNotOptimize(image.constBits());
    }
    setGoalShare(state, std::chrono::steady_clock::now() - begin);
    state.counters["carriers"] = static_cast<double>(rigOf64().carriers.size());
}

// The cheapest frame there is: the image filled, nothing drawn.
void BM_SpectrumBaselineFill(benchmark::State &state)
{
    QImage image(kSize * static_cast<int>(state.range(0)), QImage::Format_ARGB32_Premultiplied);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        image.fill(Qt::black);
        benchmark::DoNotOptimize(image.constBits());
    }
    setGoalShare(state, std::chrono::steady_clock::now() - begin);
}
BENCHMARK(BM_SpectrumBaselineFill)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SpectrumFrame(benchmark::State &state)
{
    paintFrames(state, [](const SpectrumPainter &, SpectrumWindow w, std::size_t) { return w; });
}
BENCHMARK(BM_SpectrumFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// In and out again around one point, as a wheel does.
void BM_SpectrumZoomStep(benchmark::State &state)
{
    paintFrames(state, [](const SpectrumPainter &painter, SpectrumWindow w, std::size_t frame) {
        const double factor = (frame / 8) % 2 == 0 ? 1.25 : 0.8;
        return painter.zoomed(w, factor, 530'000);
    });
}
BENCHMARK(BM_SpectrumZoomStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A quarter of the band in view, moved by a tenth of it each step, back and forth.
void BM_SpectrumPanStep(benchmark::State &state)
{
    paintFrames(state, [](const SpectrumPainter &painter, SpectrumWindow w, std::size_t frame) {
        if (frame == 0)
            w = painter.zoomed(w, 4, 540'000);
        const double step = w.widthKhz() / 10 * ((frame / 20) % 2 == 0 ? 1 : -1);
        return painter.panned(w, step);
    });
}
BENCHMARK(BM_SpectrumPanStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Once per change of what is on the air, never per frame.
void BM_SpectrumSceneBuild(benchmark::State &state)
{
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(spectrumScene(rigOf64().input));
    setGoalShare(state, std::chrono::steady_clock::now() - begin);
}
BENCHMARK(BM_SpectrumSceneBuild)->Unit(benchmark::kMillisecond);

// The products alone over the band, by the number of bins.
void BM_IntermodProducts(benchmark::State &state)
{
    std::vector<std::uint32_t> kHz;
    for (const TunedChannel &c : rigOf64().carriers)
        kHz.push_back(c.kHz);
    for (auto _ : state)
        benchmark::DoNotOptimize(intermodProducts(
            kHz, {470'000, 608'000}, static_cast<std::uint32_t>(138'000 / state.range(0))));
    state.counters["carriers"] = static_cast<double>(kHz.size());
}
BENCHMARK(BM_IntermodProducts)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);

// The same over 4096 bins with every triple formed one by one: what the bins are measured
// against.
void BM_IntermodProductsOneByOne(benchmark::State &state)
{
    std::vector<std::uint32_t> kHz;
    for (const TunedChannel &c : rigOf64().carriers)
        kHz.push_back(c.kHz);
    std::sort(kHz.begin(), kHz.end());
    kHz.erase(std::unique(kHz.begin(), kHz.end()), kHz.end());
    constexpr std::int64_t low = 470'000;
    constexpr std::int64_t high = 608'000;
    constexpr std::int64_t bin = 138'000 / 4096;
    for (auto _ : state) {
        std::vector<std::uint64_t> third(static_cast<std::size_t>((high - low) / bin + 1), 0);
        const std::size_t n = kHz.size();
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                for (std::size_t k = 0; k < n; ++k) {
                    const std::int64_t p = std::int64_t{kHz[i]} + kHz[j] - kHz[k];
                    if (k != i && k != j && p >= low && p <= high)
                        ++third[static_cast<std::size_t>((p - low) / bin)];
                }
        benchmark::DoNotOptimize(third.data());
    }
    state.counters["carriers"] = static_cast<double>(kHz.size());
}
BENCHMARK(BM_IntermodProductsOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace ktl
