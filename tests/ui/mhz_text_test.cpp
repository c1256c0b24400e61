/*
 * Pins down how frequencies move between the kHz integers the code holds and the MHz text a person
 * types. One table checks number to text and another text to number, where nullopt stands for
 * refused input. The last tests check the message shown for typed text against a lower and upper
 * bound in kHz, with nullopt meaning no complaint. The tests share no state, so their order does
 * not matter.
 */
#include "mhz_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace ktl {
namespace {

TEST(MhzTextTest, FormatsKhzAsMhzWithThreeDecimals)
{
    // 5 needs zeros padded on the left of the fraction, and 95500 must keep those on the right.
    // The largest value, 4294967295, splits into 4294967 and 295 and would turn negative in a
    // signed 32-bit step.
    const std::pair<std::uint32_t, const char *> cases[] = {
        {216025, "216.025"},
        {95500, "95.500"},
        {216000, "216.000"},
        {5, "0.005"},
        {0, "0.000"},
        {999999, "999.999"},
        {std::numeric_limits<std::uint32_t>::max(), "4294967.295"},
    };
    for (const auto &[kHz, text] : cases)
        EXPECT_EQ(formatMhz(kHz), QString::fromLatin1(text)) << kHz;
}

TEST(MhzTextTest, ReadsMhzAsEveryTypedFrequencyIsRead)
{
    // A short fraction fills up from the right: "216.02" is 216020, not 216002. Reading does not
    // undo formatting for every value, since 5 formats as "0.005", which is refused here.
    const std::pair<const char *, std::optional<std::uint32_t>> cases[] = {
        {"216", 216000},
        {"216.", 216000},
        {"216.0", 216000},
        {"216.02", 216020},
        {"216.025", 216025},
        {"216,025", 216025},
        {"95.5", 95500},
        {"999.999", 999999},
        {"2160", 2160000},
        {"1000.5", 1000500},
        {" 216", 216000},
        {"216 ", 216000},
        {"0", std::nullopt},
        {"0.005", std::nullopt},
        {"216025", std::nullopt},
        {".5", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"216.0250", std::nullopt},
        {"216..0", std::nullopt},
        {"21a", std::nullopt},
        {"+216", std::nullopt},
        {"-216", std::nullopt},
    };
    // The quotes make an empty or space-padded input visible in a failure message.
    for (const auto &[text, kHz] : cases)
        EXPECT_EQ(parseMhz(QString::fromLatin1(text)), kHz) << '"' << text << '"';
}

TEST(MhzTextTest, OnlyAsciiDigitsAreDigits)
{
    // Arabic-Indic and full-width digits look like numbers but are not what the unit takes.
    EXPECT_EQ(parseMhz(QStringLiteral("\u0662\u0661\u0666")), std::nullopt);
    // The odd digit follows a plain "216.", so the fraction is checked too.
    EXPECT_EQ(parseMhz(QStringLiteral("216.\uFF10")), std::nullopt);
}

TEST(MhzTextTest, FrequencyErrorGivesTheFirstProblem)
{
    // Both bounds are inclusive: "216" and "220" pass, while 5 kHz outside either one fails.
    const std::uint32_t lower = 216000;
    const std::uint32_t upper = 220000;
    // 216.021 is within range, but 216021 is not a multiple of 5.
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"216.02", std::nullopt},
        {"216", std::nullopt},
        {"216.0", std::nullopt},
        {"220", std::nullopt},
        {"216.021", QStringLiteral("The last digit must be 0 or 5")},
        {"215.995", QStringLiteral("Must be between 216.000 and 220.000")},
        {"220.005", QStringLiteral("Must be between 216.000 and 220.000")},
        // Out of range beats off the grid.
        {"215.001", QStringLiteral("Must be between 216.000 and 220.000")},
        {"1000", QStringLiteral("Must be between 216.000 and 220.000")},
        {"0.5", QStringLiteral("Must be between 216.000 and 220.000")},
        {"216,02", std::nullopt},
        // A number in kHz by mistake says how to write it.
        {"216025", QStringLiteral("Looks like kHz: write 216.025")},
        {"216.0255", QStringLiteral("Enter MHz, e.g. 216.025")},
        {"", QStringLiteral("Enter MHz, e.g. 216.025")},
        {".", QStringLiteral("Enter MHz, e.g. 216.025")},
    };
    for (const auto &[text, message] : cases)
        EXPECT_EQ(frequencyError(QString::fromLatin1(text), lower, upper), message)
            << '"' << text << '"';
}

TEST(MhzTextTest, RangeMessageShowsBothBoundsWithThreeDecimals)
{
    // 100 MHz is 100000 kHz, above the upper bound. Bounds unlike those in the table above show
    // that the message is built from the arguments.
    EXPECT_EQ(frequencyError(QStringLiteral("100"), 95500, 99000),
              QStringLiteral("Must be between 95.500 and 99.000"));
}

} // namespace
} // namespace ktl
