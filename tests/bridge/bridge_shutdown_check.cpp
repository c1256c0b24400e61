// Starts the bridge in a real application and checks, after the application has shut down,
// that the device library's shutdown function ran exactly once.
#include "bridge.h"

#include <QCoreApplication>
#include <QTimer>

#include "test_library.h"

#include <cstdio>
#include <string>

// Exits with 0 on success, 1 when the counts are wrong or the start failed, 2 when the library
// can't be opened and 3 on a timeout.
int main(int argc, char **argv)
{
    qputenv(ktl::Bridge::kLibraryDirVariable, KTL_DEVICELIB_DIR);
    std::string error;
    void *handle = ktl::test::openTestLibrary(KTL_DEVICELIB_PATH, &error);
    if (!handle) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    auto shutdownCount = reinterpret_cast<int32_t (*)()>(
        ktl::test::testLibrarySymbol(handle, "devicelib_test_shutdown_count"));

    // Stays -1 when the start fails, which makes the final comparison fail although the
    // application quits normally.
    int started = -1;
    {
        // Destroyed at the end of this block, so the second count is read when the application is
        // gone.
        QCoreApplication app(argc, argv);
        ktl::startBridge()
            .then(&app, [&] { started = shutdownCount(); })
            .onFailed(&app,
                      [&](const ktl::BridgeError &error) {
                          std::fprintf(stderr, "start failed: %s\n", error.what());
                      })
            .then(&app, [&] { app.quit(); });
        QTimer::singleShot(10000, &app, [&] { app.exit(3); });
        if (app.exec() != 0)
            return 3;
    }
    const int after = shutdownCount();
    std::printf("shutdown count while running %d, after exit %d\n", started, after);
    return started == 0 && after == 1 ? 0 : 1;
}
