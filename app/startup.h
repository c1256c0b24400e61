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

    QPointer<QWidget> m_view;
    std::unique_ptr<BridgeDeviceLibrary> m_library;
    std::unique_ptr<AppController> m_controller;
    std::unique_ptr<AppRoot> m_root;
};

} // namespace ktl
