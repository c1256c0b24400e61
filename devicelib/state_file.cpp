/*
 * Lets several processes share one small file by swapping it whole instead of editing it in place.
 * read() collects the content in chunks, and replace() fills a ".tmp" sibling, flushes it and
 * renames it over the path. Neither takes the lock itself: code that changes the file constructs a
 * Lock, checks its problem(), then reads and replaces while that Lock lives. Failures travel as
 * text, where an empty string means success, built from errno or from the Windows error code.
 */
#include "state_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace ktl {

namespace {

using Path = std::filesystem::path;

// A process holds the lock only while it reads and replaces a small file: one that holds it
// longer than this is stuck, and waiting on would freeze this one too.
constexpr std::chrono::seconds kLockWait{10};
// Polling at this pace gives a waiter at most about 2000 tries within the 10 seconds of kLockWait.
constexpr std::chrono::milliseconds kLockRetry{5};

// Drops the result of fclose, which is fine for a file that was only read; replace() closes by
// hand because there the result matters.
struct CloseFile {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

std::string errnoText(int error) { return std::generic_category().message(error); }

std::string quoted(const Path &path)
{
    // u8string() yields char8_t in C++20, which does not convert to std::string, so the bytes are
    // copied over one by one.
    const std::u8string text = path.u8string();
    return "\"" + std::string(text.begin(), text.end()) + "\"";
}

#ifdef _WIN32

std::string windowsErrorText(DWORD error)
{
    wchar_t *buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence
    // the cast; LocalFree below must release it. If the call fails, buffer stays null and the
    // numeric text remains the answer.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::string text = "Windows error " + std::to_string(error);
    if (length > 0) {
        // The first call only measures the UTF-8 size, the second one converts. length leaves out
        // the terminator, so none ends up in text.
        const int size = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr,
                                             0, nullptr, nullptr);
        text.assign(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), size,
                            nullptr, nullptr);
        // System messages end in a full stop and a line break, which would break up the sentence
        // they are put into: "Access is denied.\r\n" becomes "Access is denied".
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
            text.pop_back();
    }
    LocalFree(buffer);
    return text;
}

#endif

// Binary mode in both directions: on Windows, text mode would translate line ends, and the bytes
// read back would differ from those written.
std::FILE *openFile(const Path &path, bool forWriting)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), forWriting ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), forWriting ? "wb" : "rb");
#endif
}

// A rename must not publish a file whose bytes a power cut can still take away.
bool flushToDisk(std::FILE *file)
{
    // Two stages: fflush hands the C library's buffer to the system, then the call below makes the
    // system write its own cache to the disk. The second alone would miss bytes still in the
    // buffer.
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// Renames from to to in one step, replacing what is there; why it failed, or empty.
std::string moveOver(const Path &from, const Path &to)
{
#ifdef _WIN32
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return windowsErrorText(GetLastError());
#else
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return {};
    return errnoText(errno);
#endif
}

} // namespace

Path StateFile::pathFromEnvironment(const char *variable)
{
#ifdef _WIN32
    // The system's copy, which the C runtime's _putenv updates too, in UTF-16: a path in any
    // language survives.
    const std::wstring name(variable, variable + std::char_traits<char>::length(variable));
    // Without a buffer the call returns the size including the terminator, and with one the length
    // excluding it: for a value of 4 characters size is 5 and length is 4. A length of size or
    // more means that the value grew between the two calls, and it is then treated as absent.
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
    if (length == 0 || length >= size)
        return {};
    value.resize(length);
    return Path(value);
#else
    // getenv returns null for an absent variable, and a Path must not be built from null.
    const char *value = std::getenv(variable);
    return value ? Path(value) : Path();
#endif
}

std::string StateFile::shownPath() const { return quoted(m_path); }

StateFile::Contents StateFile::read() const
{
    Contents contents;
    // Cleared so that an error left over from an earlier call is not reported as the reason for
    // this one.
    errno = 0;
    const std::unique_ptr<std::FILE, CloseFile> file(openFile(m_path, false));
    if (!file) {
        const int error = errno;
        // A file that was never written holds nothing yet; anything else is a problem.
        if (error != ENOENT) {
            contents.exists = true;
            contents.problem = errnoText(error);
        }
        return contents;
    }
    contents.exists = true;
    char buffer[64 * 1024];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        contents.text.append(buffer, got);
        // Checked after each chunk, so at most one chunk beyond the limit is ever held. A file of
        // exactly kMaxBytes is still accepted.
        if (contents.text.size() > kMaxBytes) {
            contents.problem = "it is larger than " + std::to_string(kMaxBytes / 1024 / 1024) +
                               " MB, too large for the settings of simulated units";
            return contents;
        }
        // A short count means either the end of the file or an error; ferror below tells them
        // apart.
        if (got < sizeof buffer)
            break;
    }
    if (std::ferror(file.get()))
        contents.problem = errno != 0 ? errnoText(errno) : "it could not be read to its end";
    return contents;
}

