// Ctrl-C, SIGTERM and the console's close events. While the tool computes or prints, the first
// of them ends the process at once, as a script that runs `timeout` expects. While a command
// waits (for the library, a unit or a write's confirmation) it holds an InterruptDeferral: the
// first signal then only asks the wait to end, so that the command can say what it was still
// waiting for; a second one ends the process at once.
#pragma once

namespace ktl {

// Installs the handlers; also makes a closed standard output an error of the write (EPIPE)
// instead of a silent death by SIGPIPE.
void installInterruptHandler();

// Whether a signal has asked the current wait to end.
bool interruptRequested();
// What the process ends with for that signal: 130 for Ctrl-C, 143 for SIGTERM and console
// close, as shells report them.
int interruptExitCode();
// The wait has seen the request and ends the command itself; the end of the deferral then
// leaves it to the command.
void acknowledgeInterrupt();

// As if Ctrl-C was pressed while a deferral is held; for tests.
void requestInterrupt();
void clearInterrupt();

// While one exists, the first signal is a request that the waiting code answers. A request
// still unanswered when the last deferral ends ends the process then, as if it came after.
class InterruptDeferral {
public:
    InterruptDeferral();
    ~InterruptDeferral();
    InterruptDeferral(const InterruptDeferral &) = delete;
    InterruptDeferral &operator=(const InterruptDeferral &) = delete;
};

} // namespace ktl
