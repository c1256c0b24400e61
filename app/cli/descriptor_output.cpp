/*
 * Gathers output in a fixed buffer and hands it to the descriptor when the buffer runs full, when
 * a piece does not fit, or on a flush. Each of these ways ends in writeOut(), which keeps the
 * first error; after that nothing more is written, and flushOutput() turns the kept reason into a
 * message.
 */
#include "descriptor_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ktl {

DescriptorOutput::DescriptorOutput(int fd) : m_fd(fd)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

// The result is dropped here, so a caller that must know of a failure calls flushOutput() first.
DescriptorOutput::~DescriptorOutput() { drain(); }

int DescriptorOutput::overflow(int ch)
{
    if (!drain())
        return traits_type::eof();
    // An eof argument asks only for the drain; not_eof() then reports success.
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

std::streamsize DescriptorOutput::xsputn(const char *text, std::streamsize size)
{
    // With 4000 of 4096 bytes used, 96 more are copied; 97 drain the buffer first and then go
    // straight to the descriptor, which keeps the order.
    if (size <= epptr() - pptr()) {
        std::memcpy(pptr(), text, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    if (!drain() || !writeOut(text, static_cast<std::size_t>(size)))
        return 0;
    return size;
}

int DescriptorOutput::sync() { return drain() ? 0 : -1; }

bool DescriptorOutput::drain()
{
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    // Resetting the pointers leaves the bytes in place for writeOut(), and text that failed is not
    // sent again.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return writeOut(m_buffer.data(), size);
}

bool DescriptorOutput::writeOut(const char *data, std::size_t size)
{
    if (!m_failure.empty())
        return false;
    while (size > 0) {
#ifdef _WIN32
        const int written =
            ::_write(m_fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
#else
        const ssize_t written = ::write(m_fd, data, size);
#endif
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so EIO stands in and the loop cannot spin.
            const int error = written < 0 ? errno : EIO;
            m_failure = std::generic_category().message(error);
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool flushOutput(std::ostream &out, std::ostream &err)
{
    if (out.flush())
        return true;
    const auto *own = dynamic_cast<const DescriptorOutput *>(out.rdbuf());
    err << "The output could not be written: "
        << (own && !own->failure().empty() ? own->failure() : std::string("write error")) << ".\n";
    return false;
}

} // namespace ktl
