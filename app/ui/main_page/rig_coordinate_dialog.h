// "Coordinate…": plans new clean frequencies for the connected units and shows the plan, channel
// by channel as old → new, with the channels it could not place. The user may move every enabled
// channel rather than only those in conflict, and edit what is already on the air (excluded
// ranges, other systems, a scan); the plan keeps clear of it and is made again when it changes.
// It plans as many spares as asked with it, clean against the plan. "Save rig…" and "Write rig"
// take the plan on; "Cancel" drops it.
#pragma once

#include "frequency_check.h"
#include "overlay_dialog.h"
#include "rig_entry_coordination.h"
#include "rig_file.h"

#include <cstdint>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace ktl {

class AirInputsPanel;
class AirInputsSetting;

class RigCoordinateDialog : public OverlayDialog {
    Q_OBJECT

public:
    // What the dialog closed with (QDialog::Rejected for "Cancel").
    enum Choice { SaveRig = 2, WriteRig = 3 };

    // entries: the units to coordinate as the rig file would hold them; air: what is already on
    // the air, edited in place by the dialog; spares: how many spares to plan at first.
    RigCoordinateDialog(QWidget *host, std::vector<RigEntry> entries, const FrequencyRules &rules,
                        AirInputsSetting &air, int spares = 0);

    // The plan shown; none when the entries could not be coordinated (the dialog says why).
    const std::optional<RigEntryCoordination> &plan() const { return m_plan; }
    // The spares planned with it, ascending; as many as fit of those asked.
    const std::vector<std::uint32_t> &spares() const { return m_spares; }

    QCheckBox *allChannels() const { return m_all; }
    QSpinBox *spareCount() const { return m_spareCount; }
    QLabel *spareSummary() const { return m_spareSummary; }
    QTableWidget *table() const { return m_table; }
    QLabel *summary() const { return m_summary; }
    AirInputsPanel *airInputs() const { return m_airPanel; }

private:
    void makePlan();
    void finish(int choice);
    void showPlan();
    void planSpares();

    std::vector<RigEntry> m_entries;
    FrequencyRules m_rules;
    AirInputsSetting &m_air;
    std::optional<RigEntryCoordination> m_plan;
    std::vector<std::uint32_t> m_spares;
    QCheckBox *m_all;
    QSpinBox *m_spareCount;
    QLabel *m_spareSummary;
    AirInputsPanel *m_airPanel;
    QLabel *m_summary;
    QTableWidget *m_table;
    QWidget *m_save;
    QWidget *m_write;
};

} // namespace ktl
