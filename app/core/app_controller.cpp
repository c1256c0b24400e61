/*
 * Joins the unit roster, the settings editor and the write batch, and handles what concerns more
 * than one of them. Construction asks the library for its defaults and gives them to the roster
 * and the editor. The queries compare the editor's working copy with the unit or units selected in
 * the roster. Commands first make their changes in the parts and only then let them announce, so
 * that no listener sees a half-made step.
 */
#include "app_controller.h"

#include <chrono>

namespace ktl {

// A steady clock does not jump when the system time is set. Its starting point is arbitrary, so
// only differences between two readings mean anything.
qint64 AppController::monotonicMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

AppController::Defaults AppController::fetchDefaults(DeviceLibrary &library)
{
    Defaults defaults;
    defaults.showRfMode = library.featureFlags().showRfMode;
    defaults.settings = library.defaultSettings();
    return defaults;
}

// The defaults are fetched before any member is built, so a failing library call leaves no
// half-made controller.
AppController::AppController(DeviceLibrary &library, Clock clock, QObject *parent)
    : AppController(library, std::move(clock), fetchDefaults(library), parent)
{
}

// The roster copies the default settings before the editor moves them away. That rests on m_roster
// being declared before m_editor, as members are built in order of declaration, not in the order
// written here.
AppController::AppController(DeviceLibrary &library, Clock clock, Defaults defaults,
                             QObject *parent)
    : QObject(parent), m_library(library), m_clock(std::move(clock)), m_roster(defaults.settings),
      m_editor(std::move(defaults.settings), defaults.showRfMode)
{
    m_roster.restartAutoLoadWindow(m_clock());
    // Whatever sets the working copy or the rename by hand ends the automatic first load.
    connect(&m_editor, &SettingsEditor::edited, this, [this] { m_roster.endAutoLoad(); });
    connect(&m_batch, &WriteBatch::unitConfirmed, this, &AppController::onUnitConfirmed);
}

// ---- Queries ----

std::string AppController::effectiveName() const
{
    // A rename counts even when it is an empty text.
    if (m_editor.nameEdit())
        return *m_editor.nameEdit();
    const UnitInfo *u = m_roster.selectedUnit();
    return u && u->settings ? u->settings->name : std::string();
}

bool AppController::hasUnwrittenChanges() const
{
    const UnitSettings &reference = m_roster.referenceSettings();
    const WorkingSettings &working = m_editor.working();
    // The charge is weighed separately, and only while chargeSet is true.
    return working.differsFrom(reference) || m_editor.nameEdit().has_value() ||
           (working.chargeSet && working.charge != reference.charge);
}

bool AppController::hasEditsSinceLoad() const
{
    // Both are needed: an edit that matches what the unit holds by now would lose nothing in a
    // reload.
    return m_editor.changedSinceLoad() && hasUnwrittenChanges();
}

std::optional<std::string> AppController::otherUnitToLoad() const
{
    const UnitInfo *reference = m_roster.selectedUnit();
    if (!reference || !reference->settings)
        return std::nullopt;
    // A working copy that came from no unit, such as the factory defaults, also counts as coming
    // from elsewhere.
    const std::optional<SettingsEditor::LoadedFrom> &from = m_editor.loadedFrom();
    if (from && from->uuid == reference->uuid)
        return std::nullopt;
    return reference->uuid;
}

std::string AppController::workingCopyText() const
{
    if (!m_roster.hasUnitSettings())
        return {};
    const std::optional<SettingsEditor::LoadedFrom> &from = m_editor.loadedFrom();
    // The name the unit has now; a unit that has gone keeps the name it had when loaded.
    std::string source = "the factory defaults";
    if (from)
        source = m_roster.unit(from->uuid) ? m_roster.displayName(from->uuid) : from->name;
    const std::string compared = m_roster.isAllUnits()
                                     ? "all " + std::to_string(m_roster.units().size()) + " units"
                                     : m_roster.displayName(*m_roster.selectedKey());
    // Under all units the longer form is used even when the source is one of them: "Working copy
    // from Stage Left, compared with all 3 units".
    if (!m_roster.isAllUnits() && from && from->uuid == *m_roster.selectedKey())
        return "Working copy of " + compared;
    return "Working copy from " + source + ", compared with " + compared;
}

ChannelNotes AppController::channelNotes() const
{
    return channelNotesFor(m_editor.working(), m_roster.targetUnits());
}

// ---- Commands ----

void AppController::selectUnit(const std::string &key)
{
    if (!m_roster.select(key))
        return;
    // The rename was meant for the unit selected before, so it goes before anyone hears of the new
    // selection.
    m_editor.dropNameEdit();
    announce();
}

void AppController::setName(const std::string &name)
{
    const UnitInfo *u = m_roster.selectedUnit();
    if (u && u->settings && u->settings->name == name)
        m_editor.editName(std::nullopt);
    else
        m_editor.editName(name);
}

// The selection is put right first, because the automatic load takes the unit selected after that.
// The caller has to announce.
void AppController::reconcileSelection()
{
    if (m_roster.reconcile())
        m_editor.dropNameEdit();
    // The limit itself is already too late: 9,999,999 microseconds after the start still loads,
    // 10,000,000 does not.
    if (!m_roster.autoLoadPending() || m_clock() - m_roster.startedAt() >= kAutoLoadWindowUs)
        return;
    // If the selected unit has not been read yet, nothing is loaded and a later call within the
    // window can try again.
    if (const UnitInfo *u = m_roster.selectedUnit(); u && u->settings)
        m_editor.loadWorking(*u->settings, loadedFrom(*u));
}

// The name is stored as it is now, so that workingCopyText() can still show it once the unit has
// gone.
SettingsEditor::LoadedFrom AppController::loadedFrom(const UnitInfo &unit) const
{
    return {unit.uuid, m_roster.displayName(unit.uuid)};
}

// A step's changes are all made: every part that changed says so, the roster first.
void AppController::announce()
{
    m_roster.announce();
    m_editor.announce();
    m_batch.announce();
}

} // namespace ktl
