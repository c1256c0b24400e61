// The coordination report of 64 units of the simulated kind, every channel enabled, from its
// content to the PDF's bytes: the check, the layout on A4 pages with the spectrum, and the
// writing. The goal is 1 s: reported as a share of it, beside a one-page PDF of one line as the
// baseline of the run.
#include "report_document.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "bench_rig.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace ktl {
namespace {

constexpr double kGoalSeconds = 1.0;

// The simulated units' bands and channel counts, every channel spread over its band.
ReportContent reportOf64()
{
    ReportContent content;
    content.title = "64 units";
    content.date = "2027-01-04 21:50";
    content.air.excluded = {{482000, 488000}};
    content.spares = {505125, 575250};
    for (std::size_t u = 0; u < 64; ++u) {
        const auto [low, high] = bench::kSimulatedBands[u % bench::kSimulatedBands.size()];
        ReportUnit unit{"KTL-" + std::to_string(1000 + u),
                        "Unit " + std::to_string(u + 1),
                        std::uint32_t(21000 + u),
                        FrequencyRange{low, high},
                        {}};
        const std::size_t n =
            bench::kSimulatedChannelCounts[u % bench::kSimulatedChannelCounts.size()];
        for (std::size_t c = 0; c < n; ++c)
            unit.channels.push_back({c + 1, bench::spreadFrequency(u, c, n), true});
        content.units.push_back(std::move(unit));
    }
    return content;
}

void BM_ReportBaselinePage(benchmark::State &state)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            QPainter painter(&writer);
            painter.drawText(QPointF(100, 100), QStringLiteral("Unit 1 ch 1 470.000 MHz"));
        }
        benchmark::DoNotOptimize(bytes.size());
    }
    bench::setGoalShare(state, std::chrono::steady_clock::now() - start, kGoalSeconds,
                        "percent_of_1s");
}
BENCHMARK(BM_ReportBaselinePage)->Unit(benchmark::kMillisecond);

void BM_ReportOf64Units(benchmark::State &state)
{
    const ReportContent units = reportOf64();
    int pages = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ReportContent content = units;
        checkReportContent(content);
        const ReportDocument document(content, ReportPaper::A4);
        benchmark::DoNotOptimize(document.pdf().size());
        pages = document.pageCount();
    }
    bench::setGoalShare(state, std::chrono::steady_clock::now() - start, kGoalSeconds,
                        "percent_of_1s");
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportOf64Units)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ktl
