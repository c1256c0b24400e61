// The Win32 test engine's engine: the application module it loaded from the project's path and
// the entry arguments it passes on, the pending next-frame callback, and the message hook.
#pragma once

#include "wide_text.h"

#include "uihost.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace ktl::test_engine {

class TestEngine {
public:
    // Loads the application module; nullptr after writing the reason to standard error.
    static std::unique_ptr<TestEngine> create(const UihostProject &project);
    TestEngine(const TestEngine &) = delete;
    TestEngine &operator=(const TestEngine &) = delete;
    ~TestEngine();

    // Runs the application module's entry in the view.
    void runEntry(HWND view) const;

    void setNextFrameCallback(UihostCallback callback, void *userData);
    // Calls the pending callback, if any, and forgets it: it fires once per setting.
    void frameDrawn();

    bool processMessage(UINT message, LRESULT &result) const;
    void reloadSystemFonts();

private:
    TestEngine() = default;

    HMODULE m_module = nullptr;
    UihostAppMain m_entry = nullptr;
    std::vector<std::string> m_arguments;
    UihostCallback m_nextFrameCallback = nullptr;
    void *m_nextFrameData = nullptr;
};

// The folder that holds the program, with a trailing separator.
std::wstring programFolder();

} // namespace ktl::test_engine
