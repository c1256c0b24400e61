/*
 * Opens a shared library, finds its entry points and captures stack traces, with one
 * implementation for Windows and one for systems with dlopen. Either open function stores the
 * handle that lookup() needs, so one of them must succeed first. Failing to open throws, whereas a
 * failed lookup returns null with a text, so that the caller can add its own context.
 */
#include "native_library.h"

#include "bridge_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <execinfo.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace ktl {

#ifdef _WIN32

namespace {

// The first call only measures and the second converts. The length is passed explicitly, so no
// terminator is counted: a two-byte é gives size 1, and an empty string stays empty.
std::wstring widen(const std::string &utf8)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
    return wide;
}

std::string narrow(const std::wstring &wide)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
}

std::string lastErrorText()
{
    // Read before anything else, since later system calls may overwrite the code.
    const DWORD code = GetLastError();
    char *text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
    // pointer argument, which is why a char ** is cast to char *. Inserts are ignored because no
    // arguments are supplied for them.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    // When the system has no message for the code, text stays null and the result is, for example,
    // "error 126". LocalFree accepts null.
    std::string result = text ? text : "error " + std::to_string(code);
    LocalFree(text);
    return result;
}

} // namespace

void NativeLibrary::openPath(const std::string &path)
{
    // Searching the library's own folder lets it find dependencies placed beside it; this flag
    // requires an absolute path.
    m_handle = LoadLibraryExW(widen(path).c_str(), nullptr,
                              LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!m_handle)
        throw BridgeError(BridgeError::Kind::LibraryLoad, path + ": " + lastErrorText());
}

void NativeLibrary::openByName(const std::string &fileName)
{
    // The safe search excludes the current directory and PATH.
    m_handle = LoadLibraryExW(widen(fileName).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!m_handle)
        throw BridgeError(BridgeError::Kind::LibraryLoad, fileName + ": " + lastErrorText());
}

void *NativeLibrary::lookup(const char *name, std::string &error) const
{
    void *address = reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(m_handle), name));
    if (!address)
        error = std::string("Failed to lookup symbol '") + name + "': " + lastErrorText();
    return address;
}

const char *deviceLibraryFileName() { return "zolt_lib_ktl_app.dll"; }

std::string currentStackTrace()
{
    // Without debug symbols in the program the frames are named by module and offset, which a
    // developer resolves with the map of that build (addr2line -e <module> <offset>).
    void *frames[64];
    const USHORT count = CaptureStackBackTrace(0, 64, frames, nullptr);
    std::string trace;
    for (USHORT i = 0; i < count; ++i) {
        HMODULE module = nullptr;
        std::string name = "?";
        // Finds the module that contains the frame's address without raising its reference count,
        // so nothing has to be released. If none is found, the name stays "?" and the offset is
        // the full address.
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                   GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               static_cast<LPCWSTR>(frames[i]), &module)) {
            wchar_t path[MAX_PATH];
            const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
            std::wstring file(path, length);
            const auto slash = file.find_last_of(L"\\/");
            if (slash != std::wstring::npos)
                file.erase(0, slash + 1);
            if (!file.empty())
                name = narrow(file);
        }
        // A frame at 0x7ff612341234 in a module loaded at 0x7ff612340000 prints as +0x1234, which
        // stays the same wherever the module is loaded.
        const auto offset =
            reinterpret_cast<std::uintptr_t>(frames[i]) - reinterpret_cast<std::uintptr_t>(module);
        // The longest line needs 21 characters: "+0x", 16 digits, the newline and the terminator.
        char line[32];
        std::snprintf(line, sizeof line, "+0x%llx\n", static_cast<unsigned long long>(offset));
        trace += "#" + std::to_string(i) + " " + name + line;
    }
    return trace;
}

#else

namespace {

std::string dlErrorText()
{
    // dlerror() also clears the error, so it is read once and kept; it returns null when there is
    // none.
    const char *text = dlerror();
    return text ? text : "unknown error";
}

} // namespace

void NativeLibrary::openPath(const std::string &path)
{
    // RTLD_NOW makes unresolved functions fail here and not at their first call. RTLD_LOCAL keeps
    // the library's symbols from being used to resolve those of libraries loaded later.
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw BridgeError(BridgeError::Kind::LibraryLoad, dlErrorText());
}

void NativeLibrary::openByName(const std::string &fileName)
{
    // Called from this module, so the dynamic loader searches the module's own run path.
    m_handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw BridgeError(BridgeError::Kind::LibraryLoad, dlErrorText());
}

void *NativeLibrary::lookup(const char *name, std::string &error) const
{
    // Clears any older error, so the text read after a failure belongs to this lookup.
    dlerror();
    void *address = dlsym(m_handle, name);
    if (!address)
        error = std::string("Failed to lookup symbol '") + name + "': " + dlErrorText();
    return address;
}

const char *deviceLibraryFileName() { return "libzolt_lib_ktl_app.so"; }

std::string currentStackTrace()
{
    void *frames[64];
    const int count = backtrace(frames, 64);
    // The strings live in the same single allocation as the array, so freeing the outer pointer
    // frees them all. On failure it is null, the loop is skipped and the trace is empty.
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                          &std::free);
    std::string trace;
    for (int i = 0; symbols && i < count; ++i)
        trace += "#" + std::to_string(i) + " " + symbols.get()[i] + "\n";
    return trace;
}

#endif

} // namespace ktl
