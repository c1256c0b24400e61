// An opened shared library and the lookup of its entry points, with the operating system's own
// error texts.
#pragma once

#include <string>

namespace ktl {

class NativeLibrary {
public:
    NativeLibrary() = default;
    NativeLibrary(const NativeLibrary &) = delete;
    NativeLibrary &operator=(const NativeLibrary &) = delete;
    // The library stays loaded for the rest of the process: the device library owns threads
    // that may still run until its shutdown function has been called at exit.
    ~NativeLibrary() = default;

    // Opens the file at an absolute path. Throws BridgeError(LibraryLoad) with the system's error.
    void openPath(const std::string &path);
    // Opens by bare file name through the system search, which never looks in the current
    // directory: on Linux the calling module's run path, LD_LIBRARY_PATH and the system folders;
    // on Windows the program's folder and the system folders.
    void openByName(const std::string &fileName);

    bool isOpen() const { return m_handle != nullptr; }

    // The entry point's address, or nullptr with the system's lookup error in error.
    void *lookup(const char *name, std::string &error) const;

private:
    void *m_handle = nullptr;
};

// The platform's file name of the device library.
const char *deviceLibraryFileName();

// The calling thread's stack, one frame a line, for failure messages.
std::string currentStackTrace();

} // namespace ktl
