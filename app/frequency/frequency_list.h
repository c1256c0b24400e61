// A list of frequencies as people exchange them, a text or CSV file: one frequency a line, in MHz
// with a decimal point or comma (or in kHz with "kHz" after it), optionally after a label and a
// ",", ";" or tab; "#" starts a comment; a first line without any digit is a header and
// skipped. Lines end with LF, CR LF or CR alone; a byte order mark at the start is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ktl {

struct ListedFrequency {
    std::uint32_t kHz = 0;
    std::string label;    // empty when the line has none
    std::size_t line = 0; // 1-based

    bool operator==(const ListedFrequency &) const = default;
};

struct FrequencyList {
    std::vector<ListedFrequency> frequencies;
    // Lines that hold no usable frequency: "line 4: no frequency in "Stage"", the first
    // kMaxListedProblems of them; unlistedProblems counts the others.
    std::vector<std::string> problems;
    std::size_t unlistedProblems = 0;
};

inline constexpr std::size_t kMaxListedProblems = 20;
// A frequency list is far smaller than this; a larger file is refused unread.
inline constexpr std::size_t kMaxFrequencyListBytes = 1024 * 1024;

// A comma between a number that starts a field and one to three digits at the end of a line is a
// decimal comma ("470,125" and "Vox;470,125" are 470.125 MHz); any other comma ("IEM 2,486"), a
// ";" or a tab ends the label. Lines that could be read two ways or are written otherwise are
// problems of their line, never guessed at: a comma between such a number and more than three
// digits ("470,1250"), a frequency after a label and a space ("Vox 476.000"). The frequency
// itself is read by readTypedFrequency: a number outside 1–10,000 MHz ("470125") or with more
// than three decimals is a problem of its line.
FrequencyList parseFrequencyList(std::string_view text);

// The window's and the command line's summary of a check: "Frequency check: no conflicts among
// 12 channels", "Frequency check: 3 channels in conflict", "Frequency check: no enabled
// channels".
std::string frequencyCheckSummary(std::size_t channels, std::size_t channelsInConflict);

// "470.125"; a negative product reads "−1.500" (with a minus sign).
std::string mhzText(std::int64_t kHz);

} // namespace ktl
