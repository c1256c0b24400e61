// Frequencies are whole kHz everywhere; on screen they are MHz with exactly three decimals. These
// functions turn one form into the other and say what is wrong with a typed frequency.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace ktl {

// Usable frequencies lie on this grid.
inline constexpr std::uint32_t kFrequencyGridKhz = 5;

// 216025 → "216.025", 95500 → "95.500".
QString formatMhz(std::uint32_t kHz);

// A frequency as typed anywhere (readTypedFrequency): "216", "216." and "216 MHz" → 216000,
// "216.02" and "216,02" → 216020. Anything else ("216000", ".5", "", "0.5") has no value.
std::optional<std::uint32_t> parseMhz(const QString &text);

// The messages of frequencyError.
inline constexpr char kFrequencyFormatMessage[] = "Enter MHz, e.g. 216.025";
inline constexpr char kFrequencyGridMessage[] = "The last digit must be 0 or 5";
QString frequencyRangeMessage(std::uint32_t lower, std::uint32_t upper);
// "Looks like kHz: write 216.025" for 216025 typed.
QString frequencyKhzMessage(std::uint32_t kHz);

// The message to show under a frequency field, or none when the text is a usable frequency
// from lower to upper (kHz, inclusive) on the 5 kHz grid.
std::optional<QString> frequencyError(const QString &text, std::uint32_t lower,
                                      std::uint32_t upper);

} // namespace ktl
