// Standard output of the command line as a stream that keeps the system's reason when a write
// fails (a full disk, a closed pipe), so that the command can end with it instead of exit 0.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace ktl {

class DescriptorOutput : public std::streambuf {
public:
    // fd: an open file descriptor, written with the system's own write call; not closed here.
    explicit DescriptorOutput(int fd);
    ~DescriptorOutput() override;

    // The system's words for the first write that failed; empty while none has.
    const std::string &failure() const { return m_failure; }

protected:
    int overflow(int ch) override;
    std::streamsize xsputn(const char *text, std::streamsize size) override;
    int sync() override;

private:
    bool writeOut(const char *data, std::size_t size);
    bool drain();

    int m_fd;
    std::array<char, 4096> m_buffer{};
    std::string m_failure;
};

// Flushes out; when anything written to it was lost, says so on err with the system's reason and
// gives false.
bool flushOutput(std::ostream &out, std::ostream &err);

} // namespace ktl
