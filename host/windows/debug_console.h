// A console of its own for the program when it runs under a debugger without one.
#pragma once

namespace ktl {

// Allocates a console and points standard output and error at it, the C++ streams and the
// engine's output included. Does nothing when no console can be allocated.
void openDebugConsole();

} // namespace ktl
