/*
 * Loads a real application module and drives it through its entry function, logging the operations
 * as they happen. Creation copies the arguments, resolves the module's path, loads it and looks up
 * the entry; an engine that it returns therefore has both module and entry. After that the pending
 * next-frame callback is the state that changes: setting it replaces the previous one, and a drawn
 * frame consumes it.
 */
#include "test_engine.h"

#include "engine_log.h"
#include "test_engine_protocol.h"

#include <cstdio>
#include <cstdlib>

namespace ktl::test_engine {
namespace {

std::wstring resolvedPath(const std::string &path)
{
    std::wstring wide = widen(path);
    for (wchar_t &c : wide) {
        if (c == L'/')
            c = L'\\';
    }
    // A drive letter or a leading double backslash counts as absolute. Anything else is put after
    // the program's folder, so "data/app.so" becomes the folder plus "data\app.so".
    const bool absolute = wide.size() > 1 && (wide[1] == L':' || wide.starts_with(L"\\\\"));
    return absolute ? wide : programFolder() + wide;
}

const char *orEmpty(const char *text) { return text ? text : ""; }

} // namespace

std::wstring programFolder()
{
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::unique_ptr<TestEngine> TestEngine::create(const UihostProject &project)
{
    const char *entrypoint = project.entrypoint ? project.entrypoint : UIHOST_DEFAULT_ENTRYPOINT;
    logLine(std::string("engine_create assets=") + orEmpty(project.assetsPath) +
            " icu=" + orEmpty(project.icuDataPath) + " module=" + orEmpty(project.appModulePath) +
            " entrypoint=" + (project.entrypoint ? project.entrypoint : "(default)"));

    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<TestEngine> engine(new TestEngine);
    for (int32_t i = 0; i < project.argumentCount && project.arguments; ++i) {
        engine->m_arguments.emplace_back(orEmpty(project.arguments[i]));
        logLine("engine_argument " + std::to_string(i) + " " + engine->m_arguments.back());
    }

    const std::wstring modulePath = resolvedPath(orEmpty(project.appModulePath));
    engine->m_module = LoadLibraryW(modulePath.c_str());
    if (!engine->m_module) {
        std::fprintf(stderr, "uihost: cannot load the application module %s (error %lu).\n",
                     narrow(modulePath).c_str(), GetLastError());
        std::fflush(stderr);
        return nullptr;
    }
    engine->m_entry = reinterpret_cast<UihostAppMain>(
        reinterpret_cast<void (*)()>(GetProcAddress(engine->m_module, entrypoint)));
    // Returning here destroys the engine, and its destructor unloads the module again.
    if (!engine->m_entry) {
        std::fprintf(stderr, "uihost: the application module has no entry %s.\n", entrypoint);
        std::fflush(stderr);
        return nullptr;
    }
    logLine("module_loaded " + narrow(modulePath));
    return engine;
}

TestEngine::~TestEngine()
{
    if (m_module)
        FreeLibrary(m_module);
}

// The pointer array lives for this call alone, while the strings it points to belong to the
// engine. An entry that needs the array or the context later must copy it.
void TestEngine::runEntry(HWND view) const
{
    std::vector<const char *> arguments;
    for (const std::string &argument : m_arguments)
        arguments.push_back(argument.c_str());
    const UihostAppContext context{view, static_cast<int32_t>(arguments.size()), arguments.data()};
    m_entry(&context);
}

void TestEngine::setNextFrameCallback(UihostCallback callback, void *userData)
{
    logLine("next_frame_callback_set");
    m_nextFrameCallback = callback;
    m_nextFrameData = userData;
}

void TestEngine::frameDrawn()
{
    const UihostCallback callback = m_nextFrameCallback;
    if (!callback)
        return;
    // Cleared before the call, so that a callback which registers a successor does not have it
    // wiped out afterwards.
    m_nextFrameCallback = nullptr;
    logLine("next_frame_callback");
    callback(m_nextFrameData);
}

bool TestEngine::processMessage(UINT message, LRESULT &result) const
{
    // Read anew for each message, so a change to the variable takes effect at once. The value is a
    // decimal message number; unset or empty claims nothing.
    const std::string claimed = environmentValue(kClaimMessageVariable);
    if (claimed.empty() || std::strtoul(claimed.c_str(), nullptr, 10) != message)
        return false;
    logLine("message_claimed " + std::to_string(message));
    result = kClaimedResult;
    return true;
}

void TestEngine::reloadSystemFonts() { logLine("reload_system_fonts"); }

} // namespace ktl::test_engine
