// What the Windows host's Wine tests share: failure reporting, waiting on conditions, paths,
// the engine's operations log, and the host program's window.
#pragma once

#include "wide_text.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace ktl::wine_test {

inline constexpr const wchar_t *kHostWindowClass = L"UIHOST_RUNNER_WIN32_WINDOW";
// Generous: the first start of a program in a fresh Wine prefix can take seconds.
inline constexpr DWORD kWaitLimitMs = 30000;

// Records failed checks; a scenario passes when none failed.
class Checker {
public:
    void check(bool condition, const std::string &what);
    // Ends the scenario at once when a condition it depends on does not hold.
    bool require(bool condition, const std::string &what);
    bool passed() const { return m_failures == 0; }

private:
    int m_failures = 0;
};

// Polls until condition() holds or the limit passes; gives whether it held.
bool waitUntil(const std::function<bool()> &condition, DWORD limitMs = kWaitLimitMs);

// A path as Windows programs under Wine see it: Unix paths are on drive Z:.
std::wstring windowsPath(const std::string &path);
// A file in the current directory, which the test runner gives each test for itself.
std::wstring workFile(const std::wstring &name);
std::string readFile(const std::wstring &path);
std::vector<std::string> readLines(const std::wstring &path);
// Index of the first line equal to line, or -1.
int lineIndex(const std::vector<std::string> &lines, const std::string &line);
// Whether some line starts with prefix.
bool hasLineStarting(const std::vector<std::string> &lines, const std::string &prefix);

// The host's top-level window that belongs to the process, or nullptr.
HWND findHostWindow(DWORD processId);
HWND findChild(HWND parent);
std::wstring windowText(HWND window);
std::wstring className(HWND window);
RECT windowRect(HWND window);
// The client area in screen coordinates.
RECT clientRectOnScreen(HWND window);
std::string describe(const RECT &rect);
bool sameRect(const RECT &a, const RECT &b);

// Sets or removes (value < 0) a 32-bit value of the current user.
void setUserDword(const wchar_t *key, const wchar_t *name, long long value);

} // namespace ktl::wine_test
