// The host splits its command line itself; this checks it against the system's own splitting
// (CommandLineToArgvW) for the lines where the rules are easy to get wrong.
#include "command_line.h"
#include "driver_support.h"
#include "scenarios.h"

#include <shellapi.h>

namespace ktl::wine_test {

// Needs no path because no program is started: both splitters run inside the driver, and a
// mismatch does not stop the remaining lines.
bool commandLineScenario(const Paths &)
{
    Checker checker;
    // Each line names a program, since CommandLineToArgvW answers an empty line with the path of
    // the running executable.
    const wchar_t *lines[] = {
        L"MorvelKTL.exe",
        L"\"C:\\Program Files\\Morvel\\MorvelKTL.exe\" --flag",
        L"C:\\a\\\"b c",
        L"\"C:\\a b\"c d",
        L"p  a\tb  ",
        L"p \"two words\" \"\"",
        L"p a\"b c\"d",
        L"p a\\\\b \\\\\\",
        L"p a\\\"b",
        L"p a\\\\\"b c\"",
        L"p a\\\\\\\"b",
        L"p \"a\"\"b\" c",
        L"p \"\"\"a\"\"\" b",
        L"p \"\"\"\" x",
        L"p \"\"\"\"\" x",
        L"p a\"\"b",
        L"p \"a\\\"b\"\"c\" d",
        L"p \"unclosed arg",
        L"p \\\\\\\\\"\"\"",
    };
    for (const wchar_t *line : lines) {
        int count = 0;
        wchar_t **system = CommandLineToArgvW(line, &count);
        std::vector<std::u16string> expected;
        // If the system call fails, expected stays empty and the comparison below reports it.
        for (int i = 0; system && i < count; ++i) {
            const std::wstring argument = system[i];
            // wchar_t has 16 bits on Windows, so units are copied one for one.
            expected.emplace_back(argument.begin(), argument.end());
        }
        // The pointers and their strings share one block, so a single LocalFree releases them,
        // after the copies are made.
        LocalFree(system);
        const std::wstring wide = line;
        const std::vector<std::u16string> split =
            splitCommandLine(std::u16string(wide.begin(), wide.end()));
        // Brackets keep empty arguments visible: [p][two words][].
        std::string shown;
        for (const std::u16string &argument : split)
            shown += "[" + narrow(std::wstring(argument.begin(), argument.end())) + "]";
        std::string wanted;
        for (const std::u16string &argument : expected)
            wanted += "[" + narrow(std::wstring(argument.begin(), argument.end())) + "]";
        checker.check(split == expected,
                      narrow(line) + " splits as the system does: " + wanted + ", got " + shown);
    }
    return checker.passed();
}

} // namespace ktl::wine_test
