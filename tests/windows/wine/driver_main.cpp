// The Windows host's Wine test driver: runs one scenario against the built program and exits
// with 0 when all its checks passed.
#include "driver_support.h"
#include "scenarios.h"

#include <cstdio>
#include <cstring>
#include <map>

using namespace ktl::wine_test;

// Exit code 2 means the driver was called wrongly, 1 that a check failed.
int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: wine_driver SCENARIO HOST_EXE THEME_STAGE_EXE NO_MODULE_STAGE_EXE\n");
        return 2;
    }
    // Every scenario has the same signature, so a new one needs only its declaration and an entry
    // here.
    const std::map<std::string, bool (*)(const Paths &)> scenarios = {
        {"first_frame", firstFrameScenario},
        {"dpi", dpiScenario},
        {"child_and_messages", childAndMessagesScenario},
        {"failures", failureScenario},
        {"theme", themeScenario},
        {"resources", resourceScenario},
        {"command_line", commandLineScenario},
        {"console", consoleScenario},
    };
    const auto scenario = scenarios.find(argv[1]);
    if (scenario == scenarios.end()) {
        std::fprintf(stderr, "unknown scenario %s\n", argv[1]);
        return 2;
    }
    // The values are taken by position, so the order of the command line must match the order of
    // the members of Paths.
    const Paths paths{windowsPath(argv[2]), windowsPath(argv[3]), windowsPath(argv[4])};
    // Runs exactly one scenario per process, so console or environment changes do not reach
    // another.
    const bool passed = scenario->second(paths);
    std::printf("%s: %s\n", argv[1], passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}
