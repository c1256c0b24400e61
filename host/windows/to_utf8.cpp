/*
 * Walks the UTF-16 units in order, joins surrogate pairs into code points and appends each as one
 * to four bytes. The first unpaired surrogate discards everything converted so far.
 */
#include "to_utf8.h"

namespace ktl {
namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The lead byte marks the length and each later byte carries six bits: 0x20AC becomes E2 82 AC.
void appendCodePoint(std::string &out, char32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

std::string toUtf8(std::u16string_view text)
{
    // A surrogate pair cut in two by the limit counts as unpaired, as it does for the system's
    // own converter when it is given the shortened length.
    const std::u16string_view units = text.substr(0, kMaxConvertedUnits);
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (isHighSurrogate(unit)) {
            // The end test comes first, so that units[i + 1] is never read past the end.
            if (i + 1 == units.size() || !isLowSurrogate(units[i + 1]))
                return {};
            const char16_t low = units[++i];
            // Each half holds ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The increment above has already skipped the low half.
            appendCodePoint(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00));
        } else if (isLowSurrogate(unit)) {
            return {};
        } else {
            appendCodePoint(out, unit);
        }
    }
    return out;
}

} // namespace ktl
