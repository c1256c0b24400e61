// morvel-ktl: the Linux program. It runs the engine layer with the application module in a
// top-level window that appears once the application has drawn its first frame.
#include "uihost.h"

#include <stdint.h>

namespace {

constexpr int32_t kWindowWidth = 1100; // logical pixels
constexpr int32_t kWindowHeight = 900;

void showWindow(void *view) { uihost_view_show(static_cast<UihostView *>(view)); }

} // namespace

int main(int argc, char **argv)
{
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
    uihost_engine_set_next_frame_callback(engine, showWindow, view);
    uihost_view_controller_force_redraw(controller);

    const int32_t code = uihost_run_event_loop();
    uihost_view_controller_destroy(controller);
    return code == 0 ? 0 : 1;
}
