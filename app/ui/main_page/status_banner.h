// The centred grey note under the connection panel while no unit's settings are known: that a
// unit's settings are being read, that no unit is connected, or why a unit could not be opened
// and what to do about it.
#pragma once

#include <QLabel>

#include <optional>

namespace ktl {

class UnitRoster;

class StatusBanner : public QLabel {
    Q_OBJECT

public:
    explicit StatusBanner(const UnitRoster &roster, QWidget *parent = nullptr);

    // The banner's text for the roster's state, or none when the unit's settings are known.
    // appImage: whether the tool runs as an AppImage, which chooses the permission hint.
    static std::optional<QString> textFor(const UnitRoster &roster, bool appImage);

    // Shows, hides and words the banner after the roster's state; reads APPIMAGE each time.
    void refresh();

private:
    const UnitRoster &m_roster;
};

} // namespace ktl
