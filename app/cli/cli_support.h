// What the command line's commands share: how a command ends early, and the texts of its lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ktl {

// Ends the run with this exit code after its lines were written to standard error.
struct CliExit {
    int code;
};

// The texts joined with the separator between them.
std::string joinedTexts(const std::vector<std::string> &texts, const char *separator);

// "512.125, 530.000 MHz"
std::string mhzListText(const std::vector<std::uint32_t> &kHz);

// "30 s", "1.5 s"
std::string secondsText(int ms);

// A text from a unit, a file or the user, made safe for a terminal line: control characters
// (newline, ESC, NUL, DEL and the C1 range included) are written as \n, \t, \r, \e, \xHH or
// \u00HH, and bytes that are not UTF-8 as \xHH, so one value stays on one line, the line stays
// UTF-8 and no escape sequence reaches the terminal. A backslash
// stays as it is: Windows paths are full of them. JSON output needs none of this for control
// characters, which its encoder escapes, but see utf8Text.
std::string printableText(const std::string &text);

// The text with only the bytes that are not UTF-8 written as \xHH, as printableText writes them:
// what JSON output holds for them, so that a name reads the same in both outputs ("B\xFChne").
std::string utf8Text(const std::string &text);

// Each text made printable, on a line of its own.
std::string printableLines(const std::vector<std::string> &texts);

} // namespace ktl
