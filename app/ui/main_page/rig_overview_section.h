// The rig overview above the channel table: a header that folds the section open and shut and
// sums it up ("4 units, 1 in frequency conflict"), and one row per connected unit. It follows the
// unit roster, the working copy and the frequency model, so that it shows what the editor
// holds; choosing a row selects its unit, as the connection panel's unit drop-down does. The
// section's rows are a single Tab stop: Up and Down move between the rows, Return or Space
// selects. The header holds the rig actions; while a rig file is open, each row says how its unit
// stands against it and the file's entries without a connected unit follow as rows of their own.
#pragma once

#include "rig_overview_row.h"

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <vector>

class QLabel;
class QScrollArea;
class QToolButton;

namespace ktl {

class AppController;
class RigActions;

class RigOverviewSection : public QWidget {
    Q_OBJECT

public:
    // The controller must outlive the section.
    explicit RigOverviewSection(AppController &controller, QWidget *parent = nullptr);

    // Brings the rows up to the roster's, the editor's and the frequency model's state, touching
    // only what changed. Runs on every change of any of them.
    void refresh();

    bool isExpanded() const;
    void setExpanded(bool expanded);

    QToolButton *toggle() const { return m_toggle; }
    QLabel *summary() const { return m_summary; }
    RigActions *actions() const { return m_actions; }
    // The rows shown: one per connected unit, in uuid order.
    int rowCount() const { return static_cast<int>(m_shown); }
    RigOverviewRow *row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *headerLine();
    void showSummary();
    // Shows m_lastRows.
    void showRows();
    RigOverviewRow *createRow();
    void orderRows(std::size_t from);
    void moveFocus(RigOverviewRow *from, int step);
    // The one row Tab stops at: the focused one, else the one in the editor, else the first.
    void makeTabStop(std::size_t index);
    void fitBody();

    AppController &m_controller;
    RigActions *m_actions;
    // What the rows were made from, to tell a change of it from one of the editor's marks alone.
    struct Shown {
        std::uint64_t checkRuns = 0;
        std::uint64_t rosterRevision = 0;
        std::size_t workingChannels = 0;

        bool operator==(const Shown &) const = default;
    };
    Shown m_madeFrom;
    QToolButton *m_toggle = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_writeRig = nullptr;
    QWidget *m_closeRig = nullptr;
    QWidget *m_lastHeaderWidget = nullptr; // the rows follow it in the Tab order
    QScrollArea *m_body = nullptr;
    QWidget *m_rowsWidget = nullptr;
    // Rows beyond m_shown are hidden, kept for when the units come back; a row is never deleted
    // while one of its own signals may still be running.
    std::vector<RigOverviewRow *> m_rows;
    std::size_t m_shown = 0;
    std::vector<RigRow> m_lastRows; // as the rows show them
    std::size_t m_tabStop = 0;
};

} // namespace ktl
