// The program's command line as the engine's entry arguments. The splitting follows the rules of
// the system's own CommandLineToArgvW, written out in plain C++ so that it is unit-tested natively
// and cross-checked against the system function under Wine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ktl {

// Splits a command line into its arguments, the program's path first. The program's path ends
// at its closing quote or at the first blank and knows no escapes; the arguments after it follow
// the backslash and double-quote rules. An empty command line gives no arguments (the system
// would give the program's path instead, which the callers drop anyway).
std::vector<std::u16string> splitCommandLine(std::u16string_view commandLine);

// Every argument after the program's path, converted with toUtf8 and in order.
std::vector<std::string> commandLineArguments(std::u16string_view commandLine);

} // namespace ktl
