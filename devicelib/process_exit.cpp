#include "process_exit.h"

#ifdef _WIN32
#include <windows.h>

#include <atomic>

namespace {

std::atomic<bool> g_processExiting{false};

} // namespace

// Runs before the library's static objects are destroyed. A non-null reserved argument on
// detach means the process is ending, not that the library is being unloaded.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_DETACH && reserved != nullptr)
        g_processExiting = true;
    return TRUE;
}

bool ktl::processIsExiting() { return g_processExiting; }

#else

bool ktl::processIsExiting() { return false; }

#endif
