// The application module's one entry. The engine runs it on the UI thread once its view exists;
// start-up then goes on asynchronously.
#include "failure_report.h"
#include "startup.h"
#include "uihost.h"

#include <QWidget>

#include <exception>

#ifdef _WIN32
#define KTL_APP_ENTRY __declspec(dllexport)
#else
#define KTL_APP_ENTRY __attribute__((visibility("default")))
#endif

extern "C" KTL_APP_ENTRY void uihost_app_main(const UihostAppContext *context)
{
    // Nothing may escape into the engine; the entry arguments are not used.
    try {
        ktl::Startup::begin(context ? static_cast<QWidget *>(context->view) : nullptr);
    } catch (...) {
        ktl::reportFailure("starting the application", std::current_exception());
    }
}
