/*
 * Gives the scenarios their common tools: counting failed checks, polling with a time limit,
 * reading output files, and looking at windows of another process. Scenarios wait for a state with
 * waitUntil, read logs as lines and search them, and report through a Checker, whose failure count
 * decides the result. Most helpers answer a failed system call with an empty or zero value, so the
 * failure shows up in the check that uses it.
 */
#include "driver_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace ktl::wine_test {

void Checker::check(bool condition, const std::string &what)
{
    if (condition)
        return;
    ++m_failures;
    std::printf("FAIL: %s\n", what.c_str());
    // Flushed at once, so the message is not lost if the driver is ended while a later step hangs.
    std::fflush(stdout);
}

bool Checker::require(bool condition, const std::string &what)
{
    check(condition, what);
    return condition;
}

bool waitUntil(const std::function<bool()> &condition, DWORD limitMs)
{
    const ULONGLONG end = GetTickCount64() + limitMs;
    // The condition is tried before the clock is read, so it runs at least once even with a limit
    // of 0.
    while (!condition()) {
        if (GetTickCount64() > end)
            return false;
        Sleep(10);
    }
    return true;
}

std::wstring windowsPath(const std::string &path)
{
    // "/tmp/a.exe" becomes "Z:\tmp\a.exe", while the relative "out/a.exe" becomes "out\a.exe"
    // without a drive.
    std::wstring wide = widen(path);
    for (wchar_t &c : wide) {
        if (c == L'/')
            c = L'\\';
    }
    return !path.empty() && path[0] == '/' ? L"Z:" + wide : wide;
}

std::wstring workFile(const std::wstring &name)
{
    wchar_t folder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, folder);
    return std::wstring(folder) + L"\\" + name;
}

std::string readFile(const std::wstring &path)
{
    // Binary mode keeps the bytes as written, including a carriage return before a line feed. A
    // file that cannot be opened reads as empty text.
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readLines(const std::wstring &path)
{
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int lineIndex(const std::vector<std::string> &lines, const std::string &line)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line)
            return static_cast<int>(i);
    }
    return -1;
}

bool hasLineStarting(const std::vector<std::string> &lines, const std::string &prefix)
{
    for (const std::string &line : lines) {
        if (line.starts_with(prefix))
            return true;
    }
    return false;
}

HWND findHostWindow(DWORD processId)
{
    HWND window = nullptr;
    // Passing the previous window continues the search behind it, so windows of the same class
    // from other processes are skipped. A hidden window is found too.
    while ((window = FindWindowExW(nullptr, window, kHostWindowClass, nullptr))) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId)
            return window;
    }
    return nullptr;
}

HWND findChild(HWND parent) { return GetWindow(parent, GW_CHILD); }

std::wstring windowText(HWND window)
{
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

RECT windowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT clientRectOnScreen(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    // A RECT has the layout of two POINTs, so a count of 2 moves both corners.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

std::string describe(const RECT &rect)
{
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ") " +
           std::to_string(rect.right - rect.left) + " x " + std::to_string(rect.bottom - rect.top);
}

bool sameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void setUserDword(const wchar_t *key, const wchar_t *name, long long value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS)
        return;
    // The long long parameter leaves room for every DWORD from 0 to 4294967295 beside the negative
    // values that mean removal.
    if (value < 0) {
        RegDeleteValueW(handle, name);
    } else {
        const DWORD data = static_cast<DWORD>(value);
        RegSetValueExW(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&data),
                       sizeof data);
    }
    RegCloseKey(handle);
}

} // namespace ktl::wine_test
