// The application root: owns the device library's binding, the controller and the preset library
// of the run, and puts the main page into the engine's view.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace ktl {

class AppController;
class BridgeDeviceLibrary;
class PresetLibrary;
class PresetStore;

class AppRoot : public QObject {
    Q_OBJECT

public:
    AppRoot(std::unique_ptr<BridgeDeviceLibrary> library, std::unique_ptr<AppController> controller,
            std::unique_ptr<PresetStore> presets, QObject *parent = nullptr);
    ~AppRoot() override;

    // Builds the main page into the view. When the page goes with the view, the preset library
    // goes too, after finishing its saves; the controller stays until the process ends, because
    // answers of calls still in flight must find it.
    void showMainPage(QWidget *view);

private:
    std::unique_ptr<BridgeDeviceLibrary> m_library;
    std::unique_ptr<AppController> m_controller;
    std::unique_ptr<PresetLibrary> m_presets;
};

} // namespace ktl
