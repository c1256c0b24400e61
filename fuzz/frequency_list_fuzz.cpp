// Feeds arbitrary bytes to the frequency-list reader. Whatever it reads must be a frequency the
// tool can use (1 to 10,000 MHz) that reads back from its own text, on a line of the input, in
// order; problems are kept to their limit.
#include "frequency_list.h"
#include "typed_frequency.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "frequency list: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ktl;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const FrequencyList list = parseFrequencyList(text);
    // Each of CR LF, LF and CR ends a line, so no line number is past one more than their count.
    const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                               std::count(text.begin(), text.end(), '\r'));
    std::size_t previousLine = 0;
    for (const ListedFrequency &f : list.frequencies) {
        if (f.kHz < kLowestTypedKhz || f.kHz > kHighestTypedKhz)
            fault("a frequency outside 1-10,000 MHz was read");
        if (readTypedFrequency(mhzText(f.kHz)).kHz != f.kHz)
            fault("a frequency read does not read back from its text");
        if (f.line <= previousLine || f.line > ends + 1)
            fault("a line number out of order or past the text");
        previousLine = f.line;
    }
    if (list.problems.size() > kMaxListedProblems)
        fault("more problems listed than the limit");
    if (list.unlistedProblems > 0 && list.problems.size() != kMaxListedProblems)
        fault("problems left unlisted below the limit");
    return 0;
}
