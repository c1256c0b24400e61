/*
 * Checks the host's functions for text conversion, command lines, window placement and the title
 * bar theme, mostly with tables of inputs and expected results. No window is opened and the tests
 * share no state, so they can run in any order. Conversion and splitting are tested alone first
 * and then together through commandLineArguments(), which leaves out the program and gives the
 * other arguments in UTF-8.
 */
#include "command_line.h"
#include "title_bar_theme.h"
#include "to_utf8.h"
#include "window_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ktl {
namespace {

using Args = std::vector<std::u16string>;

TEST(ToUtf8, ConvertsEveryPlaneAndRefusesUnpairedSurrogates)
{
    struct Case {
        std::u16string in;
        std::string out;
    };
    // The fifth row sits on the borders of the encoded lengths: U+07FF is the last to take two
    // bytes, U+0800 the first to take three and U+FFFF the last. A single unpaired surrogate
    // empties the whole result, not just its own place, so the result alone does not tell invalid
    // text from empty text.
    const std::vector<Case> cases = {
        {u"", ""},
        {u"--flag", "--flag"},
        {u"na\u00efve \u2603", "na\xc3\xaf"
                               "ve \xe2\x98\x83"},
        {u"\U0001F3A7", "\xf0\x9f\x8e\xa7"},
        {u"\u07ff\u0800\uffff", "\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"},
        {std::u16string(1, u'\xD800'), ""},
        {u"a" + std::u16string(1, u'\xDC00') + u"b", ""},
        {std::u16string(1, u'\xD83C') + u"x", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toUtf8(c.in), c.out) << testing::PrintToString(c.out);
}

TEST(ToUtf8, ConvertsAtMostTheFirst32767Units)
{
    EXPECT_EQ(toUtf8(std::u16string(40000, u'a')), std::string(kMaxConvertedUnits, 'a'));
    // A pair that the limit cuts in two leaves an unpaired high surrogate: the text is invalid.
    std::u16string cut(kMaxConvertedUnits - 1, u'a');
    // The high surrogate is the last unit within the limit and its low half lies just beyond it.
    cut += u"\U0001F3A7";
    EXPECT_EQ(toUtf8(cut), "");
    // The same pair one unit earlier fits, and what follows the limit does not matter.
    std::u16string fits(kMaxConvertedUnits - 2, u'a');
    fits += u"\U0001F3A7";
    // This unpaired surrogate would make the text invalid if it were read, so the result proves
    // that reading stops at the limit.
    fits += std::u16string(1, u'\xDC00');
    EXPECT_EQ(toUtf8(fits), std::string(kMaxConvertedUnits - 2, 'a') + "\xf0\x9f\x8e\xa7");
}

TEST(SplitCommandLine, FollowsTheSystemRules)
{
    struct Case {
        std::u16string line;
        Args args;
    };
    // After the program's path, backslashes count as escapes only before a quote: two give one
    // backslash and leave the quote its meaning, three give one backslash and a literal quote.
    // Inside quotes a doubled quote gives a literal one and ends the quoting. So in "a""b" c the
    // quote after b opens a new quoted part, and the space before c belongs to the argument.
    const std::vector<Case> cases = {
        {u"", {}},
        {u"MorvelKTL.exe", {u"MorvelKTL.exe"}},
        {u"\"C:\\Program Files\\Morvel\\MorvelKTL.exe\" a",
         {u"C:\\Program Files\\Morvel\\MorvelKTL.exe", u"a"}},
        // The program's path knows no escapes, and a quote in it ends it.
        {u"C:\\a\\\"b c", {u"C:\\a\\\"b", u"c"}},
        {u"\"C:\\a b\"c d", {u"C:\\a b", u"c", u"d"}},
        {u"p  a\tb  ", {u"p", u"a", u"b"}},
        {u"p \"two words\" \"\"", {u"p", u"two words", u""}},
        {u"p a\"b c\"d", {u"p", u"ab cd"}},
        {u"p a\\\\b \\\\\\", {u"p", u"a\\\\b", u"\\\\\\"}},
        {u"p a\\\"b", {u"p", u"a\"b"}},
        {u"p a\\\\\"b c\"", {u"p", u"a\\b c"}},
        {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},
        {u"p \"a\"\"b\" c", {u"p", u"a\"b c"}},
        {u"p \"\"\"a\"\"\" b", {u"p", u"\"a\"", u"b"}},
        {u"p \"unclosed arg", {u"p", u"unclosed arg"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.args) << testing::PrintToString(toUtf8(c.line));
}

TEST(CommandLineArguments, DropsTheProgramAndConvertsEachArgument)
{
    EXPECT_EQ(commandLineArguments(u""), std::vector<std::string>{});
    EXPECT_EQ(commandLineArguments(u"MorvelKTL.exe"), std::vector<std::string>{});
    // The unpaired surrogate is an argument of its own. It becomes an empty string and is not left
    // out, so "last" keeps its position.
    const std::u16string line = u"\"C:\\x y\\MorvelKTL.exe\" --flag \"two words\" na\u00efve " +
                                std::u16string(1, u'\xD800') + u" last";
    EXPECT_EQ(commandLineArguments(line), (std::vector<std::string>{"--flag", "two words",
                                                                    "na\xc3\xaf"
                                                                    "ve",
                                                                    "", "last"}));
}

TEST(ScaledWindowRect, ScalesAndCutsTowardsZero)
{
    struct Case {
        std::uint32_t dpi;
        WindowRect rect;
    };
    // Each number is multiplied by dpi / 96 and its fraction dropped. At 120 dpi, 10 gives 12.5
    // and so 12, while 1100 gives exactly 1375. At 104 dpi, 900 gives exactly 975, which must not
    // come out as 974.
    const std::vector<Case> cases = {
        {96, {10, 10, 1100, 900}},
        {120, {12, 12, 1375, 1125}},
        {144, {15, 15, 1650, 1350}},
        {168, {17, 17, 1925, 1575}},
        {192, {20, 20, 2200, 1800}},
        {72, {7, 7, 825, 675}},
        // Exact products that a floating-point scale misses by a hair.
        {104, {10, 10, 1191, 975}},
        {208, {21, 21, 2383, 1950}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scaledWindowRect({10, 10}, {1100, 900}, c.dpi), c.rect) << c.dpi;
    // Negative origins (a monitor left of the primary one) are cut towards zero too.
    EXPECT_EQ(scaledWindowRect({-10, -3}, {1, 3}, 120), (WindowRect{-12, -3, 1, 3}));
}

TEST(FittedWindowRect, KeepsAWindowThatFitsAndMovesAndShrinksOneThatDoesNot)
{
    struct Case {
        const char *name;
        WindowRect window;
        WindowRect workArea;
        WindowRect fitted;
    };
    const WindowRect fullHd{0, 0, 1920, 1040}; // 1920 x 1080 with a taskbar at the bottom
    // Rectangles are x, y, width and height. A side longer than the work area is cut to it, and
    // the window is then moved only as far as needed. From x 900 a width of 1100 would end at
    // 2000, so x becomes 1920 - 1100 = 820. In "too tall only" the x of 10 stays, because 1110 is
    // still within 1280.
    const std::vector<Case> cases = {
        {"fits", {10, 10, 1100, 900}, fullHd, {10, 10, 1100, 900}},
        {"exactly the area", {0, 0, 1920, 1040}, fullHd, {0, 0, 1920, 1040}},
        // 1366 x 768 at 125 % and at 150 %, the taskbar taking 40 (48 at 150 %) pixels.
        {"too tall at 125 %", {12, 12, 1375, 1125}, {0, 0, 1366, 728}, {0, 0, 1366, 728}},
        {"too tall at 150 %", {15, 15, 1650, 1350}, {0, 0, 1366, 720}, {0, 0, 1366, 720}},
        {"too tall only", {10, 10, 1100, 900}, {0, 0, 1280, 680}, {10, 0, 1100, 680}},
        {"reaches past the right edge", {900, 10, 1100, 900}, fullHd, {820, 10, 1100, 900}},
        {"a taskbar at the top or left",
         {10, 10, 1100, 900},
         {60, 40, 1860, 1040},
         {60, 40, 1100, 900}},
        {"a monitor left of the primary one",
         {-1910, 10, 1100, 900},
         {-1920, 0, 1920, 1040},
         {-1910, 10, 1100, 900}},
        {"larger than a monitor left of the primary one",
         {-1910, 10, 2200, 1800},
         {-1920, 0, 1920, 1040},
         {-1920, 0, 1920, 1040}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fittedWindowRect(c.window, c.workArea), c.fitted) << c.name;
}

TEST(TitleBarTheme, DarkOnlyForZeroAndNothingWithoutAValue)
{
    EXPECT_EQ(darkTitleBarFor(0u), std::optional<bool>(true));
    EXPECT_EQ(darkTitleBarFor(1u), std::optional<bool>(false));
    EXPECT_EQ(darkTitleBarFor(2u), std::optional<bool>(false));
    // A missing value is not the same as light: it gives no answer, so the title bar can be left
    // as it is.
    EXPECT_EQ(darkTitleBarFor(std::nullopt), std::nullopt);
}

} // namespace
} // namespace ktl
