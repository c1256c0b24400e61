// The window's rig actions: "Open rig…" compares the connected units with a rig file, "Save
// rig…" saves every connected unit to one, "Write rig" reviews and writes each unit its own
// entry in one batch, and "Coordinate…" plans clean frequencies for the connected units, to be
// written or saved. It holds the rig the overview compares with; the working copy is never
// touched by any of them.
#pragma once

#include "rig_file.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace ktl {

class AppController;
class FrequencyRulesSetting;

class RigActions : public QObject {
    Q_OBJECT

public:
    // page: what the dialogs open over. Both must outlive the actions; the rules are the
    // controller's frequency model's.
    RigActions(QWidget *page, AppController &controller);

    // The rig the overview compares with, or null.
    const RigFile *rig() const { return m_rig ? &*m_rig : nullptr; }
    // Its file's name, or "coordination plan" for a plan not saved yet.
    const QString &rigName() const { return m_rigName; }

    void openRig();
    void saveRig();
    void writeRig();
    void coordinate();
    // The coordination report of the connected units, to a PDF file the user picks.
    void report();
    // Stops comparing with the rig.
    void closeRig();

signals:
    void changed();

private:
    void compareWith(RigFile rig, const QString &name);
    // Every connected unit as a rig file keeps it; false (the user told why) when a unit's
    // settings are not read yet or no unit is connected.
    bool connectedEntries(const QString &title, std::vector<RigEntry> &entries);
    // Saves entries to a file the user picks; the rig is then compared with that file.
    void saveEntries(const QString &title, const std::vector<RigEntry> &entries);

    QWidget *m_page;
    AppController &m_controller;
    FrequencyRulesSetting &m_rules;
    std::optional<RigFile> m_rig;
    QString m_rigName;
};

} // namespace ktl
