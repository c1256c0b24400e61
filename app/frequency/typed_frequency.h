// A frequency as a person types it, in the window's frequency fields, in frequency lists and on
// the command line: MHz with a decimal point or comma and at most three decimals ("486.125",
// "486,125", "486"), optionally followed by "MHz"; with an explicit "kHz" a whole number of kHz
// ("486125 kHz"). Only frequencies from 1 to 10,000 MHz are read, so that a number written in
// kHz by mistake is refused rather than taken for MHz. Standard C++ only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ktl {

inline constexpr std::uint32_t kLowestTypedKhz = 1'000;
inline constexpr std::uint32_t kHighestTypedKhz = 10'000'000;

enum class TypedFrequencyProblem { None, NotAFrequency, TooPrecise, OutOfRange, LooksLikeKhz };

struct TypedFrequency {
    std::optional<std::uint32_t> kHz; // set when the text is a usable frequency
    TypedFrequencyProblem problem = TypedFrequencyProblem::None;
    // What is wrong, naming the text: "470125 looks like kHz: write 470.125".
    std::string message;
    // LooksLikeKhz: the number read as kHz.
    std::uint32_t suggestedKhz = 0;
};

// Blanks around the text are ignored, and between the number and its unit.
TypedFrequency readTypedFrequency(std::string_view text);

// The text without the blanks (spaces, tabs, line ends) around it.
std::string_view trimmedBlanks(std::string_view text);

} // namespace ktl
