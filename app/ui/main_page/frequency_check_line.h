// The line above the channel rows that sums up the frequency check ("Frequency check: 3 channels
// in conflict"), with "Find frequencies…", which fills the edited channels with clean frequencies,
// "Rules…", which changes the check's distances, and the import and export of frequency lists.
#pragma once

#include "frequency_list.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace ktl {

class FrequencyModel;
class FrequencyRulesSetting;
class SettingsEditor;
class UnitRoster;
struct FrequencyReport;

class FrequencyCheckLine : public QWidget {
    Q_OBJECT

public:
    FrequencyCheckLine(SettingsEditor &editor, const UnitRoster &roster,
                       FrequencyModel &frequencies, QWidget *parent = nullptr);

    void showReport(const FrequencyReport &report);

    QLabel *summary() const { return m_summary; }
    QPushButton *findButton() const { return m_find; }
    QPushButton *rulesButton() const { return m_rulesButton; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *exportButton() const { return m_export; }

    // A frequency list is a few hundred bytes; a file past this is not one.
    static constexpr qint64 kMaxListBytes = kMaxFrequencyListBytes;
    static constexpr int kExportedMessageMs = 4000;

private:
    void findFrequencies();
    void editRules();
    void importFrequencies();
    void exportFrequencies();

    SettingsEditor &m_editor;
    const UnitRoster &m_roster;
    FrequencyModel &m_frequencies;
    FrequencyRulesSetting &m_rules;
    QLabel *m_summary;
    QPushButton *m_find;
    QPushButton *m_rulesButton;
    QPushButton *m_import;
    QPushButton *m_export;
};

} // namespace ktl
