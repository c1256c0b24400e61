// MorvelKTL.exe started by a test: its own engine log and standard error in files of the test's
// folder, extra environment for the test engine, and its exit code.
#pragma once

#include <windows.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ktl::wine_test {

struct HostLaunch {
    std::wstring program;
    // Everything after the program's own quoted path on the command line.
    std::wstring arguments;
    std::vector<std::pair<std::wstring, std::wstring>> environment;
    // Distinguishes the files of several runs in one scenario.
    std::wstring name = L"host";
    // Started as a debugger would start it, so that IsDebuggerPresent() is true in it.
    bool underDebugger = false;
};

class HostProcess {
public:
    explicit HostProcess(const HostLaunch &launch);
    HostProcess(const HostProcess &) = delete;
    HostProcess &operator=(const HostProcess &) = delete;
    // Ends the program if it still runs, so that a failed scenario leaves nothing behind.
    ~HostProcess();

    bool started() const { return m_process != nullptr; }
    DWORD processId() const { return m_processId; }
    bool waitForExit(DWORD limitMs);
    DWORD exitCode() const;
    std::string standardError() const;
    std::vector<std::string> log() const;
    const std::wstring &logPath() const { return m_logPath; }
    // Waits for the host's window to exist; nullptr when it never did.
    HWND waitForWindow() const;

private:
    bool create(const HostLaunch &launch, HANDLE errors, DWORD flags);
    void start(const HostLaunch &launch, HANDLE errors);
    void startAndDebug(const HostLaunch &launch, HANDLE errors);

    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
    std::wstring m_logPath;
    std::wstring m_errorPath;
    std::thread m_debugger;
};

} // namespace ktl::wine_test
