// The console: started from a console the program attaches to it; started without one it gets
// none, unless it runs under a debugger, which gives it a console of its own. The test engine
// logs when the host asks it to follow newly opened output streams, which only opening a
// console of its own does.
#include "driver_support.h"
#include "host_process.h"
#include "scenarios.h"

namespace ktl::wine_test {
namespace {

// Runs the program until its window is visible, closes it, and gives whether it opened a
// console of its own.
bool opensOwnConsole(Checker &checker, const Paths &paths, const std::wstring &name,
                     bool underDebugger)
{
    HostProcess host({paths.host, L"", {}, name, underDebugger});
    if (!checker.require(host.started(), narrow(name) + ": starts"))
        return false;
    HWND window = host.waitForWindow();
    checker.check(window && waitUntil([&] { return IsWindowVisible(window) != FALSE; }),
                  narrow(name) + ": the window appears");
    PostMessageW(window, WM_CLOSE, 0, 0);
    checker.check(host.waitForExit(kWaitLimitMs) && host.exitCode() == 0,
                  narrow(name) + ": exit code 0");
    return lineIndex(host.log(), "resync_output_streams") >= 0;
}

} // namespace

bool consoleScenario(const Paths &paths)
{
    Checker checker;
    // The driver is a console program; make sure it has a console for the first run.
    AllocConsole();
    checker.check(!opensOwnConsole(checker, paths, L"from_console", false),
                  "started from a console, the program attaches to it and opens none");
    checker.check(!opensOwnConsole(checker, paths, L"debugged_with_console", true),
                  "under a debugger but started from a console, it opens none");
    FreeConsole();
    checker.check(!opensOwnConsole(checker, paths, L"no_console", false),
                  "started without a console and without a debugger, it opens none");
    checker.check(opensOwnConsole(checker, paths, L"debugged", true),
                  "under a debugger without a console, it opens a console of its own");
    return checker.passed();
}

} // namespace ktl::wine_test
