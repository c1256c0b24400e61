#include "command_line.h"

#include "to_utf8.h"

namespace ktl {
namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The program's path: no escapes, quotes only group.
std::size_t readProgramPath(std::u16string_view line, std::u16string &path)
{
    std::size_t i = 0;
    if (!line.empty() && line[0] == u'"') {
        const std::size_t close = line.find(u'"', 1);
        const std::size_t end = close == std::u16string_view::npos ? line.size() : close;
        path.assign(line.substr(1, end - 1));
        i = close == std::u16string_view::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        path.assign(line.substr(0, i));
    }
    return i;
}

// One argument starting at line[i] (not a blank); returns the index after it. `quotes` counts
// the double quotes of a run the way the system does: inside a quoted part, two quotes in a row
// give one literal quote and end the quoted part, and every third quote of a longer run gives a
// literal quote.
std::size_t readArgument(std::u16string_view line, std::size_t i, std::u16string &arg)
{
    std::size_t backslashes = 0;
    int quotes = 0;
    while (i < line.size() && !(isBlank(line[i]) && quotes == 0)) {
        const char16_t c = line[i];
        if (c == u'\\') {
            arg += c;
            ++backslashes;
            ++i;
            continue;
        }
        if (c != u'"') {
            arg += c;
            backslashes = 0;
            ++i;
            continue;
        }
        // 2n backslashes before a quote give n backslashes and a quote that groups; 2n + 1 give
        // n backslashes and a literal quote.
        arg.resize(arg.size() - backslashes / 2);
        if (backslashes % 2 == 0) {
            ++quotes;
        } else {
            arg.back() = u'"';
        }
        backslashes = 0;
        ++i;
        while (i < line.size() && line[i] == u'"') {
            if (++quotes == 3) {
                arg += u'"';
                quotes = 0;
            }
            ++i;
        }
        if (quotes == 2)
            quotes = 0;
    }
    return i;
}

} // namespace

std::vector<std::u16string> splitCommandLine(std::u16string_view line)
{
    std::vector<std::u16string> args;
    if (line.empty())
        return args;
    std::u16string path;
    std::size_t i = readProgramPath(line, path);
    args.push_back(std::move(path));
    for (;;) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        std::u16string arg;
        i = readArgument(line, i, arg);
        args.push_back(std::move(arg));
    }
    return args;
}

std::vector<std::string> commandLineArguments(std::u16string_view commandLine)
{
    const std::vector<std::u16string> split = splitCommandLine(commandLine);
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < split.size(); ++i)
        arguments.push_back(toUtf8(split[i]));
    return arguments;
}

} // namespace ktl
