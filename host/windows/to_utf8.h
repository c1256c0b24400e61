// UTF-16 to UTF-8 conversion for the texts the host hands to the engine. Plain C++, so that it is
// the same code on Windows and in the native unit tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ktl {

// Longest argument, in UTF-16 code units, that is converted; the rest is dropped. It is the
// longest command line Windows accepts.
inline constexpr std::size_t kMaxConvertedUnits = 32767;

// Converts at most the first kMaxConvertedUnits code units. An unpaired surrogate inside them
// makes the whole text invalid, and an invalid or empty text gives an empty string.
std::string toUtf8(std::u16string_view text);

} // namespace ktl
