// Runs an application module through the engine layer's C interface, as a host does, and looks
// into the Qt engine's view. The engine creates the QApplication itself, so a test starts
// without one.
#pragma once

#include "uihost.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ktl::test {

inline constexpr int kWaitMs = 20000;

// The next-frame callback's calls, with a check made at the moment of each call.
struct FrameLog {
    int calls = 0;
    std::function<void()> atFrame;
};

inline void onFrame(void *userData)
{
    auto *log = static_cast<FrameLog *>(userData);
    ++log->calls;
    if (log->atFrame)
        log->atFrame();
}

class EngineFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_controller)
            uihost_view_controller_destroy(m_controller);
    }

    // Creates the engine and the view controller; false when either failed.
    bool start(const std::string &modulePath, const std::vector<std::string> &arguments = {},
               int width = 1100, int height = 900)
    {
        std::vector<const char *> pointers;
        for (const std::string &argument : arguments)
            pointers.push_back(argument.c_str());
        const UihostProject project{"data/uihost_assets",
                                    "data/icudtl.dat",
                                    modulePath.c_str(),
                                    nullptr,
                                    static_cast<int32_t>(pointers.size()),
                                    pointers.data()};
        UihostEngine *engine = uihost_engine_create(&project);
        if (!engine)
            return false;
        m_controller = uihost_view_controller_create(width, height, engine);
        return m_controller != nullptr;
    }

    UihostEngine *engine() const { return uihost_view_controller_get_engine(m_controller); }
    // The Qt engine's view is the QWidget the module puts its page into.
    QWidget *view() const
    {
        return reinterpret_cast<QWidget *>(uihost_view_controller_get_view(m_controller));
    }
    QWidget *page() const
    {
        const auto children = view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        return children.isEmpty() ? nullptr : children.first();
    }

    // Arms the next-frame callback, asks for a redraw like the hosts do, and waits for it.
    bool waitForFrame(FrameLog &log)
    {
        const int before = log.calls;
        uihost_engine_set_next_frame_callback(engine(), onFrame, &log);
        uihost_view_controller_force_redraw(m_controller);
        return QTest::qWaitFor([&] { return log.calls > before; }, kWaitMs);
    }

    UihostViewController *m_controller = nullptr;
};

} // namespace ktl::test
