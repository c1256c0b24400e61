// Brings the application up in the engine's view, each step after the previous one has
// finished: the toolkit, the device bridge, the controller, its connection to the device library,
// the presets, and last the application root with the main page. When a step fails, the view
// shows the start-up failure page instead.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>

class QWidget;

namespace ktl {

class AppController;
class AppRoot;
class BridgeDeviceLibrary;
class PresetStore;

class Startup : public QObject {
    Q_OBJECT

public:
    // How long start-up may take before the view says that it is waiting for the device library.
    static constexpr int kWaitingPageAfterMs = 2000;
    static constexpr const char *kWaitingHeading = "Morvel KTL is starting";
    static constexpr const char *kWaitingText = "Waiting for the device library to answer…";

    // Starts the sequence in view; the rest runs on the UI thread's event loop. The sequence and
    // everything it creates live until the process ends.
    static void begin(QWidget *view);

    ~Startup() override;

private:
    explicit Startup(QWidget *view, QObject *parent);

    bool prepareToolkit();
    void startDeviceBridge();
    void createController();
    void connectController();
    void loadPresets();
    void buildRoot(std::unique_ptr<PresetStore> presets);
    // reported: the failure has already been written to standard error.
    void fail(const QString &step, std::exception_ptr error, bool reported = false);
    // Shown when the device library is slow to answer, so the window appears and says why.
    void showWaitingPage();
    // Replaces the waiting page, if any, with the page start-up ends with.
    void takeOverView();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_waitingPage;
    bool m_finished = false;
    std::unique_ptr<BridgeDeviceLibrary> m_library;
    std::unique_ptr<AppController> m_controller;
    std::unique_ptr<AppRoot> m_root;
};

} // namespace ktl
