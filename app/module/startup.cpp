/*
 * Runs start-up as a chain on one object: a step that succeeds calls the next, and a failure in
 * the chain goes to fail(), which ends it with the failure page. A toolkit problem stops it before
 * anything asynchronous begins. The timer for the waiting page runs beside the chain, and the two
 * meet in m_finished and m_waitingPage. The library and the controller are held here only until
 * buildRoot() hands them to the root.
 */
#include "startup.h"

#include "app_controller.h"
#include "app_root.h"
#include "bridge.h"
#include "bridge_device_library.h"
#include "failure_report.h"
#include "labels.h"
#include "page_in_view.h"
#include "preset_store.h"
#include "simulation_flag.h"
#include "start_failure_page.h"
#include "start_failure_text.h"
#include "theme.h"
#include "when_finished.h"

#include <QApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <stdexcept>

namespace ktl {

namespace {

constexpr const char *kWindowTitle = "Morvel KTL";

// Outlives everything: what start-up creates is kept until the process ends, reachable from here.
QObject &keeper()
{
    // Allocated and never deleted: a plain static object would be destroyed at exit and take its
    // child Startup with it.
    static QObject *keeper = new QObject;
    return *keeper;
}

QString failureDetails(const QString &step, std::exception_ptr error)
{
    return QString::fromStdString(
        startFailureDetails(step.toStdString(), error, Bridge::instance().openDebugText()));
}

} // namespace

void Startup::begin(QWidget *view)
{
    auto *startup = new Startup(view, &keeper());
    if (!startup->prepareToolkit())
        return;
    // The timer is not stopped when start-up ends sooner, so showWaitingPage() has to check for
    // that itself.
    QTimer::singleShot(kWaitingPageAfterMs, startup, &Startup::showWaitingPage);
    startup->startDeviceBridge();
}

void Startup::showWaitingPage()
{
    if (m_finished || !m_view)
        return;
    auto *page = new QWidget;
    page->setObjectName("startWaitingPage");
    page->setAccessibleName(kWaitingHeading);
    auto *layout = new QVBoxLayout(page);
    const int margin = page->fontMetrics().height() * 2;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(headingLabel(kWaitingHeading));
    layout->addWidget(plainLabel(QString::fromUtf8(kWaitingText)));
    layout->addStretch(1);
    m_waitingPage = page;
    putPageInView(m_view, page);
}

void Startup::takeOverView()
{
    // Set for good, so that a timer firing later cannot add a waiting page beside the final one.
    m_finished = true;
    // Deleting the page at once also takes it out of the view's layout; if none was shown the
    // pointer is null and nothing happens.
    delete m_waitingPage.data();
}

Startup::Startup(QWidget *view, QObject *parent) : QObject(parent), m_view(view) {}

Startup::~Startup() = default;

bool Startup::prepareToolkit()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || !m_view) {
        reportFailure("starting the application",
                      std::make_exception_ptr(
                          std::runtime_error("the engine gave no widget application or no view")));
        return false;
    }
    applyTheme(*app);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_view->window()->setWindowTitle(kWindowTitle);
    return true;
}

void Startup::startDeviceBridge()
{
    const QString step = "opening and starting the device library";
    whenFinished(
        startCall([] { return startBridge(); }), this, [this] { createController(); },
        [this, step](std::exception_ptr error) { fail(step, error); });
}

void Startup::createController()
{
    try {
        // The controller is built on the object that m_library points to, so the library comes
        // first. Moving the pointer into the root later leaves that object where it is.
        m_library = std::make_unique<BridgeDeviceLibrary>(Bridge::instance());
        m_controller = std::make_unique<AppController>(*m_library);
    } catch (...) {
        fail("asking the device library for its features and factory settings",
             std::current_exception());
        return;
    }
    connectController();
}

void Startup::connectController()
{
    // The controller reports its own failures.
    whenFinished(
        m_controller->connectToLibrary(simulationFlag()), this, [this] { loadPresets(); },
        [this](std::exception_ptr error) {
            fail("connecting to the device library", error, true);
        });
}

void Startup::loadPresets()
{
    // A watcher rather than a continuation: in Qt 6.4, taking a move-only result out of the
    // future inside a .then() continuation crashes.
    auto *watcher = new QFutureWatcher<std::unique_ptr<PresetStore>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // Not a plain delete, because the watcher is still emitting the signal that runs this
        // code.
        watcher->deleteLater();
        QFuture<std::unique_ptr<PresetStore>> loaded = watcher->future();
        std::unique_ptr<PresetStore> presets;
        try {
            loaded.waitForFinished(); // rethrows a failure
            // A cancelled or empty future need not throw above, yet takeResult() needs a result to
            // take.
            if (loaded.isCanceled() || loaded.resultCount() == 0)
                throw std::runtime_error("the presets file was not read");
            presets = loaded.takeResult();
        } catch (...) {
            fail("loading the presets", std::current_exception());
            return;
        }
        buildRoot(std::move(presets));
    });
    // Set only after connecting, so that a load that finishes at once is not missed.
    watcher->setFuture(PresetStore::load());
}

void Startup::buildRoot(std::unique_ptr<PresetStore> presets)
{
    m_root = std::make_unique<AppRoot>(std::move(m_library), std::move(m_controller),
                                       std::move(presets));
    // The root already exists here, so it owns the controller and presets even without a view.
    if (!m_view)
        return; // the view went while starting: nothing to show any more
    takeOverView();
    try {
        m_root->showMainPage(m_view);
    } catch (...) {
        // fail() takes over the view a second time, which does no harm: m_waitingPage is null by
        // now.
        fail("building the main window", std::current_exception());
    }
}

void Startup::fail(const QString &step, std::exception_ptr error, bool reported)
{
    // Comes before the view check, so a failure is reported even when the view has gone.
    if (!reported)
        reportFailure("starting up (" + step.toStdString() + ")", error);
    if (!m_view)
        return;
    takeOverView();
    putPageInView(m_view, new StartFailurePage(failureDetails(step, error)));
}

} // namespace ktl
