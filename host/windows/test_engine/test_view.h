// The Win32 test engine's view: a child window that the engine draws frames for. A frame is
// drawn into an offscreen bitmap, as a GPU engine renders into its swap chain, whether or not the
// window is visible yet (a hidden window gets no paint messages); the window shows the last
// frame whenever it is painted. After each frame the engine's next-frame callback fires.
#pragma once

#include <windows.h>

#include <memory>

namespace ktl::test_engine {

class TestEngine;

class TestView {
public:
    // The window is created as a child of the message-only window until the host embeds it.
    static std::unique_ptr<TestView> create(int width, int height, TestEngine &engine);
    TestView(const TestView &) = delete;
    TestView &operator=(const TestView &) = delete;
    ~TestView();

    HWND window() const { return m_window; }
    // Queues a frame, drawn from the message loop like an engine's frames are.
    void requestFrame();

private:
    explicit TestView(TestEngine &engine) : m_engine(engine) {}

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam);
    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam);
    void drawFrame();
    bool frameGateOpen();
    void paint();
    void simulateDpiChange(WPARAM wparam, LPARAM lparam);

    TestEngine &m_engine;
    HWND m_window = nullptr;
    HDC m_frameDc = nullptr;
    HBITMAP m_frame = nullptr;
    HGDIOBJ m_previousBitmap = nullptr;
    SIZE m_frameSize{};
    int m_frameCount = 0;
    bool m_waitingForGate = false;
};

} // namespace ktl::test_engine
