/* The UI engine's embedding layer: everything a host program needs to run the engine and the
   application module inside a window. One C interface with two implementations: the Qt engine
   layer (uihost/) and, for the Windows host's tests, a small Win32 test engine. Texts are UTF-8;
   every integer is a fixed-width type. */
#ifndef UIHOST_H
#define UIHOST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#if defined(UIHOST_BUILDING)
#define UIHOST_API __declspec(dllexport)
#else
#define UIHOST_API __declspec(dllimport)
#endif
#else
#define UIHOST_API __attribute__((visibility("default")))
#endif

typedef struct UihostEngine UihostEngine;
typedef struct UihostViewController UihostViewController;
typedef struct UihostView UihostView;

/* The settings a host gives the engine. Relative paths are resolved against the folder that
   holds the host program. */
typedef struct UihostProject {
    const char *assetsPath;       /* e.g. "data/uihost_assets" */
    const char *icuDataPath;      /* e.g. "data/icudtl.dat"; an engine may not need it */
    const char *appModulePath;    /* e.g. "data/app.so" */
    const char *entrypoint;       /* NULL: UIHOST_DEFAULT_ENTRYPOINT */
    int32_t argumentCount;        /* entry arguments, passed on to the application module */
    const char *const *arguments;
} UihostProject;

typedef void (*UihostCallback)(void *userData);

/* Creates the engine and loads the application module. NULL on failure, after writing the
   reason to standard error. */
UIHOST_API UihostEngine *uihost_engine_create(const UihostProject *project);

/* Creates the view of width x height (physical pixels on Windows, logical pixels where the
   toolkit scales) and runs the application module's entry in it. Takes ownership of the engine,
   also when it fails. NULL on failure, after writing "Failed to create view controller." to
   standard error. */
UIHOST_API UihostViewController *uihost_view_controller_create(int32_t width, int32_t height,
                                                               UihostEngine *engine);
/* Shuts the engine and the application module down and frees the view and the engine. */
UIHOST_API void uihost_view_controller_destroy(UihostViewController *controller);
UIHOST_API UihostEngine *uihost_view_controller_get_engine(UihostViewController *controller);
UIHOST_API UihostView *uihost_view_controller_get_view(UihostViewController *controller);
/* Draws a frame even when nothing changed, so that a pending next-frame callback fires. */
UIHOST_API void uihost_view_controller_force_redraw(UihostViewController *controller);

/* The view's native window: an HWND on Windows; on the Qt engine the view's window id. */
UIHOST_API void *uihost_view_get_native_window(UihostView *view);

/* Called once, on the UI thread, after the next frame that shows the application has been
   drawn (also while the host's window is still hidden). */
UIHOST_API void uihost_engine_set_next_frame_callback(UihostEngine *engine,
                                                      UihostCallback callback, void *userData);
/* Offers a top-level window message to the engine. Returns 1 and sets *result when the engine
   handled it, 0 when the host should handle it. */
UIHOST_API int32_t uihost_engine_process_message(UihostEngine *engine, void *window,
                                                 uint32_t message, uint64_t wparam,
                                                 int64_t lparam, int64_t *result);
UIHOST_API void uihost_engine_reload_system_fonts(UihostEngine *engine);

/* The DPI of a monitor (an HMONITOR on Windows; NULL: the primary screen). */
UIHOST_API uint32_t uihost_get_dpi_for_monitor(void *monitor);
/* Makes the engine's output follow standard output and error after the host reopened them. */
UIHOST_API void uihost_resync_output_streams(void);

/* For hosts whose top-level window belongs to the engine's toolkit (Linux): the view becomes
   a top-level window with this title and is shown; the event loop runs until it is closed and
   gives the loop's exit code. */
UIHOST_API void uihost_view_set_window_title(UihostView *view, const char *title);
/* Keeps the view's size where it fits the available area of its screen (the work area, without
   panels and docks) and makes it only as large as that area where it does not, and places it
   there; in logical pixels, at any scale. Called before the first frame, which is then drawn at
   that size. */
UIHOST_API void uihost_view_fit_to_screen(UihostView *view);
UIHOST_API void uihost_view_show(UihostView *view);
UIHOST_API int32_t uihost_run_event_loop(void);

/* The application module's entry. The engine calls it once on the UI thread when the view has
   been created; it returns at once and the application starts asynchronously, putting its page
   into the view (a QWidget* on the Qt engine, an HWND on the Win32 test engine). */
typedef struct UihostAppContext {
    void *view;
    int32_t argumentCount;
    const char *const *arguments;
} UihostAppContext;

typedef void (*UihostAppMain)(const UihostAppContext *context);

#define UIHOST_DEFAULT_ENTRYPOINT "uihost_app_main"

#ifdef __cplusplus
}
#endif

#endif
