// The application module that the Windows host's tests run in place of the tool's own: it
// records the arguments its entry receives and labels the view it was given.
#include "uihost.h"

#include "engine_log.h"
#include "test_engine_protocol.h"

#include <windows.h>

#include <string>

extern "C" __declspec(dllexport) void uihost_app_main(const UihostAppContext *context)
{
    using ktl::test_engine::logLine;
    logLine("app_main arguments=" + std::to_string(context->argumentCount));
    for (int32_t i = 0; i < context->argumentCount; ++i)
        logLine("app_argument " + std::to_string(i) + " " + context->arguments[i]);
    SetWindowTextW(static_cast<HWND>(context->view), ktl::test_engine::kModuleViewText);
}
