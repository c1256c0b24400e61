// The C interface of the Qt engine layer. Nothing may throw across it: a failure is written to
// standard error and given back as NULL or 0.
#include "uihost.h"

#include "engine.h"
#include "monitor_dpi.h"
#include "native_child_window.h"
#include "view_controller.h"
#include "window_fit.h"

#include <QApplication>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>

using ktl::Engine;
using ktl::EngineView;
using ktl::ViewController;

namespace {

Engine *fromC(UihostEngine *engine) { return reinterpret_cast<Engine *>(engine); }
UihostEngine *toC(Engine *engine) { return reinterpret_cast<UihostEngine *>(engine); }
ViewController *fromC(UihostViewController *controller)
{
    return reinterpret_cast<ViewController *>(controller);
}
UihostViewController *toC(ViewController *controller)
{
    return reinterpret_cast<UihostViewController *>(controller);
}
EngineView *fromC(UihostView *view) { return reinterpret_cast<EngineView *>(view); }
UihostView *toC(EngineView *view) { return reinterpret_cast<UihostView *>(view); }

void reportException(const char *operation)
{
    try {
        throw;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "uihost: %s failed: %s\n", operation, error.what());
    } catch (...) {
        std::fprintf(stderr, "uihost: %s failed\n", operation);
    }
    std::fflush(stderr);
}

} // namespace

extern "C" {

UihostEngine *uihost_engine_create(const UihostProject *project)
{
    if (!project) {
        std::fputs("uihost: no engine project was given.\n", stderr);
        return nullptr;
    }
    try {
        return toC(Engine::create(*project).release());
    } catch (...) {
        reportException("creating the engine");
        return nullptr;
    }
}

UihostViewController *uihost_view_controller_create(int32_t width, int32_t height,
                                                    UihostEngine *engine)
{
    std::unique_ptr<Engine> owned(fromC(engine));
    try {
        return toC(ViewController::create(width, height, std::move(owned)).release());
    } catch (...) {
        reportException("creating the view controller");
        std::fputs("Failed to create view controller.\n", stderr);
        return nullptr;
    }
}

void uihost_view_controller_destroy(UihostViewController *controller) { delete fromC(controller); }

UihostEngine *uihost_view_controller_get_engine(UihostViewController *controller)
{
    return controller ? toC(&fromC(controller)->engine()) : nullptr;
}

UihostView *uihost_view_controller_get_view(UihostViewController *controller)
{
    return controller ? toC(&fromC(controller)->view()) : nullptr;
}

void uihost_view_controller_force_redraw(UihostViewController *controller)
{
    if (!controller)
        return;
#ifdef _WIN32
    ktl::followNativeParent(fromC(controller)->view());
#endif
    fromC(controller)->view().requestFrame();
}

void *uihost_view_get_native_window(UihostView *view)
{
    if (!view)
        return nullptr;
#ifdef _WIN32
    return ktl::nativeChildWindow(*fromC(view));
#else
    return reinterpret_cast<void *>(fromC(view)->winId());
#endif
}

void uihost_engine_set_next_frame_callback(UihostEngine *engine, UihostCallback callback,
                                           void *userData)
{
    if (engine)
        fromC(engine)->setNextFrameCallback(callback, userData);
}

int32_t uihost_engine_process_message(UihostEngine *, void *, uint32_t, uint64_t, int64_t,
                                      int64_t *)
{
    return 0; // Qt receives its window's messages itself
}

void uihost_engine_reload_system_fonts(UihostEngine *engine)
{
    if (engine && qobject_cast<QApplication *>(QCoreApplication::instance()))
        Engine::reloadSystemFonts();
}

uint32_t uihost_get_dpi_for_monitor(void *monitor)
{
#ifdef _WIN32
    // An HMONITOR, asked before the engine exists too: the window system answers.
    return ktl::monitorDpi(monitor);
#else
    constexpr uint32_t kDefaultDpi = 96;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return kDefaultDpi;
    // A monitor is a QScreen on the Qt engine. Its DPI is the one the window system asks
    // programs to draw at, 96 times the scale factor, like a Windows monitor's effective DPI.
    const QScreen *screen =
        monitor ? static_cast<const QScreen *>(monitor) : QGuiApplication::primaryScreen();
    if (!screen)
        return kDefaultDpi;
    const double dpi = screen->logicalDotsPerInch() * screen->devicePixelRatio();
    return dpi > 0 ? static_cast<uint32_t>(std::lround(dpi)) : kDefaultDpi;
#endif
}

void uihost_resync_output_streams(void)
{
    // Qt writes through the C streams; the C++ streams are flushed and tied to them again.
    std::fflush(stdout);
    std::fflush(stderr);
    std::ios::sync_with_stdio(true);
    std::cout.flush();
    std::cerr.flush();
}

void uihost_view_set_window_title(UihostView *view, const char *title)
{
    if (view)
        fromC(view)->setWindowTitle(QString::fromUtf8(title ? title : ""));
}

void uihost_view_fit_to_screen(UihostView *view)
{
    if (!view)
        return;
    EngineView *window = fromC(view);
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect geometry = ktl::fittedWindowGeometry(window->size(), screen->availableGeometry(),
                                                     screen->devicePixelRatio());
    window->resize(geometry.size());
    // A window's position is that of its frame: a window manager's title bar starts in the area.
    window->move(geometry.topLeft());
}

void uihost_view_show(UihostView *view)
{
    if (view)
        fromC(view)->showDrawn();
}

int32_t uihost_run_event_loop(void)
{
    if (!QCoreApplication::instance()) {
        std::fputs("uihost: there is no engine whose event loop could run.\n", stderr);
        return 1;
    }
    return QApplication::exec();
}

} // extern "C"
