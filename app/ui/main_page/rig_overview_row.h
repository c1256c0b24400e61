// One connected unit in the rig overview: its number, name, serial, tuning range, channel count
// and enabled frequencies as the unit holds them, each one a write would change shown in the
// "different" green as "now → after", each frequency in conflict followed by a warning mark whose
// tip says why. The row is a button: pressing it (click, Space, Return) asks for its unit in the
// editor. Up, Down, Home and End ask the overview to move the focus to another row.
#pragma once

#include "rig_overview.h"

#include <QAbstractButton>

#include <vector>

class QGridLayout;
class QLabel;

namespace ktl {

class FlowLayout;

class RigOverviewRow : public QAbstractButton {
    Q_OBJECT

public:
    // Column widths in pixels, measured from the overview's fonts.
    struct Columns {
        int number = 0;
        int name = 0;
        int serial = 0;
        int range = 0;
        int channels = 0;
        int rig = 0; // the state against a rig file; none without one

        bool operator==(const Columns &) const = default;
    };

    // A frequency's value and its warning mark, side by side.
    struct FrequencyWidgets {
        QWidget *box = nullptr;
        QLabel *value = nullptr;
        QLabel *mark = nullptr;
    };

    explicit RigOverviewRow(QWidget *parent = nullptr);

    void setRow(const RigRow &row);
    void setColumns(const Columns &columns);
    const RigRow &row() const { return m_row; }

    QLabel *nameLabel() const { return m_name; }
    QLabel *unwrittenLabel() const { return m_unwritten; }
    // "matches", "differs: 3 settings", … against the open rig file; empty without one.
    QLabel *rigStateLabel() const { return m_rigState; }
    // The widgets of the frequencies shown, in channel order.
    std::vector<FrequencyWidgets> frequencies() const;

    // The widest the name column gets, and the columns that fit these rows.
    static Columns measureColumns(const QWidget *measure, const std::vector<RigRow> &rows);

signals:
    // -1 and 1: the row above and below; -2 and 2: the first and the last.
    void focusMoveRequested(int step);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showIdentity();
    void showFrequencies();
    void showRigState();
    FrequencyWidgets makeFrequency();

    RigRow m_row;
    bool m_shown = false; // m_row has been shown once
    Columns m_columns;
    QGridLayout *m_grid;
    QLabel *m_number;
    QLabel *m_name;
    QLabel *m_serial;
    QLabel *m_range;
    QLabel *m_channels;
    QLabel *m_rigState;
    QLabel *m_unwritten;
    QWidget *m_frequencyArea;
    FlowLayout *m_frequencyFlow;
    // Kept when fewer frequencies show, hidden, for when they come back.
    std::vector<FrequencyWidgets> m_frequencies;
};

} // namespace ktl
