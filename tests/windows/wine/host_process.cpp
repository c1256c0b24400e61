/*
 * Starts the host program with its own log and standard error files and lets a test wait for its
 * window or its end. The constructor sets the environment for the child, opens the error file,
 * creates the process directly or on a debugger thread, and then restores the environment. Both
 * ways go through create, which fills in the process handle; while that is null, started() is
 * false. The files outlive the process, so the log and errors can still be read after it has
 * exited.
 */
#include "host_process.h"

#include "driver_support.h"

namespace ktl::wine_test {
namespace {

// Sets variables for the child to inherit and puts the old values back when it goes.
class ScopedEnvironment {
public:
    // Changes the driver's own environment, which the child copies when it is created, so the
    // object must live until then.
    explicit ScopedEnvironment(const std::vector<std::pair<std::wstring, std::wstring>> &values)
    {
        for (const auto &[name, value] : values) {
            wchar_t old[4096];
            const DWORD length = GetEnvironmentVariableW(name.c_str(), old, 4096);
            m_saved.push_back({name, length ? std::wstring(old, length) : std::wstring()});
            SetEnvironmentVariableW(name.c_str(), value.c_str());
        }
    }
    ~ScopedEnvironment()
    {
        // A variable that did not exist was saved as an empty string; passing null removes it
        // again.
        for (const auto &[name, value] : m_saved)
            SetEnvironmentVariableW(name.c_str(), value.empty() ? nullptr : value.c_str());
    }

private:
    std::vector<std::pair<std::wstring, std::wstring>> m_saved;
};

} // namespace

HostProcess::HostProcess(const HostLaunch &launch)
    : m_logPath(workFile(launch.name + L".log")), m_errorPath(workFile(launch.name + L".stderr"))
{
    // Without this, a run that writes no log would be judged by the lines of an earlier run.
    // CREATE_ALWAYS below empties the error file in the same way.
    DeleteFileW(m_logPath.c_str());
    auto environment = launch.environment;
    environment.push_back({L"UIHOST_TEST_LOG", m_logPath});
    const ScopedEnvironment scoped(environment);

    // The TRUE makes the handle inheritable; without it the child could not write to the file.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE errors = CreateFileW(m_errorPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (launch.underDebugger)
        startAndDebug(launch, errors);
    else
        start(launch, errors);
    // The child has its own inherited handle, so closing this one does not cut off its output.
    if (errors != INVALID_HANDLE_VALUE)
        CloseHandle(errors);
}

bool HostProcess::create(const HostLaunch &launch, HANDLE errors, DWORD flags)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = errors;
    // CreateProcessW may write to the command line, so it needs this changeable buffer. The quotes
    // keep a program path with spaces as one argument.
    std::wstring commandLine = L"\"" + launch.program + L"\" " + launch.arguments;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(launch.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                        nullptr, nullptr, &startup, &info))
        return false;
    // Closing the handle does not stop the thread.
    CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_processId = info.dwProcessId;
    return true;
}

void HostProcess::start(const HostLaunch &launch, HANDLE errors) { create(launch, errors, 0); }

// A debugger's events go to the thread that started the process, so that thread starts it and
// then lets every event pass until the process ends.
void HostProcess::startAndDebug(const HostLaunch &launch, HANDLE errors)
{
    HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // launch is captured by reference and errors is closed by the constructor, so the thread may
    // use both only before it signals created.
    m_debugger = std::thread([this, &launch, errors, created] {
        const bool started = create(launch, errors, DEBUG_ONLY_THIS_PROCESS);
        SetEvent(created);
        while (started) {
            DEBUG_EVENT event{};
            if (!WaitForDebugEvent(&event, INFINITE))
                return;
            DWORD status = DBG_CONTINUE;
            // A breakpoint is reported when a debugged process starts, and it is swallowed here.
            // Other exceptions go back to the program, so its own handlers run as they would
            // without a debugger.
            if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            // The debugger owns the file handles that come with process and DLL events and must
            // close them.
            if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT)
                CloseHandle(event.u.LoadDll.hFile);
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
            // Checked after ContinueDebugEvent, because the process cannot finish ending until its
            // exit event is continued.
            if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
                return;
        }
    });
    // Waiting here keeps the captured arguments and the changed environment alive until the child
    // exists, and makes m_process ready for the caller.
    WaitForSingleObject(created, INFINITE);
    CloseHandle(created);
}

HostProcess::~HostProcess()
{
    // The process must end before the join: the debugger thread leaves its loop on the exit event,
    // so joining first could block forever.
    if (m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process, 99);
        WaitForSingleObject(m_process, kWaitLimitMs);
    }
    if (m_debugger.joinable())
        m_debugger.join();
    if (m_process)
        CloseHandle(m_process);
}

bool HostProcess::waitForExit(DWORD limitMs)
{
    return m_process && WaitForSingleObject(m_process, limitMs) == WAIT_OBJECT_0;
}

DWORD HostProcess::exitCode() const
{
    // Gives STILL_ACTIVE while the program runs, so call waitForExit first.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_process, &code);
    return code;
}

std::string HostProcess::standardError() const { return readFile(m_errorPath); }

std::vector<std::string> HostProcess::log() const { return readLines(m_logPath); }

HWND HostProcess::waitForWindow() const
{
    HWND window = nullptr;
    waitUntil([&] {
        window = findHostWindow(m_processId);
        // Also stops when the process has ended, so a failed start does not use up the whole time
        // limit.
        return window != nullptr || WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0;
    });
    return window;
}

} // namespace ktl::wine_test
