// What the command line's commands share: how a command ends early, and the texts of its lines.
#pragma once

#include <string>
#include <vector>

namespace ktl {

// Ends the run with this exit code after its lines were written to standard error.
struct CliExit {
    int code;
};

// The texts joined with the separator between them.
std::string joinedTexts(const std::vector<std::string> &texts, const char *separator);

// "30 s", "1.5 s"
std::string secondsText(int ms);

} // namespace ktl
