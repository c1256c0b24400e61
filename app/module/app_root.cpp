/*
 * Joins the objects that start-up made to the main page: this root owns the controller and the
 * preset library, and the page is built on both.
 */
#include "app_root.h"

#include "app_controller.h"
#include "bridge_device_library.h"
#include "main_page.h"
#include "page_in_view.h"
#include "preset_failure_report.h"
#include "preset_library.h"
#include "preset_store.h"

#include <QWidget>

namespace ktl {

AppRoot::AppRoot(std::unique_ptr<BridgeDeviceLibrary> library,
                 std::unique_ptr<AppController> controller, std::unique_ptr<PresetStore> presets,
                 QObject *parent)
    : QObject(parent), m_library(std::move(library)), m_controller(std::move(controller)),
      m_presets(std::make_unique<PresetLibrary>(std::move(presets)))
{
}

AppRoot::~AppRoot() = default;

void AppRoot::showMainPage(QWidget *view)
{
    auto *page = new MainPage(*m_controller, *m_presets);
    reportUnseenSaveFailures(*m_presets, page);
    // QObject emits destroyed from its own destructor, so MainPage's destructor body has already
    // run when the library goes.
    connect(page, &QObject::destroyed, this, [this] { m_presets.reset(); });
    putPageInView(view, page);
}

} // namespace ktl
