#include "uihost_window.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ktl {

UihostWindow::UihostWindow(EngineProject project) : m_project(std::move(project)) {}

// Shuts the engine down while the window it draws into still exists; the base class then
// destroys the window.
UihostWindow::~UihostWindow() { m_viewController.reset(); }

bool UihostWindow::afterCreate()
{
    if (!Win32Window::afterCreate())
        return false;

    // The engine copies the project while it is created.
    std::vector<const char *> arguments;
    for (const std::string &argument : m_project.entryArguments)
        arguments.push_back(argument.c_str());
    const UihostProject project{m_project.assetsPath.c_str(),
                                m_project.icuDataPath.c_str(),
                                m_project.appModulePath.c_str(),
                                m_project.entrypoint,
                                static_cast<std::int32_t>(arguments.size()),
                                arguments.data()};
    const RECT frame = clientArea();
    // The view controller takes the engine, also a missing one, and reports its own failure.
    m_viewController.reset(uihost_view_controller_create(
        frame.right - frame.left, frame.bottom - frame.top, uihost_engine_create(&project)));
    if (!m_viewController)
        return false;
    UihostEngine *engine = uihost_view_controller_get_engine(m_viewController.get());
    UihostView *view = uihost_view_controller_get_view(m_viewController.get());
    if (!engine || !view)
        return false;

    // The host registers no plug-ins.
    embedChild(static_cast<HWND>(uihost_view_get_native_window(view)));
    uihost_engine_set_next_frame_callback(
        engine, [](void *self) { static_cast<UihostWindow *>(self)->show(); }, this);
    uihost_view_controller_force_redraw(m_viewController.get());
    return true;
}

void UihostWindow::beforeDestroy() { m_viewController.reset(); }

LRESULT UihostWindow::handleWindowMessage(UINT message, WPARAM wparam, LPARAM lparam)
{
    if (m_viewController) {
        std::int64_t result = 0;
        if (uihost_engine_process_message(engine(), windowHandle(), message, wparam, lparam,
                                          &result))
            return static_cast<LRESULT>(result);
        if (message == WM_FONTCHANGE)
            uihost_engine_reload_system_fonts(engine());
    }
    return Win32Window::handleWindowMessage(message, wparam, lparam);
}

UihostEngine *UihostWindow::engine() const
{
    return uihost_view_controller_get_engine(m_viewController.get());
}

} // namespace ktl
