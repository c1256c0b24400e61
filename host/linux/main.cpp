// morvel-ktl: the Linux program. It runs the engine layer with the application module in a
// top-level window that appears once the application has drawn its first frame.
#include "uihost.h"

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#ifndef KTL_VERSION
// Used when the build does not define the version. The value must be a string literal, because
// --version joins it to its neighbours at compile time.
#define KTL_VERSION "unknown"
#endif

namespace {

constexpr int32_t kWindowWidth = 1100; // logical pixels, where the screen has room
constexpr int32_t kWindowHeight = 900;

// Has the engine's callback shape: the view arrives as the untyped user data that main registers
// with it.
void showWindow(void *view) { uihost_view_show(static_cast<UihostView *>(view)); }

constexpr const char *kHelp =
    "Usage: morvel-ktl [--help | --version]\n"
    "The configuration tool for the Morvel KTL wireless audio receiver. It lists the connected\n"
    "units, loads their settings, lets you edit one working copy with every difference from the\n"
    "unit shown in green, checks it, writes it to one unit or to all units and waits until each\n"
    "confirms, and keeps named presets.\n"
    "\n"
    "Options:\n"
    "  --help     shows this help and exits\n"
    "  --version  shows the version and exits\n"
    "\n"
    "Without an option it opens its window. For scripts and terminals, morvel-ktl-cli does the\n"
    "same work without a window.\n";

// Answers --help and --version, which need no display. Returns true when it answered.
bool answeredOption(int argc, char **argv)
{
    // An option counts when it stands alone. With "--help x", argc is 3, so both words go on to
    // the application as entry arguments.
    if (argc != 2)
        return false;
    if (strcmp(argv[1], "--help") == 0) {
        fputs(kHelp, stdout);
        return true;
    }
    if (strcmp(argv[1], "--version") == 0) {
        fputs("morvel-ktl " KTL_VERSION "\n", stdout);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (answeredOption(argc, argv)) {
        if (fflush(stdout) == 0 && !ferror(stdout))
            return 0;
        fprintf(stderr, "The output could not be written: %s.\n", strerror(errno));
        return 1;
    }

    // Relative to the folder that holds this program.
    const UihostProject project{"data/uihost_assets",
                                "data/icudtl.dat",
                                "data/app.so",
                                nullptr,
                                static_cast<int32_t>(argc > 0 ? argc - 1 : 0),
                                argc > 0 ? argv + 1 : nullptr};
    UihostEngine *engine = uihost_engine_create(&project);
    if (!engine)
        return 1;
    UihostViewController *controller =
        uihost_view_controller_create(kWindowWidth, kWindowHeight, engine);
    if (!controller)
        return 1;

    UihostView *view = uihost_view_controller_get_view(controller);
    uihost_view_set_window_title(view, "Morvel KTL");
    // Smaller screens (1366 x 768 at 150 %, say) get a window that fits their work area.
    uihost_view_fit_to_screen(view);
    uihost_engine_set_next_frame_callback(engine, showWindow, view);
    uihost_view_controller_force_redraw(controller);

    const int32_t code = uihost_run_event_loop();
    uihost_view_controller_destroy(controller);
    return code == 0 ? 0 : 1;
}
