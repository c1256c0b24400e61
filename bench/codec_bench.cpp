// Cost of encoding and decoding the largest reply the application handles often (listUnits, which
// follows every event), measured against copying the same bytes with memcpy in the same run.
#include "codec.h"
#include "wire_test_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace ktl {
namespace {

constexpr int kUnitCount = 32;
constexpr int kChannelCount = 10;

// The tests' sample settings, named and numbered per unit.
UnitSettings benchSettings(int unit)
{
    UnitSettings s = test::sampleSettings(kChannelCount);
    s.name = "Stage unit " + std::to_string(unit);
    s.serial = 100000u + static_cast<std::uint32_t>(unit);
    return s;
}

const std::vector<UnitInfo> &benchUnits()
{
    static const std::vector<UnitInfo> units = [] {
        std::vector<UnitInfo> list;
        for (int u = 0; u < kUnitCount; ++u)
            list.push_back(UnitInfo{"KTL-" + std::to_string(1000 + u),
                                    "COM" + std::to_string(3 + u), "2.4." + std::to_string(u),
                                    benchSettings(u), "usb 1-" + std::to_string(u)});
        return list;
    }();
    return units;
}

const std::vector<std::uint8_t> &benchReply()
{
    static const std::vector<std::uint8_t> bytes = [] {
        WireWriter w(heapAllocator());
        encodeSuccessReply(w, benchUnits());
        std::vector<std::uint8_t> copy(w.data(), w.data() + w.used());
        std::free(w.data());
        return copy;
    }();
    return bytes;
}

void setBytes(benchmark::State &state)
{
    const auto size = static_cast<std::int64_t>(benchReply().size());
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["reply_bytes"] = static_cast<double>(size);
}

void BM_CopyListUnitsReply(benchmark::State &state)
{
    const std::vector<std::uint8_t> &source = benchReply();
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}
BENCHMARK(BM_CopyListUnitsReply);

void BM_EncodeListUnitsReply(benchmark::State &state)
{
    const std::vector<UnitInfo> &units = benchUnits();
    for (auto _ : state) {
        // Starts from the 8-byte request buffer and grows as the device library's buffers do.
        WireWriter w(heapAllocator());
        encodeSuccessReply(w, units);
        benchmark::DoNotOptimize(w.data());
        std::free(w.data());
    }
    setBytes(state);
}
BENCHMARK(BM_EncodeListUnitsReply);

void BM_DecodeListUnitsReply(benchmark::State &state)
{
    const std::vector<std::uint8_t> &bytes = benchReply();
    for (auto _ : state) {
        std::vector<UnitInfo> units =
            decodeCallReply<std::vector<UnitInfo>>(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(units.data());
    }
    setBytes(state);
}
BENCHMARK(BM_DecodeListUnitsReply);

// Shows every run as usual and keeps each benchmark's best time per iteration for the ratios
// (the best of several repetitions is the least disturbed by other load on the machine).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour codes only on a terminal, so that logs of the smoke test stay readable.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            const double ns = run.real_accumulated_time / static_cast<double>(run.iterations) * 1e9;
            const auto [it, inserted] = m_nanoseconds.emplace(run.benchmark_name(), ns);
            if (!inserted && ns < it->second)
                it->second = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        const auto copy = m_nanoseconds.find("BM_CopyListUnitsReply");
        if (copy == m_nanoseconds.end() || copy->second <= 0)
            return;
        for (const char *name : {"BM_EncodeListUnitsReply", "BM_DecodeListUnitsReply"}) {
            const auto it = m_nanoseconds.find(name);
            if (it != m_nanoseconds.end())
                std::printf("%s / memcpy of the same %zu bytes: %.1fx\n", name, benchReply().size(),
                            it->second / copy->second);
        }
    }

private:
    std::map<std::string, double> m_nanoseconds;
};

} // namespace
} // namespace ktl

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ktl::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
