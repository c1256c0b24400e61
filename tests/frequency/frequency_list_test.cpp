// Reading frequency lists as people exchange them, and the summary line of a check.
#include "frequency_list.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace ktl;

namespace {

// One input text with everything the parser must return for it.
struct ListCase {
    // Becomes part of the test's name, so it must be unique among the cases and use only letters,
    // digits and underscores.
    const char *name;
    const char *text;
    std::vector<ListedFrequency> frequencies;
    std::vector<std::string> problems;
};

// Needs no state of its own. The parameterized tests run as Cases/FrequencyListFormat, apart from
// the plain TEST below that shares the name.
class FrequencyListFormat : public ::testing::TestWithParam<ListCase> {};

} // namespace

TEST_P(FrequencyListFormat, IsRead)
{
    const FrequencyList list = parseFrequencyList(GetParam().text);
    // Both lists are compared whole and in order, so a case without problems also asserts that
    // none is reported.
    EXPECT_EQ(list.frequencies, GetParam().frequencies);
    EXPECT_EQ(list.problems, GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrequencyListFormat,
    ::testing::Values(
        ListCase{"bare", "470.125\n486\n", {{470125, "", 1}, {486000, "", 2}}, {}},
        ListCase{"decimal_comma", "470,125\r\n486,1\r\n", {{470125, "", 1}, {486100, "", 2}}, {}},
        ListCase{"semicolons",
                 "Stage Left ch 1;470,125\nStage Left ch 2 ; 486,000\n",
                 {{470125, "Stage Left ch 1", 1}, {486000, "Stage Left ch 2", 2}},
                 {}},
        ListCase{"csv_with_header",
                 "Channel,Frequency (MHz)\nIEM 1,470.125\nIEM 2,486\n",
                 {{470125, "IEM 1", 2}, {486000, "IEM 2", 3}},
                 {}},
        ListCase{"csv_label_and_decimal_comma", "Drums,470,125\n", {{470125, "Drums", 1}}, {}},
        ListCase{"tabs_and_unit", "Vox\t486.250 MHz\n", {{486250, "Vox", 1}}, {}},
        ListCase{"comments_and_blanks",
                 "# coordination for Friday\n\n  470.125  # spare\n#486\n",
                 {{470125, "", 3}},
                 {}},
        ListCase{"byte_order_mark",
                 "\xEF\xBB\xBF"
                 "470.125\n",
                 {{470125, "", 1}},
                 {}},
        ListCase{"only_the_first_line_is_a_header",
                 "Frequencies\nStage\n470.125\n",
                 {{470125, "", 3}},
                 {"line 2: no frequency in \"Stage\""}},
        // A first line with a digit in it could be a frequency written in a way not read: it is
        // named, never skipped as a header.
        ListCase{
            "a_number_inside_a_text_is_no_frequency",
            "Channel 5\nChannel 6\n",
            {},
            {"line 1: no frequency in \"Channel 5\"", "line 2: no frequency in \"Channel 6\""}},
        ListCase{"a_label_and_a_space_before_the_frequency",
                 "Vox 476.000\nBass 476.100 MHz\nKeys;476.200\n",
                 {{476200, "Keys", 3}},
                 {"line 1: \"Vox 476.000\" has no \",\", \";\" or tab between the label and the "
                  "frequency",
                  "line 2: \"Bass 476.100 MHz\" has no \",\", \";\" or tab between the label and "
                  "the frequency"}},
        ListCase{"a_header_with_a_byte_order_mark",
                 "\xEF\xBB\xBF"
                 "Channel;Frequency\nVox;476,000\n",
                 {{476000, "Vox", 2}},
                 {}},
        // A decimal comma takes at most three decimals; "470,1250" might also be a label "470"
        // before 1250 MHz, and neither is guessed.
        ListCase{
            "a_comma_before_four_digits_is_ambiguous",
            "470,1250\nVox,470,1250\n1,470.125\nIEM 2,1250\n",
            {{470125, "1", 3}, {1250000, "IEM 2", 4}},
            {"line 1: 470,1250 is ambiguous: a decimal comma with more than three decimals, or "
             "the label \"470\" before 1250 (write 470;1250 for that)",
             "line 2: 470,1250 is ambiguous: a decimal comma with more than three decimals, or "
             "the label \"470\" before 1250 (write 470;1250 for that)"}},
        ListCase{"too_many_decimals",
                 "470.1255\n",
                 {},
                 {"line 1: 470.1255 is not a frequency in MHz with at most three decimals"}},
        // Lines end in LF, CR LF or CR alone, mixed or not; each counts once.
        ListCase{"cr_only",
                 "Label;MHz\rIEM 1;470,125\rIEM 2;486\r",
                 {{470125, "IEM 1", 2}, {486000, "IEM 2", 3}},
                 {}},
        ListCase{"mixed_line_ends",
                 "470.125\r\n\r\n486\r490\n500",
                 {{470125, "", 1}, {486000, "", 3}, {490000, "", 4}, {500000, "", 5}},
                 {}},
        // A number that only makes sense as kHz is refused; "kHz" says it is one.
        ListCase{"looks_like_khz",
                 "IEM 1;470125\nIEM 2;486,000\n",
                 {{486000, "IEM 2", 2}},
                 {"line 1: 470125 looks like kHz: write 470.125"}},
        ListCase{"khz_when_said",
                 "IEM 1;470125 kHz\nIEM 2\t486000kHz\n",
                 {{470125, "IEM 1", 1}, {486000, "IEM 2", 2}},
                 {}},
        ListCase{"outside_the_range",
                 "IEM 1;0,5\nIEM 2;20000 MHz\n",
                 {},
                 {"line 1: 0,5 is outside 1\u201310,000 MHz",
                  "line 2: 20000 MHz is outside 1\u201310,000 MHz"}}),
    [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

TEST(FrequencyListFormat, ListsTheFirstProblemsAndCountsTheRest)
{
    std::string text = "Header\n";
    for (std::size_t i = 0; i < kMaxListedProblems + 5; ++i)
        text += "nothing here\n";
    const FrequencyList list = parseFrequencyList(text);
    EXPECT_EQ(list.problems.size(), kMaxListedProblems);
    EXPECT_EQ(list.problems.front(), "line 2: no frequency in \"nothing here\"");
    // The overflow is counted rather than dropped, so listed and unlisted problems together give
    // the number of bad lines.
    EXPECT_EQ(list.unlistedProblems, 5u);
}

// Covers the singular and plural of both forms. The total appears only when nothing conflicts, and
// 0 channels has wording of its own instead of "among 0 channels".
TEST(FrequencyCheckSummary, SaysHowManyChannelsAreInConflict)
{
    EXPECT_EQ(frequencyCheckSummary(12, 0), "Frequency check: no conflicts among 12 channels");
    EXPECT_EQ(frequencyCheckSummary(1, 0), "Frequency check: no conflicts among 1 channel");
    EXPECT_EQ(frequencyCheckSummary(0, 0), "Frequency check: no enabled channels");
    EXPECT_EQ(frequencyCheckSummary(12, 3), "Frequency check: 3 channels in conflict");
    EXPECT_EQ(frequencyCheckSummary(12, 1), "Frequency check: 1 channel in conflict");
    // Three decimals are kept even when they are zeros, as in 95.500.
    EXPECT_EQ(mhzText(470125), "470.125");
    EXPECT_EQ(mhzText(95500), "95.500");
    // The sign is the minus character U+2212, not a hyphen, and the part below 1 MHz is padded: 5
    // kHz is 0.005.
    EXPECT_EQ(mhzText(-5), "\u22120.005");
    // The smallest 64-bit value has no positive counterpart, so plainly negating it to print the
    // digits would overflow.
    EXPECT_EQ(mhzText(INT64_MIN), "\u22129223372036854775.808");
}
