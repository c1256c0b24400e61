/*
 * Builds the texts that commands print, and keeps foreign bytes from breaking them. Both escaping
 * functions walk a string by the same UTF-8 check, which gives the length of a valid sequence or
 * 0, so they agree on which bytes are malformed. One escapes only those bytes, for JSON; the other
 * also escapes control characters, for terminal lines. Nothing here keeps state between calls.
 */
#include "cli_support.h"

#include "frequency_list.h"

#include <QString>

namespace ktl {

// The separator goes in once text holds something, so empty texts at the front leave no trace: "",
// "a" gives "a", while "a", "", "b" gives "a, , b".
std::string joinedTexts(const std::vector<std::string> &texts, const char *separator)
{
    std::string text;
    for (const std::string &t : texts)
        text += (text.empty() ? "" : separator) + t;
    return text;
}

// The unit is written once at the end, even for an empty list.
std::string mhzListText(const std::vector<std::uint32_t> &kHz)
{
    std::vector<std::string> texts;
    for (const std::uint32_t f : kHz)
        texts.push_back(mhzText(f));
    return joinedTexts(texts, ", ") + " MHz";
}

// A newline inside an entry is escaped, so the output has exactly one line for each entry.
std::string printableLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += printableText(line) + "\n";
    return text;
}

std::string secondsText(int ms)
{
    // Whole seconds go without a decimal; others are rounded to one, so 1040 ms reads "1.0 s".
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s"
                          : QString::number(ms / 1000.0, 'f', 1).toStdString() + " s";
}

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are not one
// (a stray continuation byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF).
std::size_t sequenceLength(const std::string &text, std::size_t i)
{
    // char may be signed, and bytes from 0x80 up would then compare as negative.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // These bounds hold for the second byte only; later bytes may be anything from 0x80 to 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to 0 like a stray
    // continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // be a surrogate, as ED A0 80 is U+D800.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Below 0x90 after 0xF0 is overlong; above 0x8F after 0xF4 lies beyond U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of a cut sequence.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

} // namespace

std::string utf8Text(const std::string &text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = sequenceLength(text, i); length > 0) {
            shown.append(text, i, length);
            i += length;
            continue;
        }
        // Only one byte is consumed, then the check starts afresh at the next: E2 82 41 becomes
        // \xE2\x82A, and the valid A is kept.
        const auto byte = static_cast<unsigned char>(text[i++]);
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xF];
    }
    return shown;
}

std::string printableText(const std::string &text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto hex = [](std::string &shown, const char *prefix, unsigned char value) {
        shown += prefix;
        shown += kHex[value >> 4];
        shown += kHex[value & 0xF];
    };
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequenceLength(text, i);
        if (length == 0) {
            // Not UTF-8: shown as the byte it is, so the line stays valid UTF-8 and a lone C1
            // byte never reaches a terminal that would take it as a control.
            hex(shown, "\\x", byte);
            ++i;
            continue;
        }
        if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F, the C1 controls (CSI among them).
            hex(shown, "\\u00", static_cast<unsigned char>(text[i + 1]));
            i += 2;
            continue;
        }
        // Advanced before the switch because its cases continue the outer loop; the append below
        // therefore starts at i - length.
        i += length;
        switch (byte) {
        case '\n':
            shown += "\\n";
            continue;
        case '\r':
            shown += "\\r";
            continue;
        case '\t':
            shown += "\\t";
            continue;
        case 0x1B:
            shown += "\\e";
            continue;
        default:
            break;
        }
        // A multi-byte sequence has a lead of 0xC2 or more, so it matches no case above and is
        // appended whole.
        if (byte < 0x20 || byte == 0x7F)
            hex(shown, "\\x", byte);
        else
            shown.append(text, i - length, length);
    }
    return shown;
}

} // namespace ktl
