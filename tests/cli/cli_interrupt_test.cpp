// Ctrl-C and SIGTERM in the command line's own process: at once while it computes, a request
// while it waits, and never lost between the two. Each case runs in a child process.
#include "cli_interrupt.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>

using namespace ktl;

#ifndef _WIN32

namespace {

// What a case's child does after its signals when the process was not ended by them.
constexpr int kRanOn = 7;

struct InterruptCase {
    const char *what;
    std::function<void()> steps;
    int exitCode;
};

} // namespace

TEST(InterruptHandler, ASignalEndsTheProcessUnlessAWaitAnswersIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<InterruptCase> cases = {
        {"Ctrl-C while computing", [] { std::raise(SIGINT); }, 130},
        {"SIGTERM while computing", [] { std::raise(SIGTERM); }, 143},
        {"Ctrl-C while waiting is a request",
         [] {
             const InterruptDeferral waiting;
             std::raise(SIGINT);
             if (interruptRequested() && interruptExitCode() == 130) {
                 acknowledgeInterrupt();
                 std::_Exit(kRanOn);
             }
         },
         kRanOn},
        {"a second signal while waiting",
         [] {
             const InterruptDeferral waiting;
             std::raise(SIGTERM);
             std::raise(SIGINT);
         },
         130},
        {"a request no wait answered ends the process when the wait ends",
         [] {
             {
                 const InterruptDeferral waiting;
                 std::raise(SIGTERM);
             }
             std::_Exit(kRanOn);
         },
         143},
        {"a request the wait answered leaves the end to the command",
         [] {
             {
                 const InterruptDeferral outer;
                 {
                     const InterruptDeferral inner;
                     std::raise(SIGTERM);
                 }
                 acknowledgeInterrupt();
             }
             std::_Exit(kRanOn);
         },
         kRanOn},
        {"a closed pipe does not end the process", [] { std::raise(SIGPIPE); }, kRanOn},
    };
    for (const InterruptCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                installInterruptHandler();
                c.steps();
                std::_Exit(kRanOn);
            },
            ::testing::ExitedWithCode(c.exitCode), "");
    }
}

#endif
