// The controller's "Read KTL" command.
#include "app_controller.h"

#include "failure_report.h"

namespace ktl {

void AppController::readFromUnit()
{
    if (!m_roster.hasUnitSettings())
        return;
    if (!m_roster.isAllUnits()) {
        // Not awaited: the unit's fresh settings arrive later as an event, and what is loaded
        // now are the settings already known.
        const std::string uuid = *m_roster.selectedKey();
        const std::string what =
            "asking " + m_roster.displayName(uuid) + " to read its settings again";
        await(
            startCall([&] { return m_library.readSettings(uuid); }), [] {},
            [what](std::exception_ptr error) { reportFailure(what, error); });
    }
    const UnitInfo *reference = m_roster.selectedUnit(); // has settings: checked above
    m_editor.loadWorking(reference->settings.value(), loadedFrom(*reference));
    announce();
}

} // namespace ktl
