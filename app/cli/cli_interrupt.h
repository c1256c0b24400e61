// Ctrl-C (and a console close or SIGTERM) while the command line waits: the wait ends cleanly and
// the command says what it was still waiting for, instead of the process dying mid-write.
#pragma once

namespace ktl {

// Installs the handlers; a second signal while the first is handled ends the process at once.
void installInterruptHandler();
bool interruptRequested();
// As if Ctrl-C was pressed; for tests.
void requestInterrupt();
void clearInterrupt();

} // namespace ktl
