// The C interface of the engine layer, implemented by the Win32 test engine: a real child window
// that is drawn, a real application module loaded from the project's path, and a log of every
// operation for the tests to read.
#include "uihost.h"

#include "engine_log.h"
#include "test_engine.h"
#include "test_engine_protocol.h"
#include "test_view.h"

#include <shellscalingapi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using ktl::test_engine::environmentValue;
using ktl::test_engine::kFailVariable;
using ktl::test_engine::logLine;
using ktl::test_engine::TestEngine;
using ktl::test_engine::TestView;

// The engine is freed after its view, so the application module outlives the window it drew.
struct UihostViewController {
    // Members are destroyed in reverse order of declaration, so engine has to stay above view:
    // TestView keeps a reference to its TestEngine.
    std::unique_ptr<TestEngine> engine;
    std::unique_ptr<TestView> view;
};

namespace {

// A C handle is the C++ object's own address under another type, so it may only be cast back to
// the type it was made from. Null stays null.
TestEngine *fromC(UihostEngine *engine) { return reinterpret_cast<TestEngine *>(engine); }
TestView *fromC(UihostView *view) { return reinterpret_cast<TestView *>(view); }

UihostViewController *failedViewController()
{
    std::fputs("Failed to create view controller.\n", stderr);
    std::fflush(stderr);
    return nullptr;
}

} // namespace

extern "C" {

UihostEngine *uihost_engine_create(const UihostProject *project)
{
    if (!project) {
        std::fputs("uihost: no engine project was given.\n", stderr);
        return nullptr;
    }
    // release() hands ownership to the caller, who passes it on to
    // uihost_view_controller_create(). A null result travels the same way and is reported there.
    return reinterpret_cast<UihostEngine *>(TestEngine::create(*project).release());
}

UihostViewController *uihost_view_controller_create(int32_t width, int32_t height,
                                                    UihostEngine *engine)
{
    // Taking ownership before any check means that each failure return below also frees the
    // engine. The caller must not use its handle after this call, whatever the result.
    std::unique_ptr<TestEngine> owned(fromC(engine));
    if (!owned)
        return failedViewController();
    if (environmentValue(kFailVariable) == "view") {
        std::fputs("uihost: the test asked for the view to fail.\n", stderr);
        return failedViewController();
    }
    auto controller = std::make_unique<UihostViewController>();
    controller->view = TestView::create(width, height, *owned);
    if (!controller->view)
        return failedViewController();
    // Moving the pointer leaves the TestEngine at the same address, so the reference the view took
    // above stays valid.
    controller->engine = std::move(owned);
    logLine("view_controller_create " + std::to_string(width) + "x" + std::to_string(height));
    // The entry needs a view to work on, so it runs only once the window exists and the controller
    // is complete.
    controller->engine->runEntry(controller->view->window());
    return controller.release();
}

void uihost_view_controller_destroy(UihostViewController *controller)
{
    if (!controller)
        return;
    logLine("view_controller_destroy");
    delete controller;
}

UihostEngine *uihost_view_controller_get_engine(UihostViewController *controller)
{
    // The pointer is borrowed: the controller still owns the engine, and the handle dies with it.
    return controller ? reinterpret_cast<UihostEngine *>(controller->engine.get()) : nullptr;
}

UihostView *uihost_view_controller_get_view(UihostViewController *controller)
{
    return controller ? reinterpret_cast<UihostView *>(controller->view.get()) : nullptr;
}

void uihost_view_controller_force_redraw(UihostViewController *controller)
{
    if (!controller)
        return;
    logLine("force_redraw");
    // This only queues a frame for the message loop, so a next-frame callback set before the loop
    // runs still sees it.
    controller->view->requestFrame();
}

void *uihost_view_get_native_window(UihostView *view)
{
    return view ? fromC(view)->window() : nullptr;
}

void uihost_engine_set_next_frame_callback(UihostEngine *engine, UihostCallback callback,
                                           void *userData)
{
    if (engine)
        fromC(engine)->setNextFrameCallback(callback, userData);
}

int32_t uihost_engine_process_message(UihostEngine *engine, void *, uint32_t message, uint64_t,
                                      int64_t, int64_t *result)
{
    LRESULT answer = 0;
    // The message number alone decides; window and parameters are ignored. Returning 0 leaves the
    // message to the host's own handling, with *result untouched.
    if (!engine || !fromC(engine)->processMessage(message, answer))
        return 0;
    if (result)
        *result = answer;
    return 1;
}

void uihost_engine_reload_system_fonts(UihostEngine *engine)
{
    if (engine)
        fromC(engine)->reloadSystemFonts();
}

uint32_t uihost_get_dpi_for_monitor(void *monitor)
{
    // 96 DPI is 100 % scaling and remains the answer when the system query below fails.
    uint32_t dpi = 96;
    const std::string forced = environmentValue(ktl::test_engine::kDpiVariable);
    if (!forced.empty()) {
        dpi = static_cast<uint32_t>(std::strtoul(forced.c_str(), nullptr, 10));
    } else {
        // Without a monitor the primary one is asked, since the point (0, 0) lies on it.
        HMONITOR target = monitor ? static_cast<HMONITOR>(monitor)
                                  : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
        UINT x = 0;
        UINT y = 0;
        if (GetDpiForMonitor(target, MDT_EFFECTIVE_DPI, &x, &y) == S_OK)
            dpi = x;
    }
    logLine("monitor_dpi " + std::to_string(dpi));
    return dpi;
}

void uihost_resync_output_streams(void) { logLine("resync_output_streams"); }

void uihost_view_set_window_title(UihostView *view, const char *title)
{
    // A null title clears the window's text rather than leaving the old one.
    if (view)
        SetWindowTextW(fromC(view)->window(), ktl::widen(title ? title : "").c_str());
}

// The Windows host fits its own window into the monitor's work area; a view is its child.
void uihost_view_fit_to_screen(UihostView *) { logLine("view_fit_to_screen"); }

void uihost_view_show(UihostView *view)
{
    if (view)
        ShowWindow(fromC(view)->window(), SW_SHOWNORMAL);
}

int32_t uihost_run_event_loop(void)
{
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, so testing for > 0 ends the loop on
    // both; a plain truth test would keep looping on the error.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int32_t>(message.wParam);
}

} // extern "C"
