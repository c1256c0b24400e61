// The working copy's radio channels, one row each: number, frequency and the three flags, with
// the usable range above them. Values are coloured by how they compare with the unit's channels,
// channels a write would leave out are greyed and marked "*", and every edit goes to the
// controller. Rows are made when the number of channels grows and are otherwise only refreshed.
// Given the frequency model, it shows the check of every change: a line above the rows sums the
// check up and each channel in conflict carries a warning mark, and "Use a spare" while the model
// keeps spares.
#pragma once

#include "channel_row.h"

#include <QWidget>

#include <cstddef>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace ktl {

class FrequencyCheckLine;
class FrequencyModel;
class SettingsEditor;
class UnitRoster;
struct ChannelSettings;

class ChannelTable : public QWidget {
    Q_OBJECT

public:
    ChannelTable(SettingsEditor &editor, const UnitRoster &roster, QWidget *parent = nullptr);
    // With the frequency check; the model must outlive the table.
    ChannelTable(SettingsEditor &editor, const UnitRoster &roster, FrequencyModel &frequencies,
                 QWidget *parent = nullptr);

    // Brings the range line and every row up to the editor's and the roster's state, touching
    // only what changed. Runs on every change of either.
    void refresh();

    // The rows shown: one per channel of the working copy.
    int rowCount() const { return static_cast<int>(m_shown); }
    ChannelRow *row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    QLabel *rangeLabel() const { return m_range; }
    // Null without the frequency check.
    FrequencyCheckLine *checkLine() const { return m_checkLine; }

private:
    ChannelTable(SettingsEditor &editor, const UnitRoster &roster, FrequencyModel *frequencies,
                 QWidget *parent);
    QWidget *titleLine();
    void checkFrequencies();
    QWidget *headerRow();
    void showRows(std::size_t count);
    ChannelRow *createRow(int index);
    // New widgets join the end of the window's Tab order; this puts the new rows' controls back
    // after the rows above them.
    void orderNewRows(std::size_t from);
    QWidget *focusPredecessor() const;
    void editFrequency(int index);
    void setFlag(int index, bool ChannelSettings::*flag, bool value);
    void useSpare(int index);

    SettingsEditor &m_editor;
    const UnitRoster &m_roster;
    FrequencyModel *m_frequencies = nullptr;
    FrequencyCheckLine *m_checkLine = nullptr;
    ChannelRow::Columns m_columns;
    QLabel *m_range = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    // Rows beyond m_shown are hidden, kept for when the channels come back; a row is never
    // deleted while one of its own signals may still be running.
    std::vector<ChannelRow *> m_rows;
    std::size_t m_shown = 0;
};

} // namespace ktl
