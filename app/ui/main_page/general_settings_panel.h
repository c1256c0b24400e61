// Every general (non-channel) setting of the working copy as a captioned row with its editor,
// coloured by how it compares with the unit (or the factory defaults), in one to four columns
// depending on the width. The panel keeps no settings: its widgets are made once and refreshed
// on every change of the settings editor or the unit roster, and every edit goes to the editor.
#pragma once

#include "setting_options.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QGridLayout;

namespace ktl {

struct GeneralSetting;
class HexKeyField;
class NumberField;
class SettingRow;
class SettingsEditor;
class UnitRoster;
struct UnitSettings;
struct WorkingSettings;

class GeneralSettingsPanel : public QWidget {
    Q_OBJECT

public:
    // Asks the library for the option lists of the choice settings; throws when that fails.
    using OptionsSource = std::function<SettingOptions()>;

    GeneralSettingsPanel(SettingsEditor &editor, const UnitRoster &roster, OptionsSource options,
                         QWidget *parent = nullptr);

    // Brings every row up to the editor's and the roster's state, touching only what changed.
    // Runs on every change of either; asks for the option lists anew each time.
    void refresh();

    // How many columns of rows a panel this wide shows: one per 300 pixels, one to four.
    static int columnsForWidth(int width);
    int columnCount() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    using Refresher = std::function<void(const WorkingSettings &, const UnitSettings &)>;
    using Choices = std::function<QStringList()>;

    void buildRows();
    SettingRow *addRow(const QString &caption, QWidget *editor, Refresher refresher);
    // One row per kind of setting, from its description in the settings table.
    void addChoice(const GeneralSetting &setting);
    void addSwitch(const GeneralSetting &setting);
    void addNumber(const GeneralSetting &setting);
    void addHexKey(const GeneralSetting &setting);
    QStringList optionsOf(std::vector<std::string> SettingOptions::*list) const;
    std::function<void(const std::optional<QString> &)> errorReporter(const char *label);
    void fetchOptions();
    // Places the shown rows in the grid, left to right, then the next line.
    void arrangeRows();

    // The settings editor, which every row reads and edits.
    SettingsEditor &m_editor;
    const UnitRoster &m_roster;
    OptionsSource m_optionsSource;
    QGridLayout *m_grid = nullptr;
    std::vector<SettingRow *> m_rows;
    std::vector<Refresher> m_refreshers;
    SettingRow *m_rfModeRow = nullptr;
    // The option lists last fetched; kept when a fetch fails.
    SettingOptions m_options;
    bool m_optionsFailing = false;
    int m_columns = 0;
    std::vector<SettingRow *> m_arranged;
};

} // namespace ktl
