// A typed frequency is read the same way in the window, in frequency lists and on the command
// line: MHz unless "kHz" says otherwise, and never a number that only makes sense as kHz.
#include "typed_frequency.h"

#include <gtest/gtest.h>

namespace ktl {
namespace {

TEST(TypedFrequency, ReadsMhzWithPointOrCommaAndKhzOnlyWhenSaid)
{
    // Both ends of the range are accepted: 1 MHz and 10000 MHz. Decimals after kHz pass only when
    // they are zeros, as in "470125.000 kHz"; the table of rejected texts below has the
    // counterpart "470125.5 kHz".
    const std::pair<const char *, std::uint32_t> cases[] = {
        {"486", 486'000},         {"486.125", 486'125},        {"486,125", 486'125},
        {"486.1", 486'100},       {"486.", 486'000},           {"486.125MHz", 486'125},
        {"486.125 mhz", 486'125}, {" 486.125\t", 486'125},     {"470125 kHz", 470'125},
        {"470125KHZ", 470'125},   {"470125.000 kHz", 470'125}, {"1", 1'000},
        {"10000", 10'000'000},    {"1000 kHz", 1'000},         {"0001.5", 1'500},
    };
    for (const auto &[text, kHz] : cases) {
        const TypedFrequency typed = readTypedFrequency(text);
        // kHz is optional, and an empty one equals no number, so a text that was wrongly rejected
        // fails here and prints its message.
        EXPECT_EQ(typed.kHz, kHz) << '"' << text << "\": " << typed.message;
        EXPECT_EQ(typed.problem, TypedFrequencyProblem::None) << text;
    }
}

TEST(TypedFrequency, SaysWhatIsWrongNamingTheText)
{
    using P = TypedFrequencyProblem;
    // 10001 is just past the upper limit and makes sense as 10.001 MHz, so it gets the kHz hint.
    // Once the unit is written, as in "470125 MHz", the hint would contradict the user and the
    // text is merely out of range. The row of twenty nines exceeds what 64 bits can hold and must
    // still be out of range, not wrap to some valid value.
    const std::tuple<const char *, P, const char *> cases[] = {
        {"470125", P::LooksLikeKhz, "470125 looks like kHz: write 470.125"},
        {"486000", P::LooksLikeKhz, "486000 looks like kHz: write 486.000"},
        {"10001", P::LooksLikeKhz, "10001 looks like kHz: write 10.001"},
        {"470125 MHz", P::OutOfRange, "470125 MHz is outside 1\u201310,000 MHz"},
        {"0", P::OutOfRange, "0 is outside 1\u201310,000 MHz"},
        {"0.999", P::OutOfRange, "0.999 is outside 1\u201310,000 MHz"},
        {"999 kHz", P::OutOfRange, "999 kHz is outside 1\u201310,000 MHz"},
        {"99999999999999999999", P::OutOfRange,
         "99999999999999999999 is outside 1\u201310,000 MHz"},
        {"486.1255", P::TooPrecise,
         "486.1255 is not a frequency in MHz with at most three decimals"},
        {"470125.5 kHz", P::TooPrecise, "470125.5 kHz is not a whole number of kHz"},
        {"", P::NotAFrequency, "\"\" is not a frequency in MHz, e.g. 470.125"},
        {".5", P::NotAFrequency, ".5 is not a frequency in MHz, e.g. 470.125"},
        {"-486", P::NotAFrequency, "-486 is not a frequency in MHz, e.g. 470.125"},
        {"+486", P::NotAFrequency, "+486 is not a frequency in MHz, e.g. 470.125"},
        {"486..1", P::NotAFrequency, "486..1 is not a frequency in MHz, e.g. 470.125"},
        {"486.1.2", P::NotAFrequency, "486.1.2 is not a frequency in MHz, e.g. 470.125"},
        {"4 86", P::NotAFrequency, "4 86 is not a frequency in MHz, e.g. 470.125"},
        {"486 GHz", P::NotAFrequency, "486 GHz is not a frequency in MHz, e.g. 470.125"},
        {"MHz", P::NotAFrequency, "MHz is not a frequency in MHz, e.g. 470.125"},
        // Digits of other scripts look like numbers but are none.
        {"\xd9\xa4\xd9\xa8\xd9\xa6", P::NotAFrequency,
         "\xd9\xa4\xd9\xa8\xd9\xa6 is not a frequency in MHz, e.g. 470.125"},
    };
    for (const auto &[text, problem, message] : cases) {
        const TypedFrequency typed = readTypedFrequency(text);
        // No rejected text may yield a frequency, not even one whose intended value is easy to
        // guess.
        EXPECT_EQ(typed.kHz, std::nullopt) << text;
        EXPECT_EQ(typed.problem, problem) << text;
        EXPECT_EQ(typed.message, message);
    }
    // The guess is handed over separately from kHz, so a caller has to take it on purpose.
    EXPECT_EQ(readTypedFrequency("470125").suggestedKhz, 470'125u);
}

} // namespace
} // namespace ktl
