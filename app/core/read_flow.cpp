// The controller's "Read KTL" command.
#include "app_controller.h"

#include "failure_report.h"

namespace ktl {

void AppController::readFromUnit()
{
    if (!hasUnitSettings())
        return;
    if (!isAllUnits()) {
        // Not awaited: the unit's fresh settings arrive later as an event, and what is loaded
        // now are the settings already known.
        const std::string uuid = *m_selectedKey;
        const std::string what = "asking " + displayName(uuid) + " to read its settings again";
        await(
            startCall([&] { return m_library.readSettings(uuid); }), [] {},
            [what](std::exception_ptr error) { reportFailure(what, error); });
    }
    loadWorking(referenceSettings());
    emit changed();
}

} // namespace ktl
