// Start-up failures: an engine or a view that cannot be created ends the program with exit
// code 1 and the engine layer's message, and no window is ever shown.
#include "driver_support.h"
#include "host_process.h"
#include "scenarios.h"
#include "test_engine_protocol.h"

namespace ktl::wine_test {
namespace {

// Each step depends on the one before: without a process there is nothing to wait for, and the
// exit code, error text and log are final only once the process has ended.
void checkFailedStart(Checker &checker, HostProcess &host, const std::string &what)
{
    if (!checker.require(host.started(), what + ": MorvelKTL.exe starts"))
        return;
    if (!checker.require(host.waitForExit(kWaitLimitMs), what + ": the process ends by itself"))
        return;
    checker.check(host.exitCode() == 1,
                  what + ": exit code 1, got " + std::to_string(host.exitCode()));
    const std::string errors = host.standardError();
    checker.check(errors.find("Failed to create view controller.") != std::string::npos,
                  what + ": the message on standard error, got '" + errors + "'");
    const std::vector<std::string> log = host.log();
    // The log stands in for watching the screen: a window that appeared briefly could be missed by
    // polling, but its log lines remain.
    checker.check(!hasLineStarting(log, "frame ") && lineIndex(log, "next_frame_callback") < 0,
                  what + ": nothing was drawn and the window was never shown");
}

} // namespace

bool failureScenario(const Paths &paths)
{
    Checker checker;
    {
        // The block ends this process and its helpers before the next start, and the different
        // names keep the two runs' files apart.
        HostProcess host({paths.host, L"", {{test_engine::kFailVariable, L"view"}}, L"no_view"});
        checkFailedStart(checker, host, "view cannot be created");
    }
    {
        HostProcess host({paths.noModuleStageHost, L"", {}, L"no_engine"});
        checkFailedStart(checker, host, "engine cannot be created");
        // Both failures share the general message checked above, so the engine's own reason is
        // needed to tell this one apart.
        checker.check(host.standardError().find("cannot load the application module") !=
                          std::string::npos,
                      "the engine says why it could not be created");
    }
    return checker.passed();
}

} // namespace ktl::wine_test
