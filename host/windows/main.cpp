// MorvelKTL.exe: creates the main window, runs the engine with the application module in it and
// pumps the window messages until the window is closed.
#include "command_line.h"
#include "debug_console.h"
#include "engine_project.h"
#include "uihost_window.h"

#include <objbase.h>
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

std::u16string processCommandLine()
{
    const wchar_t *line = GetCommandLineW();
    return std::u16string(line, line + std::wcslen(line));
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // Started from a console, the program writes to it; under a debugger without one, it gets
    // a console of its own.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        ktl::openDebugConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    ktl::EngineProject project;
    project.entryArguments = ktl::commandLineArguments(processCommandLine());

    ktl::UihostWindow window(project);
    if (!window.createWindow(L"Morvel KTL", {10, 10}, {1100, 900}))
        return EXIT_FAILURE;
    window.setQuitOnClose(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    return EXIT_SUCCESS;
}
