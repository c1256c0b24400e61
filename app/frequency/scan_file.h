// A scanner's file of frequency and level, as the scanners and their programs export it: one
// reading a line, the frequency in MHz and the level in dBm, separated by ";" or a tab (a decimal
// comma allowed then: "470,125;-85,5"), or by "," or spaces (with a decimal point); a unit after a
// number ("MHz", "dBm", with or without a space) is allowed, a first line without any digit is a
// header, "#" starts a comment, a byte order mark at the start is skipped. Lines end with LF,
// CR LF or CR alone. Strong readings become ranges that new frequencies keep clear of.
#pragma once

#include "frequency_range.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ktl {

struct ScanReading {
    std::uint32_t kHz = 0;
    double dBm = 0;
    std::size_t line = 0; // 1-based

    bool operator==(const ScanReading &) const = default;
};

struct ScanFile {
    std::vector<ScanReading> readings;
    // "line 4: no level after 470.125", the first kMaxListedScanProblems of them;
    // unlistedProblems counts the others.
    std::vector<std::string> problems;
    std::size_t unlistedProblems = 0;
};

inline constexpr std::size_t kMaxListedScanProblems = 20;
// A wide scan at a fine step is a few hundred thousand lines; a larger file is refused unread.
inline constexpr std::size_t kMaxScanFileBytes = 16 * 1024 * 1024;
// Readings above this level are signals to keep clear of, unless the user says otherwise.
inline constexpr double kDefaultScanThresholdDbm = -80.0;

// A line that cannot be read, or could be read two ways ("476,050,-40": commas between the
// fields before a whole number of MHz and a level without sign), is a problem of its line.
ScanFile parseScanFile(std::string_view text);

// The readings above thresholdDbm, each as the range of frequencies closer to it than guardKhz
// (the spacing rule: a frequency exactly guardKhz away is allowed), merged.
std::vector<FrequencyRange> scanExclusions(const std::vector<ScanReading> &readings,
                                           double thresholdDbm, std::uint32_t guardKhz);

// "−80.0" with a minus sign, one decimal.
std::string dbmText(double dBm);

} // namespace ktl
