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

} // namespace ktl
