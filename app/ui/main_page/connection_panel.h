// The strip at the top of the page: which units are connected, which one the editor works on
// (one unit or all of them), the unit's name, which a click renames, its serial number, what the
// working copy came from and is compared with (with a button that loads the selected unit's own
// settings when it came from elsewhere), and what the settings are compared with when no unit's
// settings are known. It keeps no state: every
// refresh reads the roster and the editor, and every choice goes to a controller command.
#pragma once

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QLabel;
class QPushButton;

namespace ktl {

class AppController;
class SettingsEditor;
class UnitRoster;
class IndicatorDot;
class NameButton;
class PageDropdown;
class PanelSection;

class ConnectionPanel : public QWidget {
    Q_OBJECT

public:
    ConnectionPanel(const UnitRoster &roster, const SettingsEditor &editor,
                    AppController &controller, QWidget *parent = nullptr);

    // Brings every section up to the roster's and the editor's state; widgets that show the same
    // thing as before are left alone. Runs on every change of either.
    void refresh();

private:
    // A unit selector entry: its text and the key it selects.
    using Entry = std::pair<QString, QString>;

    void buildUnitSection();
    void buildNameSection();
    void buildSerialSection();
    void buildConnectionSection();
    void buildComparedSection();
    void buildWorkingCopySection();

    std::vector<Entry> selectorEntries() const;
    void refreshUnitSelector();
    void refreshName();
    void refreshSerial();
    void refreshConnection();
    void refreshWorkingCopy();
    void loadSelectedUnit();
    void onUnitChosen(int index);
    void rename();

    const UnitRoster &m_roster;
    const SettingsEditor &m_editor;
    AppController &m_controller;
    PanelSection *m_unitSection = nullptr;
    PageDropdown *m_unitSelector = nullptr;
    PanelSection *m_nameSection = nullptr;
    NameButton *m_nameButton = nullptr;
    QLabel *m_namePlaceholder = nullptr;
    PanelSection *m_serialSection = nullptr;
    QLabel *m_serialValue = nullptr;
    PanelSection *m_connectionSection = nullptr;
    IndicatorDot *m_connectionDot = nullptr;
    QLabel *m_connectionText = nullptr;
    PanelSection *m_comparedSection = nullptr;
    PanelSection *m_workingCopySection = nullptr;
    QLabel *m_workingCopyText = nullptr;
    QPushButton *m_loadButton = nullptr;
};

} // namespace ktl
