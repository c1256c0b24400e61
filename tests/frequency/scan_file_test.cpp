// Scanner files as scanners and their programs write them, and the ranges their strong readings
// keep clear.
#include "scan_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ktl {
namespace {

// Feeds scanner text to parseScanFile and hand-made readings to scanExclusions, comparing the
// results with fixed expectations. Each Case pairs a text with the readings and problem messages
// it must give, both in line order. A line that cannot be read adds a problem and parsing goes on,
// so one text can give both. The later tests cover the cap on listed problems, the ranges kept
// clear and the text form of a level.
struct Reading {
    std::uint32_t kHz;
    double dBm;
};

struct Case {
    const char *name;
    std::string text;
    std::vector<Reading> readings;
    std::vector<std::string> problems;
};

TEST(ScanFile, readsTheCommonFormats)
{
    // A comma is a decimal comma when semicolons separate the fields. Without them "476,050" could
    // be 476.05 MHz or 476 MHz with a level of 50, so it is refused, while the sign in "476,-40"
    // or the point in "476.050,40" settles the matter. Only a leading line without digits passes
    // silently as a header; "Stage;-80" further down is a problem.
    const std::vector<Case> cases = {
        {"semicolons with decimal commas and a header",
         "Frequency [MHz];Level [dBm]\r\n470,125;-85,5\r\n470,150;-60\r\n",
         {{470'125, -85.5}, {470'150, -60.0}},
         {}},
        {"commas with decimal points",
         "MHz,dBm\n470.125,-85.5\n608.000000,-101.25\n",
         {{470'125, -85.5}, {608'000, -101.25}},
         {}},
        {"tabs, units and a comment",
         "# scan of the hall\n470.125 MHz\t-85 dBm\n471\t-90\n",
         {{470'125, -85.0}, {471'000, -90.0}},
         {}},
        {"spaces, CR alone, more columns",
         "470.1 -70 extra\r471.2   -75\r",
         {{470'100, -70.0}, {471'200, -75.0}},
         {}},
        {"a fine step rounds to whole kHz", "470.12549;-80\n", {{470'125, -80.0}}, {}},
        {"units after a space",
         "476.000 MHz -40 dBm\n477 mhz  -41.5\n",
         {{476'000, -40.0}, {477'000, -41.5}},
         {}},
        {"a byte order mark before the first reading",
         "\xEF\xBB\xBF"
         "476.000;-40\n",
         {{476'000, -40.0}},
         {}},
        {"a byte order mark before the header",
         "\xEF\xBB\xBF"
         "MHz;dBm\n476;-40\n",
         {{476'000, -40.0}},
         {}},
        // Commas as separators and as decimal commas at once cannot be told apart.
        {"decimal commas between comma separators",
         "476,050,-40\n476,050\n476,-40\n476.050,40\n476,+40\n",
         {{476'000, -40.0}, {476'050, 40.0}, {476'000, 40.0}},
         {"line 1: \"476,050,-40\" is ambiguous: its commas separate the fields and may also be "
          "decimal commas; write decimals with a point, or separate the fields with \";\"",
          "line 2: \"476,050\" is ambiguous: its commas separate the fields and may also be "
          "decimal commas; write decimals with a point, or separate the fields with \";\""}},
        {"a first line with a digit is no header",
         "Scan 2024\nf476.000;-40\n476;-50\n",
         {{476'000, -50.0}},
         {"line 1: no frequency in \"Scan 2024\"", "line 2: no frequency in \"f476.000;-40\""}},
        {"lines without a level or a frequency are named",
         "MHz;dBm\n470,125\n471;loud\nStage;-80\n20000;-80\n472;-70\n",
         {{472'000, -70.0}},
         {"line 2: \"470,125\" is ambiguous: its commas separate the fields and may also be "
          "decimal commas; write decimals with a point, or separate the fields with \";\"",
          "line 3: no level in dBm after the frequency in \"471;loud\"",
          "line 4: no frequency in \"Stage;-80\"", "line 5: \"20000\" is not a frequency in MHz"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScanFile scan = parseScanFile(c.text);
        // Must stop the test on a mismatch, as the loop below indexes both lists with the same i.
        ASSERT_EQ(scan.readings.size(), c.readings.size());
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            EXPECT_EQ(scan.readings[i].kHz, c.readings[i].kHz);
            EXPECT_DOUBLE_EQ(scan.readings[i].dBm, c.readings[i].dBm);
        }
        EXPECT_EQ(scan.problems, c.problems);
    }
}

TEST(ScanFile, listsTheFirstProblemsAndCountsTheRest)
{
    // The header adds no problem, so listed and unlisted ones together must come to the 25 bad
    // lines.
    std::string text = "MHz;dBm\n";
    for (int i = 0; i < 25; ++i)
        text += "x;y\n";
    const ScanFile scan = parseScanFile(text);
    EXPECT_EQ(scan.problems.size(), kMaxListedScanProblems);
    EXPECT_EQ(scan.unlistedProblems, 25 - kMaxListedScanProblems);
}

// A reading above the threshold keeps every frequency closer than the spacing clear; one exactly
// at the threshold or below keeps nothing clear.
TEST(ScanFile, strongReadingsKeepTheSpacingClear)
{
    const std::vector<ScanReading> readings = {
        {500'000, -60, 1}, {500'100, -70, 2}, {510'000, -80, 3}, {520'000, -95, 4}};
    // A spacing of 350 clears 349 kHz to each side, as a carrier exactly 350 away is far enough.
    // The first two readings give 499651 to 500349 and 499751 to 500449, which overlap and merge
    // into one range.
    EXPECT_EQ(scanExclusions(readings, kDefaultScanThresholdDbm, 350),
              (std::vector<FrequencyRange>{{499'651, 500'449}}));
    // All four readings exceed −100, but the first two still merge, leaving three ranges.
    EXPECT_EQ(scanExclusions(readings, -100, 350).size(), 3u);
    // The text has one decimal even for a whole level, and a true minus sign instead of the ASCII
    // hyphen.
    EXPECT_EQ(dbmText(-80), "−80.0");
    EXPECT_EQ(dbmText(-72.24), "−72.2");
}

} // namespace
} // namespace ktl
