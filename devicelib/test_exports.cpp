// The test-only entry points of devicelib_test_api.h: thin conversions from C arguments to the
// runtime's test controls.
#include "devicelib_test_api.h"
#include "export.h"

#include "factory_settings.h"
#include "library_runtime.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using ktl::Bytes;
using ktl::LibraryRuntime;

namespace {

LibraryRuntime &runtime() { return LibraryRuntime::instance(); }

// Building a std::string from a null pointer is undefined, so null becomes the empty string here.
std::string text(const char *value) { return value ? std::string(value) : std::string(); }

// Copies the caller's bytes, so the buffer need not outlive the call. Null, zero and negative
// lengths all give an empty result; a negative one would otherwise put the end of the range before
// its start.
Bytes bytesOf(const uint8_t *bytes, int32_t length)
{
    if (!bytes || length <= 0)
        return {};
    return Bytes(bytes, bytes + length);
}

} // namespace

extern "C" {

KTL_EXPORT void devicelib_test_reset(void) { runtime().reset(); }

KTL_EXPORT void devicelib_test_set_step_ms(int32_t ms) { runtime().setStepMs(ms); }

KTL_EXPORT void devicelib_test_set_show_rf_mode(uint8_t show)
{
    // C has passed a byte: 0 is false and every other value is true.
    runtime().setShowRfMode(show != 0);
}

KTL_EXPORT void devicelib_test_connect(const char *uuid, const char *port, const char *name,
                                       int32_t channelCount, uint32_t frequencyMin,
                                       uint32_t frequencyMax)
{
    runtime().connect(ktl::testUnitProfile(text(uuid), text(port), text(name), channelCount,
                                           frequencyMin, frequencyMax));
}

KTL_EXPORT void devicelib_test_disconnect(const char *uuid, const char *reason)
{
    runtime().disconnect(text(uuid), text(reason));
}

KTL_EXPORT void devicelib_test_fail_next_write(const char *uuid, const char *message)
{
    runtime().failNextWrite(text(uuid), text(message));
}

KTL_EXPORT void devicelib_test_refuse_next_write(const char *uuid, const char *reason)
{
    runtime().refuseNextWrite(text(uuid), text(reason));
}

KTL_EXPORT void devicelib_test_drop_next_confirmation(const char *uuid)
{
    runtime().dropNextConfirmation(text(uuid));
}

KTL_EXPORT void devicelib_test_open_problems(const char *const *problems, int32_t count)
{
    std::vector<std::string> list;
    // A null array gives an empty list whatever count says, as does a count of zero or less. A
    // null entry becomes an empty string and keeps its place in the list.
    for (int32_t i = 0; problems && i < count; ++i)
        list.push_back(text(problems[i]));
    runtime().openProblems(std::move(list));
}

KTL_EXPORT void devicelib_test_stream_error(const char *message)
{
    // The three stream calls differ only in the reply they build; all of them finish through
    // endStream.
    runtime().endStream(ktl::errorReply(text(message)));
}

KTL_EXPORT void devicelib_test_stream_close(void) { runtime().endStream(ktl::closeReply()); }

KTL_EXPORT void devicelib_test_stream_panic(const char *message)
{
    runtime().endStream(ktl::panicReply(text(message)));
}

KTL_EXPORT void devicelib_test_post_raw_event(const uint8_t *bytes, int32_t length)
{
    // The bytes go on as they are, without a check that they form an event, so malformed ones can
    // be posted too.
    runtime().postRawEvent(bytesOf(bytes, length));
}

KTL_EXPORT void devicelib_test_set_raw_reply(int32_t function, const uint8_t *bytes, int32_t length)
{
    // Null or empty bytes do not skip the call: the runtime receives an empty reply for this
    // function.
    runtime().setRawReply(function, bytesOf(bytes, length));
}

KTL_EXPORT void devicelib_test_fail_next_call(int32_t function, const char *reason)
{
    runtime().failNextCall(function, text(reason));
}

KTL_EXPORT void devicelib_test_set_reply_delay(int32_t function, int32_t ms)
{
    runtime().setReplyDelay(function, ms);
}

KTL_EXPORT int32_t devicelib_test_live_sync_replies(void) { return runtime().liveSyncReplies(); }

KTL_EXPORT int32_t devicelib_test_live_request_buffers(void)
{
    return runtime().liveRequestBuffers();
}

// Copies as much of the log as fits, always terminated, and returns the full length. A caller can
// pass null to learn the length, then call again with one byte more for the terminator.
KTL_EXPORT int32_t devicelib_test_call_log(char *out, int32_t capacity)
{
    // Taken once, so that the bytes copied and the length returned belong to the same log.
    const std::string log = runtime().callLog().text();
    if (out && capacity > 0) {
        // One byte is kept for the terminator: with a capacity of 8 and a log of 10 characters, 7
        // are copied and 10 is returned. The subtraction cannot wrap, since capacity is above zero
        // here.
        const std::size_t copied = std::min(log.size(), static_cast<std::size_t>(capacity) - 1);
        std::memcpy(out, log.data(), copied);
        out[copied] = '\0';
    }
    // A result equal to or above capacity tells the caller that the text was cut.
    return static_cast<int32_t>(log.size());
}

KTL_EXPORT int32_t devicelib_test_shutdown_count(void) { return runtime().shutdownCount(); }

} // extern "C"
