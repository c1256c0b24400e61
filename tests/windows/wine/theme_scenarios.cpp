// The title bar theme. Wine's DwmSetWindowAttribute does nothing, so the program runs from a copy
// of its folder whose dwmapi.dll records each call, and the test checks the calls it made.
#include "driver_support.h"
#include "host_process.h"
#include "scenarios.h"

#include <cstdint>

namespace ktl::wine_test {
namespace {

constexpr const wchar_t *kThemeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The calls the recording dwmapi.dll logged for this window's dark mode attribute (20).
std::vector<std::string> darkModeCalls(const std::wstring &dwmLog, HWND window)
{
    const std::string prefix = "DwmSetWindowAttribute " +
                               std::to_string(reinterpret_cast<std::uintptr_t>(window)) + " 20 ";
    std::vector<std::string> values;
    for (const std::string &line : readLines(dwmLog)) {
        if (line.starts_with(prefix))
            values.push_back(line.substr(prefix.size()));
    }
    return values;
}

std::string joined(const std::vector<std::string> &values)
{
    std::string text;
    for (const std::string &value : values)
        text += (text.empty() ? "" : ",") + value;
    return "[" + text + "]";
}

// Starts the program with "AppsUseLightTheme" set to value (or missing when negative); gives the
// dark-mode calls made for its window, after running extra steps while it is open.
std::vector<std::string> runWithTheme(Checker &checker, const Paths &paths, long long value,
                                      const std::wstring &name, void (*whileOpen)(HWND) = nullptr)
{
    setUserDword(kThemeKey, L"AppsUseLightTheme", value);
    const std::wstring dwmLog = workFile(name + L".dwm");
    DeleteFileW(dwmLog.c_str());
    HostProcess host({paths.themeStageHost,
                      L"",
                      {{L"KTL_DWM_LOG", dwmLog}, {L"WINEDLLOVERRIDES", L"dwmapi=n"}},
                      name});
    if (!checker.require(host.started(), "MorvelKTL.exe starts"))
        return {};
    HWND window = host.waitForWindow();
    if (!checker.require(window && waitUntil([&] { return IsWindowVisible(window) != FALSE; }),
                         "the window appears"))
        return {};
    if (whileOpen)
        whileOpen(window);
    PostMessageW(window, WM_CLOSE, 0, 0);
    checker.check(host.waitForExit(kWaitLimitMs) && host.exitCode() == 0, "exit code 0");
    checker.check(readLines(dwmLog).size() > 0 || value < 0, "the recording dwmapi.dll was loaded");
    return darkModeCalls(dwmLog, window);
}

} // namespace

bool themeScenario(const Paths &paths)
{
    Checker checker;
    const std::vector<std::string> dark = runWithTheme(checker, paths, 0, L"theme_dark");
    checker.check(dark == std::vector<std::string>{"1"},
                  "AppsUseLightTheme 0 asks once for a dark title bar, got " + joined(dark));
    const std::vector<std::string> light = runWithTheme(checker, paths, 1, L"theme_light");
    checker.check(light == std::vector<std::string>{"0"},
                  "AppsUseLightTheme 1 asks once for a light title bar, got " + joined(light));
    const std::vector<std::string> none = runWithTheme(checker, paths, -1, L"theme_missing");
    checker.check(none.empty(),
                  "without AppsUseLightTheme the title bar is left alone, got " + joined(none));

    // The user switches to dark while the program runs; the system then sends the colourisation
    // change to every top-level window.
    const std::vector<std::string> switched =
        runWithTheme(checker, paths, 1, L"theme_switch", [](HWND window) {
            setUserDword(kThemeKey, L"AppsUseLightTheme", 0);
            SendMessageW(window, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        });
    checker.check(switched == std::vector<std::string>{"0", "1"},
                  "switching the setting while running changes the title bar, got " +
                      joined(switched));
    setUserDword(kThemeKey, L"AppsUseLightTheme", -1);
    return checker.passed();
}

} // namespace ktl::wine_test
