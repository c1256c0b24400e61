// Texts from units, the library and files, as the command line prints them to a terminal: control
// characters and bytes that are not UTF-8 are written as escapes, everything else as it is.
#include "cli_support.h"
#include "sample_settings.h"
#include "settings_report.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace ktl;
using namespace ktl::test;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(PrintableText, EscapesControlsAndBrokenBytesAndKeepsTheRest)
{
    using namespace std::string_literals;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Stage Left", "Stage Left"},
        {"Bühne → links 舞台 🎤", "Bühne → links 舞台 🎤"},
        {R"(C:\presets\show.json)", R"(C:\presets\show.json)"},
        {"two\nlines", R"(two\nlines)"},
        {"a\r\nb\tc", R"(a\r\nb\tc)"},
        {"\x1B[31mred\x1B[0m", R"(\e[31mred\e[0m)"},
        {"nul\0here"s, R"(nul\x00here)"},
        {"bell\x07 del\x7F", R"(bell\x07 del\x7F)"},
        {"csi\xC2\x9B"
         "2J next\xC2\x85",
         R"(csi\u009B2J next\u0085)"},
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},
        {"lone\x9B", R"(lone\x9B)"},
        {"cut\xE2\x86", R"(cut\xE2\x86)"},
        {"overlong\xC0\x8A", R"(overlong\xC0\x8A)"},
        {"surrogate\xED\xA0\x80", R"(surrogate\xED\xA0\x80)"},
        {"end\xC2", R"(end\xC2)"},
        {"", ""},
    };
    for (const auto &[text, shown] : cases)
        EXPECT_EQ(printableText(text), shown) << shown;
}

// What JSON output holds: only the broken bytes escaped, the same way; the encoder escapes the
// controls itself.
TEST(Utf8Text, EscapesOnlyBrokenBytesAsPrintableTextDoes)
{
    // Newline and escape pass through unchanged here, unlike in printableText, while FC, a cut
    // sequence and an encoded surrogate are still spelled out byte by byte.
    for (const auto &[text, shown] : std::vector<std::pair<std::string, std::string>>{
             {"B\xFChne", R"(B\xFChne)"},
             {"B\xC3\xBChne 舞台", "B\xC3\xBChne 舞台"},
             {"two\nlines\x1B", "two\nlines\x1B"},
             {"cut\xE2\x86", R"(cut\xE2\x86)"},
             {"surrogate\xED\xA0\x80", R"(surrogate\xED\xA0\x80)"},
         })
        EXPECT_EQ(utf8Text(text), shown) << shown;
}

TEST(PrintableText, TheUnitTablesKeepOneUnitOnOneLine)
{
    // Name, uuid and version each carry a control character, so each needs escaping on its way
    // into the table.
    UnitSettings settings = sampleSettings("Show\nFake\x1B[2J");
    UnitInfo unit = unitInfo("KTL-\x1B]0;title\x07", settings);
    unit.version = "1.0\r";
    const std::string table = unitsTable({&unit});
    EXPECT_THAT(table, HasSubstr(R"(KTL-\e]0;title\x07)"));
    EXPECT_THAT(table, HasSubstr(R"(Show\nFake\e[2J)"));
    EXPECT_THAT(table, HasSubstr(R"(1.0\r)"));
    // An unescaped newline in the name would raise this count to three.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2) << table;

    // Searching backwards from position 0 can only match at the start, so this checks that the
    // escaped name fills the first line.
    const std::string shown = settingsTable(unit, false);
    EXPECT_EQ(shown.rfind(R"(Show\nFake\e[2J)"
                          "\n",
                          0),
              0u)
        << shown;
    EXPECT_THAT(changesText(settings.name, {}), HasSubstr(R"(Show\nFake\e[2J: no changes)"));
    for (const std::string &text : {table, shown})
        EXPECT_THAT(text, Not(HasSubstr("\x1B")));
}
