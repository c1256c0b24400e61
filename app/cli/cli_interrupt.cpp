#include "cli_interrupt.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ktl {

namespace {

// One word, so that the handler and the code that ends a deferral never miss each other: the
// number of deferrals held, the signal that asked to stop, and whether the wait took it.
constexpr std::uint32_t kDeferralMask = 0xFFFF;
constexpr int kSignalShift = 16;
constexpr std::uint32_t kSignalMask = 0xFF;
constexpr std::uint32_t kTaken = 1u << 24;

std::atomic<std::uint32_t> g_state{0};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

std::uint32_t deferrals(std::uint32_t state) { return state & kDeferralMask; }
int signalOf(std::uint32_t state)
{
    return static_cast<int>((state >> kSignalShift) & kSignalMask);
}

int exitCodeFor(int signal) { return 128 + (signal == SIGTERM ? SIGTERM : SIGINT); }

void onSignal(int signal)
{
    std::uint32_t state = g_state.load();
    for (;;) {
        if (deferrals(state) == 0 || signalOf(state) != 0)
            std::_Exit(exitCodeFor(signal));
        const std::uint32_t asked =
            state | ((static_cast<std::uint32_t>(signal) & kSignalMask) << kSignalShift);
        if (g_state.compare_exchange_weak(state, asked))
            return;
    }
}

#ifdef _WIN32
BOOL WINAPI onConsoleEvent(DWORD event)
{
    // Ctrl-C and Ctrl-Break are the user's interrupt; closing the console, logging off and
    // shutting down end the program as SIGTERM does.
    onSignal(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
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
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
#endif
}

bool interruptRequested() { return signalOf(g_state.load()) != 0; }

int interruptExitCode()
{
    const int signal = signalOf(g_state.load());
    return exitCodeFor(signal == 0 ? SIGINT : signal);
}

void acknowledgeInterrupt() { g_state.fetch_or(kTaken); }

void requestInterrupt()
{
    std::uint32_t state = g_state.load();
    while (!g_state.compare_exchange_weak(
        state, state | (static_cast<std::uint32_t>(SIGINT) << kSignalShift))) {
    }
}

void clearInterrupt()
{
    // The deferrals held stay; only the request goes.
    std::uint32_t state = g_state.load();
    while (!g_state.compare_exchange_weak(state, state & kDeferralMask)) {
    }
}

InterruptDeferral::InterruptDeferral() { g_state.fetch_add(1); }

InterruptDeferral::~InterruptDeferral()
{
    const std::uint32_t state = g_state.fetch_sub(1) - 1;
    if (deferrals(state) == 0 && signalOf(state) != 0 && !(state & kTaken))
        std::_Exit(exitCodeFor(signalOf(state)));
}

} // namespace ktl
