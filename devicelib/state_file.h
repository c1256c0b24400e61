// A small file that several processes read and replace whole: it is read at once, written to a
// temporary file beside it and renamed over it, and a lock file beside it lets one process at a
// time read, change and replace it. The platform's file calls stay inside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace ktl {

class StateFile {
public:
    // Larger files are refused rather than read into memory.
    static constexpr std::uintmax_t kMaxBytes = 8 * 1024 * 1024;

    struct Contents {
        bool exists = false;
        std::string text;
        std::string problem; // why it could not be read; empty when text holds it
    };

    // Held while a process reads, changes and replaces the file; released when destroyed, and by
    // the system when the process ends, so a process that dies leaves no stale lock behind.
    class Lock {
    public:
        explicit Lock(const StateFile &file);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

        // Why the lock could not be taken; empty while it is held.
        const std::string &problem() const { return m_problem; }

    private:
        std::string m_problem;
#ifdef _WIN32
        void *m_handle = nullptr;
#else
        int m_descriptor = -1;
#endif
    };

    // The path an environment variable names, as the system passes it (UTF-16 on Windows);
    // empty when the variable is absent or empty.
    static std::filesystem::path pathFromEnvironment(const char *variable);

    explicit StateFile(std::filesystem::path path) : m_path(std::move(path)) {}

    // The path as UTF-8, for messages.
    std::string shownPath() const;

    Contents read() const;
    // Replaces the file with text, whole or not at all; why it failed, or empty.
    std::string replace(const std::string &text) const;

private:
    std::filesystem::path sibling(const char *suffix) const;

    std::filesystem::path m_path;
};

} // namespace ktl
