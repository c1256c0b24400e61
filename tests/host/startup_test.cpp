// Start-up of the real application module: the order of its steps, the state the main page is
// first drawn with, the failure page, and shutting down while the device library is busy.
#include "codec.h"
#include "module_fixture.h"
#include "startup.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyle>

#include <gmock/gmock.h>

#include <filesystem>

using namespace ktl;
using namespace ktl::test;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

std::string call(FunctionId function, bool sync = false)
{
    return (sync ? "sync:" : "async:") + std::to_string(static_cast<int>(function));
}

int countOf(const std::string &log, const std::string &entry)
{
    int count = 0;
    for (std::size_t at = log.find(entry); at != std::string::npos; at = log.find(entry, at + 1))
        if ((at == 0 || log[at - 1] == ',') &&
            (at + entry.size() == log.size() || log[at + entry.size()] == ','))
            ++count;
    return count;
}

class StartupTest : public ModuleFixture {};

TEST_F(StartupTest, StepsRunInOrderAndTheFirstUnitByUuidIsSelectedBeforeTheFirstFrame)
{
    // Listed by the library in the other order: the uuid decides.
    control().connect("KTL-B", "Bravo", 6, 470000, 698000);
    control().connect("KTL-A", "Alpha", 8, 470000, 698000);
    ASSERT_TRUE(start("data/app.so"));

    std::string pageClass;
    int entries = -1;
    QString selected;
    FrameLog log;
    log.atFrame = [&] {
        pageClass = className(page());
        if (QComboBox *selector = page() ? unitSelector() : nullptr) {
            entries = selector->count();
            selected = selector->currentData().toString();
        }
    };
    ASSERT_TRUE(waitForFrame(log));

    EXPECT_EQ(pageClass, "ktl::MainPage");
    EXPECT_EQ(entries, 3); // both units and "All 2 units"
    EXPECT_EQ(selected, "KTL-A");
    EXPECT_EQ(view()->windowTitle(), "Morvel KTL");
    // Fusion under the theme's proxy, which draws the focus ring.
    const auto *themed = qobject_cast<const QProxyStyle *>(QApplication::style());
    ASSERT_NE(themed, nullptr);
    EXPECT_EQ(themed->baseStyle()->name(), "fusion");
    EXPECT_EQ(QLocale().name(), "en_US");

    // Bridge start with initialise, the controller's two synchronous questions, then start,
    // the subscription before the first list.
    const std::string expected =
        "content_hash,register_post_message,init_host_api,shutdown_callback," +
        call(FunctionId::Initialise) + "," + call(FunctionId::FeatureFlags, true) + "," +
        call(FunctionId::DefaultSettings, true) + "," + call(FunctionId::Start) + "," +
        call(FunctionId::SubscribeEvents) + "," + call(FunctionId::ListUnits);
    EXPECT_THAT(control().callLog(), StartsWith(expected));
}

struct FailureCase {
    const char *name;
    // Sets the test up; gives the module path and the text the failure page must show.
    std::function<std::pair<std::string, std::string>(const QString &tempDir)> arrange;
};

void PrintTo(const FailureCase &failure, std::ostream *out) { *out << failure.name; }

class StartupFailure : public ModuleFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailure, TheViewShowsTheFailurePageWithTheReason)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const auto [modulePath, reason] = GetParam().arrange(temp.path());
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(start(modulePath));
    FrameLog log;
    ASSERT_TRUE(waitForFrame(log));
    const std::string written = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(className(page()), "ktl::StartFailurePage");
    EXPECT_EQ(view()->windowTitle(), "Morvel KTL");
    auto *heading = page()->findChild<QLabel *>("startFailureHeading");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "Morvel KTL could not start");
    auto *details = page()->findChild<QPlainTextEdit *>("startFailureDetails");
    ASSERT_NE(details, nullptr);
    EXPECT_THAT(details->toPlainText().toStdString(), HasSubstr(reason));
    EXPECT_TRUE(details->isReadOnly());
    EXPECT_TRUE(details->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_FALSE(details->accessibleName().isEmpty());
    EXPECT_THAT(written,
                HasSubstr("KTL: starting up (opening and starting the device library) failed: "));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFailure,
    ::testing::Values(
        // No library where the variable points, none beside the module's program folder: the
        // page names the path that was tried.
        FailureCase{"MissingLibrary",
                    [](const QString &tempDir) {
                        const std::filesystem::path root = tempDir.toStdString();
                        std::filesystem::create_directories(root / "data");
                        std::filesystem::copy_file(KTL_APP_MODULE_PATH, root / "data" / "app.so");
                        const std::string dir = (root / "nothing-here").string();
                        qputenv("KTL_DEVICE_LIBRARY_DIR", QByteArray::fromStdString(dir));
                        return std::pair{
                            (root / "data" / "app.so").string(),
                            "after trying " +
                                QDir::toNativeSeparators(QDir::cleanPath(QString::fromStdString(
                                                             dir + "/" KTL_DEVICELIB_FILE_NAME)))
                                    .toStdString()};
                    }},
        FailureCase{"MismatchedLibrary",
                    [](const QString &) {
                        qputenv("KTL_DEVICE_LIBRARY_DIR", KTL_TESTLIBS_DIR "/mismatch");
                        return std::pair{std::string("data/app.so"),
                                         std::string("The application's interface hash")};
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

// A device library that is slow to answer: the window appears with a page that says so, and
// the main page takes its place once start-up has finished.
TEST_F(StartupTest, ASlowDeviceLibraryIsShownAsWaitingUntilTheMainPageArrives)
{
    control().setReplyDelay(static_cast<int>(FunctionId::Initialise),
                            Startup::kWaitingPageAfterMs + 1500);
    ASSERT_TRUE(start("data/app.so"));
    std::string firstPage;
    QStringList texts;
    FrameLog log;
    log.atFrame = [&] {
        firstPage = page() ? page()->objectName().toStdString() : "(none)";
        for (const QLabel *label : page()->findChildren<QLabel *>())
            texts << label->text();
    };
    ASSERT_TRUE(waitForFrame(log));
    EXPECT_EQ(firstPage, "startWaitingPage");
    EXPECT_EQ(texts,
              QStringList({Startup::kWaitingHeading, QString::fromUtf8(Startup::kWaitingText)}));

    ASSERT_TRUE(QTest::qWaitFor([&] { return className(page()) == "ktl::MainPage"; }, kWaitMs));
    EXPECT_EQ(view()->findChild<QWidget *>("startWaitingPage"), nullptr);
}

// The window closes while a call waits for its answer: the engine and the module shut down, the
// device library's shutdown runs, and nothing is left to answer into freed objects (the
// sanitizer build checks the rest at exit).
TEST_F(StartupTest, ClosingWhileACallIsInFlightShutsDownCleanly)
{
    control().connect("KTL-A", "Alpha", 8, 470000, 698000);
    ASSERT_TRUE(start("data/app.so"));
    FrameLog log;
    ASSERT_TRUE(waitForFrame(log));
    ASSERT_EQ(className(page()), "ktl::MainPage");

    control().setReplyDelay(static_cast<int>(FunctionId::ListUnits), 5000);
    const std::string list = call(FunctionId::ListUnits);
    const int listsBefore = countOf(control().callLog(), list);
    control().connect("KTL-B", "Bravo", 6, 470000, 698000);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return countOf(control().callLog(), list) > listsBefore; }, kWaitMs));

    uihost_view_controller_destroy(m_controller);
    m_controller = nullptr;
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(control().shutdownCount(), 1);
}

} // namespace
