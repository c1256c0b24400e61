#include "cli_interrupt.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ktl {

namespace {

// Lock-free, so the signal handler may set it.
std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onSignal(int)
{
    if (g_interrupted.exchange(true))
        std::_Exit(130);
}

#ifdef _WIN32
BOOL WINAPI onConsoleEvent(DWORD)
{
    onSignal(SIGINT);
    return TRUE;
}
#endif

} // namespace

void installInterruptHandler()
{
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

bool interruptRequested() { return g_interrupted.load(); }

void requestInterrupt() { g_interrupted.store(true); }

void clearInterrupt() { g_interrupted.store(false); }

} // namespace ktl
