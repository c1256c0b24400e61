#include "cli_support.h"

#include <QString>

namespace ktl {

std::string joinedTexts(const std::vector<std::string> &texts, const char *separator)
{
    std::string text;
    for (const std::string &t : texts)
        text += (text.empty() ? "" : separator) + t;
    return text;
}

std::string secondsText(int ms)
{
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s"
                          : QString::number(ms / 1000.0, 'f', 1).toStdString() + " s";
}

std::string printableText(const std::string &text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F (C1 controls, CSI among them) are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                shown += "\\u00";
                shown += kHex[next >> 4];
                shown += kHex[next & 0xF];
                ++i;
                continue;
            }
        }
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
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
            continue;
        }
        shown += text[i];
    }
    return shown;
}

} // namespace ktl