std::string StateFile::replace(const std::string &text) const
{
    // A sibling lies in the same directory, so the rename does not have to cross file systems. The
    // name is fixed, so two writers would share it: callers hold the Lock.
    const Path temporary = sibling(".tmp");
    errno = 0;
    std::FILE *file = openFile(temporary, true);
    if (!file)
        return "the temporary file " + quoted(temporary) +
               " could not be created: " + errnoText(errno);
    const bool written =
        std::fwrite(text.data(), 1, text.size(), file) == text.size() && flushToDisk(file);
    // Saved at once, because fclose may change errno.
    const int error = errno;
    // Closed even after a failed write, so the handle is not leaked. Closing can itself report a
    // write error, so it counts towards success.
    const bool closed = std::fclose(file) == 0;
    std::error_code ignored;
    if (!written || !closed) {
        std::filesystem::remove(temporary, ignored);
        return "the temporary file " + quoted(temporary) +
               " could not be written: " + errnoText(written ? errno : error);
    }
    // The temporary file must be closed by now, as Windows does not move a file that is open this
    // way. Up to here m_path has not been touched.
    const std::string problem = moveOver(temporary, m_path);
    if (problem.empty())
        return {};
    std::filesystem::remove(temporary, ignored);
    return "the temporary file " + quoted(temporary) + " could not replace it: " + problem;
}

Path StateFile::sibling(const char *suffix) const
{
    // += appends to the file name itself, where /= would add a path component: "state" becomes
    // "state.tmp".
    Path path = m_path;
    path += suffix;
    return path;
}

StateFile::Lock::Lock(const StateFile &file)
{
    // The lock needs a file of its own: replace() puts a new file under m_path, and a lock on the
    // old one would not stop a process that opens the new one.
    const Path path = file.sibling(".lock");
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    const std::string timeout = "another program has held the lock file " + quoted(path) +
                                " for more than " + std::to_string(kLockWait.count()) + " s";
#ifdef _WIN32
    // Full sharing lets the other processes open the lock file too, so that they wait at
    // LockFileEx instead of failing here.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        m_problem = "the lock file " + quoted(path) +
                    " could not be opened: " + windowsErrorText(GetLastError());
        return;
    }
    for (;;) {
        // Zeroed, it stands for offset 0, so the lock covers the first byte. Windows allows
        // locking beyond the end, so the file may stay empty.
        OVERLAPPED overlapped{};
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &overlapped)) {
            m_handle = handle;
            return;
        }
        const DWORD error = GetLastError();
        // The deadline is looked at only after a failed try, so at least one attempt is made.
        // Errors other than a lock held elsewhere end the wait at once.
        if (error != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() > deadline) {
            CloseHandle(handle);
            m_problem = error == ERROR_LOCK_VIOLATION
                            ? timeout
                            : "the lock file " + quoted(path) +
                                  " could not be locked: " + windowsErrorText(error);
            return;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
#else
    // O_CLOEXEC keeps a program started by this process from inheriting the descriptor, which
    // would hold the lock on after this process had closed its own.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        m_problem = "the lock file " + quoted(path) + " could not be opened: " + errnoText(errno);
        return;
    }
    for (;;) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            m_descriptor = descriptor;
            return;
        }
        const int error = errno;
        // A signal that interrupts the call says nothing about the lock, so it leads to another
        // try just like a held one.
        const bool held = error == EWOULDBLOCK || error == EINTR;
        if (!held || std::chrono::steady_clock::now() > deadline) {
            ::close(descriptor);
            m_problem = held ? timeout
                             : "the lock file " + quoted(path) +
                                   " could not be locked: " + errnoText(error);
            return;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
#endif
}

StateFile::Lock::~Lock()
{
#ifdef _WIN32
    // Null when the constructor failed; it has closed the handle itself in that case.
    if (m_handle) {
        OVERLAPPED overlapped{};
        UnlockFileEx(m_handle, 0, 1, 0, &overlapped);
        CloseHandle(m_handle);
    }
#else
    // Closing the only descriptor of the lock file releases the lock.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
#endif
}

} // namespace ktl
