// The main window with the engine's view in it. The view controller lives from afterCreate()
// until the window is destroyed; the window becomes visible once the engine has drawn its
// first frame.
#pragma once

#include "engine_project.h"
#include "uihost.h"
#include "win32_window.h"

#include <memory>

namespace ktl {

class UihostWindow : public Win32Window {
public:
    explicit UihostWindow(EngineProject project);
    ~UihostWindow() override;

protected:
    LRESULT handleWindowMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    bool afterCreate() override;
    void beforeDestroy() override;

private:
    struct ViewControllerDeleter {
        void operator()(UihostViewController *controller) const
        {
            uihost_view_controller_destroy(controller);
        }
    };

    UihostEngine *engine() const;

    EngineProject m_project;
    std::unique_ptr<UihostViewController, ViewControllerDeleter> m_viewController;
};

} // namespace ktl
