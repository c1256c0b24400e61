// The Qt engine layer through its C interface, with a stand-in application module.
#include "engine_fixture.h"
#include "window_fit.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gmock/gmock.h>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace ktl::test;
using ::testing::HasSubstr;

namespace {

#ifdef _WIN32
// The DPI the window system reports for the screen.
uint32_t systemDpi()
{
    // A null window gives the device context of the whole screen. It has to be released with the
    // same null window once the value is read.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return static_cast<uint32_t>(dpi);
}

// The host asks for the DPI before it creates the engine, to size its window.
TEST(MonitorDpi, IsTheWindowSystemsBeforeTheEngineExists)
{
    // Without an application object Qt cannot supply the DPI, so the values below must come from
    // elsewhere. The check also guards against an earlier test having left an application behind.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    EXPECT_EQ(uihost_get_dpi_for_monitor(primary), systemDpi());
    EXPECT_EQ(uihost_get_dpi_for_monitor(nullptr), systemDpi());
}
#endif

// One way for engine creation to fail, with the text that must appear on the error stream. A null
// entrypoint names no entry, as in the projects that load successfully.
struct CreateFailure {
    const char *name;
    std::string modulePath;
    const char *entrypoint;
    std::string reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CreateFailure. It shows the case name in place of a dump of the struct.
void PrintTo(const CreateFailure &failure, std::ostream *out) { *out << failure.name; }

class EngineCreateFailure : public ::testing::TestWithParam<CreateFailure> {};

TEST_P(EngineCreateFailure, GivesNullAndWritesTheReason)
{
    const CreateFailure &failure = GetParam();
    const UihostProject project{"data/uihost_assets",
                                "data/icudtl.dat",
                                failure.modulePath.c_str(),
                                failure.entrypoint,
                                0,
                                nullptr};
    ::testing::internal::CaptureStderr();
    UihostEngine *engine = uihost_engine_create(&project);
    // Ends the capture begun before the create call. It comes before the checks so that their own
    // output is not swallowed.
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(engine, nullptr);
    EXPECT_THAT(written, HasSubstr(failure.reason));
    // Qt allows one application object per process, so one left over from a failed create would
    // get in the way of the next engine.
    EXPECT_EQ(QCoreApplication::instance(), nullptr) << "the engine's application was kept";
}

// The expected path of the missing module goes through the same Qt calls on each platform, since
// on Windows it gains a drive and backslashes. The lambda makes the case name part of the test
// name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineCreateFailure,
    ::testing::Values(
        CreateFailure{
            "MissingModule", "/nonexistent/data/app.so", nullptr,
            "the application module " +
                QDir::toNativeSeparators(QFileInfo("/nonexistent/data/app.so").absoluteFilePath())
                    .toStdString() +
                " does not exist."},
        CreateFailure{"NotALibrary", KTL_NOT_A_LIBRARY, nullptr,
                      "cannot load the application module"},
        CreateFailure{"NoEntry", KTL_TEST_MODULE_PATH, "no_such_entry",
                      "has no entry point no_such_entry."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ViewControllerCreate, FailsWithoutAnEngineOrASize)
{
    ::testing::internal::CaptureStderr();
    // Without an engine there is nothing to take over, and the call reports the failure just as it
    // does for a bad size.
    EXPECT_EQ(uihost_view_controller_create(1100, 900, nullptr), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to create view controller.\n");

    const UihostProject project{
        "data/uihost_assets", "data/icudtl.dat", KTL_TEST_MODULE_PATH, nullptr, 0, nullptr};
    UihostEngine *engine = uihost_engine_create(&project);
    ASSERT_NE(engine, nullptr);
    ::testing::internal::CaptureStderr();
    // The engine is taken over and freed all the same.
    EXPECT_EQ(uihost_view_controller_create(0, 900, engine), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to create view controller.\n");
    // The application object lives as long as the engine, so its absence shows that the failed
    // call freed the engine. The test must therefore not destroy it again.
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

class EngineTest : public EngineFixture {};

TEST_F(EngineTest, NextFrameFiresOnceAfterThePageHasBeenDrawnWhileHidden)
{
    // The page arrives about 50 ms after the start, so the callback is armed and the redraw forced
    // while the view is still empty.
    ASSERT_TRUE(start(KTL_TEST_MODULE_PATH, {"--page-after-ms=50"}));
    FrameLog first;
    bool drawnAtFrame = false;
    // Looks at the paint count inside the callback. Checked after the wait, a paint that came
    // later than the callback would pass unnoticed.
    first.atFrame = [&] { drawnAtFrame = page() && page()->property("paintCount").toInt() > 0; };
    // Set and forced before the page exists: the frame waits for the page.
    ASSERT_TRUE(waitForFrame(first));
    EXPECT_TRUE(drawnAtFrame);
    // windowHandle() is null until the view has a native window, and that counts as not shown too.
    EXPECT_FALSE(view()->windowHandle() && view()->windowHandle()->isVisible())
        << "the window system was asked to show the view before its first frame";
    EXPECT_EQ(view()->size(), QSize(1100, 900));

    // Later frames go to the callback set for them, never again to the first one.
    FrameLog second;
    ASSERT_TRUE(waitForFrame(second));
    // waitForFrame arms the callback anew on each call, so two waits give exactly two calls. A
    // callback that stayed armed would push one of the counts below higher.
    ASSERT_TRUE(waitForFrame(second));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 2);
}

TEST_F(EngineTest, NextFrameWaitsForAPageThatNeverCame)
{
    ASSERT_TRUE(start(KTL_TEST_MODULE_PATH, {"--no-page"}));
    FrameLog log;
    // Armed by hand because waitForFrame would sit out its full timeout when no frame comes.
    uihost_engine_set_next_frame_callback(engine(), onFrame, &log);
    uihost_view_controller_force_redraw(m_controller);
    // The frame that was asked for is drawn on the next turn of the loop, or not at all.
    bool turned = false;
    // The inner timer starts only when the outer one fires, so it runs on a later turn of the
    // loop. By then a redraw queued by the call above has had its chance.
    QTimer::singleShot(0, [&] { QTimer::singleShot(0, [&] { turned = true; }); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return turned; }, kWaitMs));
    EXPECT_EQ(log.calls, 0);
}

TEST_F(EngineTest, AVisibleViewReportsTheFramesQtDraws)
{
    ASSERT_TRUE(start(KTL_TEST_MODULE_PATH));
    FrameLog first;
    ASSERT_TRUE(waitForFrame(first));
#ifndef _WIN32
    // Taken after the hidden frame and before showing, so that the later comparison counts only
    // paints caused by the show.
    const int paintsBeforeShown = page()->property("paintCount").toInt();
#endif
    uihost_view_set_window_title(uihost_view_controller_get_view(m_controller), "Morvel KTL");
    uihost_view_show(uihost_view_controller_get_view(m_controller));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
    EXPECT_EQ(view()->windowTitle(), "Morvel KTL");
#ifndef _WIN32
    // The top-level view shows the frame it drew while hidden; it is not drawn again.
    QCoreApplication::processEvents();
    EXPECT_EQ(page()->property("paintCount").toInt(), paintsBeforeShown);
#endif

    FrameLog repaint;
    // No redraw is forced this time. Changing the label's text makes Qt schedule a paint by
    // itself, and that paint alone has to trigger the callback.
    uihost_engine_set_next_frame_callback(engine(), onFrame, &repaint);
    static_cast<QLabel *>(page())->setText("changed");
    EXPECT_TRUE(QTest::qWaitFor([&] { return repaint.calls == 1; }, kWaitMs));
}

TEST(FittedWindowGeometry, KeepsTheSizeThatFitsAndCentresTheWindowInTheAvailableArea)
{
    struct Case {
        const char *name;
        QSize wanted;
        QRect available;
        QRect fitted;
    };
    const Case cases[] = {
        {"fits", {1100, 900}, {0, 0, 2560, 1560}, {730, 330, 1100, 900}},
        {"too tall (1280 x 720)", {1100, 900}, {0, 0, 1280, 720}, {90, 0, 1100, 720}},
        // 1600 x 1200 at scale 2 is 800 x 600 logical pixels.
        {"too wide and too tall", {1100, 900}, {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"a panel on top, a second screen",
         {1100, 900},
         {1920, 32, 1366, 736},
         {2053, 32, 1100, 736}},
        {"exactly the area", {1100, 900}, {0, 0, 1100, 900}, {0, 0, 1100, 900}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ktl::fittedWindowGeometry(c.wanted, c.available), c.fitted) << c.name;
    // 1366 x 768 at 150 % is 911 x 512 logical pixels, rounded up from 910.67: a window that
    // filled them would reach a pixel past the screen once rounded back.
    EXPECT_EQ(ktl::fittedWindowGeometry({1100, 900}, {0, 0, 911, 512}, 1.5), QRect(0, 0, 910, 511));
    EXPECT_EQ(ktl::fittedWindowGeometry({1100, 900}, {0, 0, 800, 600}, 2), QRect(0, 0, 800, 600));
}

TEST_F(EngineTest, AViewFittedToItsScreenKeepsWithinTheAvailableArea)
{
    ASSERT_TRUE(start(KTL_TEST_MODULE_PATH, {}, 1100, 900));
    // The offscreen platform's screen is smaller than the window.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    uihost_view_fit_to_screen(uihost_view_controller_get_view(m_controller));
    FrameLog log;
    ASSERT_TRUE(waitForFrame(log));
    EXPECT_EQ(view()->size(), QSize(1100, 900).boundedTo(available.size()));
    EXPECT_TRUE(available.contains(view()->frameGeometry()));
}

TEST_F(EngineTest, TheEntryGetsTheArgumentsAndTheModuleIsFoundFromTheProgramsFolder)
{
    // Another working folder: relative paths start at the program's folder, never here.
    QTemporaryDir elsewhere;
    // The working folder belongs to the whole process, so it is changed before the engine starts
    // and resolves the module's path.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // The arguments cover a space, a non-ASCII letter in UTF-8 and an empty string. The page joins
    // them with bars, so the bar at the end of the expected text proves that the empty last
    // argument arrived.
    ASSERT_TRUE(start(KTL_TEST_MODULE_FROM_PROGRAM, {"one", "two words", "\xc3\xbc", ""}));
    FrameLog log;
    ASSERT_TRUE(waitForFrame(log));
    EXPECT_EQ(static_cast<QLabel *>(page())->text(), QString::fromUtf8("one|two words|\xc3\xbc|"));
}

TEST_F(EngineTest, HostOperations)
{
    ASSERT_TRUE(start(KTL_TEST_MODULE_PATH));
    FrameLog log;
    ASSERT_TRUE(waitForFrame(log));

#ifdef _WIN32
    // A monitor is an HMONITOR: its DPI comes from the window system, not from Qt's screens.
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    EXPECT_EQ(uihost_get_dpi_for_monitor(primary), systemDpi());
    EXPECT_EQ(uihost_get_dpi_for_monitor(nullptr), systemDpi());
#else
    QScreen *screen = QGuiApplication::primaryScreen();
    // Logical DPI times the pixel ratio gives the physical figure a host sizes its window by; a
    // screen with 96 and a ratio of 2 would give 192.
    const auto expectedDpi =
        static_cast<uint32_t>(qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()));
    EXPECT_EQ(uihost_get_dpi_for_monitor(nullptr), expectedDpi);
    EXPECT_EQ(uihost_get_dpi_for_monitor(screen), expectedDpi);
    EXPECT_EQ(uihost_get_dpi_for_monitor(nullptr), 96u); // what the offscreen platform reports
#endif

    // Starts at a value the call would hardly write by itself, so that an untouched result can be
    // told from one set to 0. The return value 0 goes with leaving it alone.
    int64_t result = 7;
    EXPECT_EQ(uihost_engine_process_message(engine(), nullptr, 0x1D, 0, 0, &result), 0);
    EXPECT_EQ(result, 7);

    UihostView *view = uihost_view_controller_get_view(m_controller);
    EXPECT_NE(uihost_view_get_native_window(view), nullptr);
    // The native handle is the widget's own window id, not that of some wrapper around it.
    EXPECT_EQ(reinterpret_cast<WId>(uihost_view_get_native_window(view)), this->view()->winId());

    uihost_resync_output_streams();
}

TEST_F(EngineTest, ReloadingSystemFontsLaysThePageOutAgainWithTheSameFont)
{
    ASSERT_TRUE(start(KTL_TEST_MODULE_PATH));
    FrameLog log;
    ASSERT_TRUE(waitForFrame(log));
    const QFont font = QApplication::font();
    // The page counts its font changes. Only growth is checked below, since one reload may deliver
    // more than one change event.
    const int fontChanges = page()->property("fontChanges").toInt();
    uihost_engine_reload_system_fonts(engine());
    EXPECT_GT(page()->property("fontChanges").toInt(), fontChanges);
    // The reload must not swap the font itself, neither the application's nor the page's.
    EXPECT_EQ(QApplication::font(), font);
    EXPECT_EQ(page()->font(), font);
}

// Closing the top-level window ends the loop with 0, and destroying the view controller takes
// the engine's application object with it.
TEST(EngineLoop, ClosingTheWindowEndsTheLoopWithZero)
{
    // Built without the fixture, because this test destroys the controller itself and then checks
    // what is left.
    const UihostProject project{
        "data/uihost_assets", "data/icudtl.dat", KTL_TEST_MODULE_PATH, nullptr, 0, nullptr};
    UihostEngine *engine = uihost_engine_create(&project);
    ASSERT_NE(engine, nullptr);
    UihostViewController *controller = uihost_view_controller_create(1100, 900, engine);
    ASSERT_NE(controller, nullptr);
    UihostView *view = uihost_view_controller_get_view(controller);
    uihost_view_set_window_title(view, "Morvel KTL");

    // The callback receives the address of this local, so it has to outlive the event loop, as it
    // does here.
    struct Host {
        UihostView *view;
        bool shown = false;
    } host{view};
    // The C interface takes a plain function pointer, so the lambda captures nothing and gets its
    // state through the data pointer.
    uihost_engine_set_next_frame_callback(
        engine,
        [](void *data) {
            auto *host = static_cast<Host *>(data);
            uihost_view_show(host->view);
            host->shown = true;
            // What the window's close button does.
            QTimer::singleShot(
                0, [widget = reinterpret_cast<QWidget *>(host->view)] { widget->close(); });
        },
        &host);
    // Comes after the callback is set and before the loop runs. The frame it asks for shows the
    // window and queues the close that ends the loop.
    uihost_view_controller_force_redraw(controller);

    EXPECT_EQ(uihost_run_event_loop(), 0);
    // Tells a loop that ended through the closed window from one that returned 0 without drawing a
    // frame.
    EXPECT_TRUE(host.shown);
    uihost_view_controller_destroy(controller);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

} // namespace
