// The centred grey note under the connection panel while no unit's settings are known: that a
// unit's settings are being read, that no unit is connected, or why a unit could not be opened
// and what to do about it.
#pragma once

#include <QLabel>

#include <optional>

namespace ktl {

class AppController;

class StatusBanner : public QLabel {
    Q_OBJECT

public:
    explicit StatusBanner(const AppController &controller, QWidget *parent = nullptr);

    // The banner's text for the controller's state, or none when the unit's settings are known.
    // appImage: whether the tool runs as an AppImage, which chooses the permission hint.
    static std::optional<QString> textFor(const AppController &controller, bool appImage);

    // Shows, hides and words the banner after the controller's state; reads APPIMAGE each time.
    void refresh();

private:
    const AppController &m_controller;
};

} // namespace ktl
