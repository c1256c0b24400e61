/*
 * Redirects the C streams to the new console first, then brings the C++ and engine streams into
 * line with them.
 */
#include "debug_console.h"

#include "uihost.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <ios>

namespace ktl {

void openDebugConsole()
{
    if (!AllocConsole())
        return;
    std::freopen("CONOUT$", "w", stdout);
    if (!std::freopen("CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    uihost_resync_output_streams();
}

} // namespace ktl
