// Feeds arbitrary bytes to the scanner-file reader. Every reading must be a frequency of 1 to
// 10,000 MHz at a finite level from −200 to 100 dBm, on a line of the input, in order; the ranges
// the strong readings keep clear are sorted, apart and hold every strong reading.
#include "scan_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "scan file: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ktl;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const ScanFile scan = parseScanFile(text);
    std::size_t previousLine = 0;
    for (const ScanReading &r : scan.readings) {
        if (r.kHz < 1'000 || r.kHz > 10'000'000)
            fault("a frequency outside 1-10,000 MHz was read");
        if (!std::isfinite(r.dBm) || r.dBm < -200 || r.dBm > 100)
            fault("a level that is not finite or out of range was read");
        if (r.line <= previousLine)
            fault("line numbers out of order");
        previousLine = r.line;
    }
    if (scan.problems.size() > kMaxListedScanProblems)
        fault("more problems listed than the limit");
    const std::vector<FrequencyRange> kept =
        scanExclusions(scan.readings, kDefaultScanThresholdDbm, 350);
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i].lowKhz > kept[i].highKhz ||
            (i > 0 && std::uint64_t{kept[i - 1].highKhz} + 1 >= kept[i].lowKhz))
            fault("ranges kept clear are not sorted and apart");
    for (const ScanReading &r : scan.readings)
        if (r.dBm > kDefaultScanThresholdDbm && !rangeHolding(kept, r.kHz))
            fault("a strong reading is not kept clear");
    return 0;
}
