// The Wine test scenarios of the Windows host. Each runs the real MorvelKTL.exe (or reads it)
// and gives whether every check passed; failures are printed as they happen.
#pragma once

#include <string>

namespace ktl::wine_test {

struct Paths {
    // MorvelKTL.exe beside the test engine and data\app.so.
    std::wstring host;
    // A copy of the program folder with a recording dwmapi.dll.
    std::wstring themeStageHost;
    // A copy of the program folder without the application module.
    std::wstring noModuleStageHost;
};

bool firstFrameScenario(const Paths &paths);
bool dpiScenario(const Paths &paths);
bool childAndMessagesScenario(const Paths &paths);
bool failureScenario(const Paths &paths);
bool themeScenario(const Paths &paths);
bool resourceScenario(const Paths &paths);
bool commandLineScenario(const Paths &paths);
bool consoleScenario(const Paths &paths);

} // namespace ktl::wine_test
