// The application's only page: the header, one scrolling column with the connection panel, the
// status banner, the rig overview, the spectrum and the settings panels, and the button bar at the
// bottom. It hands each panel the controller's parts it reads (each panel follows their changes
// itself), refreshes the banner on every change of the unit roster and shows the result of every
// finished write batch.
#pragma once

#include <QWidget>

namespace ktl {

class AppController;
class ButtonBar;
class ConnectionPanel;
class PresetLibrary;
class StatusBanner;
struct WriteBatchResult;

class MainPage : public QWidget {
    Q_OBJECT

public:
    // Holds both by reference; they must outlive the page.
    MainPage(AppController &controller, PresetLibrary &presets, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *header();
    QWidget *scrollingColumn();
    void refresh();
    void showBatchResult(const WriteBatchResult &result);
    // The "Presets" button: opens the preset dialog, modal.
    void openPresetDialog();

    AppController &m_controller;
    PresetLibrary &m_presets;
    ConnectionPanel *m_connectionPanel = nullptr;
    StatusBanner *m_banner = nullptr;
    ButtonBar *m_buttonBar = nullptr;
    bool m_subscribed = false;
};

} // namespace ktl
