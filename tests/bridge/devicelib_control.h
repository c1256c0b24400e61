// Reaches the stand-in device library's test-only exports from a test that loads the library
// through the bridge: the same file opened again gives the same loaded instance.
#pragma once

#include "test_library.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ktl::test {

// A method here names one export and spells out its C signature; call() looks the name up and
// casts the address, and the method calls it at once. The compiler can't check that signature
// against the library, so a change to an export's parameters has to be repeated here by hand.
// Lookups aren't cached, so a missing export surfaces when its method is first used, not at
// construction.
class DevicelibControl {
public:
    explicit DevicelibControl(const std::string &path) { m_handle = openTestLibraryOrThrow(path); }

    void reset() { call<void (*)()>("devicelib_test_reset")(); }
    void setStepMs(int ms) { call<void (*)(std::int32_t)>("devicelib_test_set_step_ms")(ms); }
    void setShowRfMode(bool show)
    {
        call<void (*)(std::uint8_t)>("devicelib_test_set_show_rf_mode")(show ? 1 : 0);
    }
    // Callers don't choose the second string: it is fixed at "ttyUSB9", so a test that expects a
    // port text for a unit connected this way has to allow for that.
    void connect(const char *uuid, const char *name, int channels, std::uint32_t min,
                 std::uint32_t max)
    {
        call<void (*)(const char *, const char *, const char *, std::int32_t, std::uint32_t,
                      std::uint32_t)>("devicelib_test_connect")(uuid, "ttyUSB9", name, channels,
                                                                min, max);
    }
    void refuseNextWrite(const char *uuid, const char *reason)
    {
        call<void (*)(const char *, const char *)>("devicelib_test_refuse_next_write")(uuid,
                                                                                       reason);
    }
    void dropNextConfirmation(const char *uuid)
    {
        call<void (*)(const char *)>("devicelib_test_drop_next_confirmation")(uuid);
    }
    void openProblems(const std::vector<const char *> &problems)
    {
        // The array holds bare pointers, so the strings must outlive the call. An empty vector
        // passes a count of 0, and its data() may be null.
        call<void (*)(const char *const *, std::int32_t)>("devicelib_test_open_problems")(
            problems.data(), static_cast<std::int32_t>(problems.size()));
    }
    void streamError(const char *message)
    {
        call<void (*)(const char *)>("devicelib_test_stream_error")(message);
    }
    void streamPanic(const char *message)
    {
        call<void (*)(const char *)>("devicelib_test_stream_panic")(message);
    }
    void streamClose() { call<void (*)()>("devicelib_test_stream_close")(); }
    void postRawEvent(const std::vector<std::uint8_t> &bytes)
    {
        // The bytes go out unchanged with an explicit length, so a test can post malformed events
        // as well as valid ones.
        call<void (*)(const std::uint8_t *, std::int32_t)>("devicelib_test_post_raw_event")(
            bytes.data(), static_cast<std::int32_t>(bytes.size()));
    }
    void setRawReply(int function, const std::vector<std::uint8_t> &bytes)
    {
        call<void (*)(std::int32_t, const std::uint8_t *, std::int32_t)>(
            "devicelib_test_set_raw_reply")(function, bytes.data(),
                                            static_cast<std::int32_t>(bytes.size()));
    }
    void setReplyDelay(int function, int ms)
    {
        call<void (*)(std::int32_t, std::int32_t)>("devicelib_test_set_reply_delay")(function, ms);
    }
    void failNextCall(int function, const char *reason)
    {
        call<void (*)(std::int32_t, const char *)>("devicelib_test_fail_next_call")(function,
                                                                                    reason);
    }
    int liveSyncReplies() { return call<std::int32_t (*)()>("devicelib_test_live_sync_replies")(); }
    int liveRequestBuffers()
    {
        return call<std::int32_t (*)()>("devicelib_test_live_request_buffers")();
    }
    int shutdownCount() { return call<std::int32_t (*)()>("devicelib_test_shutdown_count")(); }
    std::string callLog()
    {
        auto log = call<std::int32_t (*)(char *, std::int32_t)>("devicelib_test_call_log");
        // The first call, with no buffer, only asks for the length; one byte is added for the
        // terminator. A reported length of 5 gives a 6-byte string, 6 is passed as the capacity,
        // and pop_back() then removes the last byte to leave 5.
        std::string text(static_cast<std::size_t>(log(nullptr, 0)) + 1, '\0');
        log(text.data(), static_cast<std::int32_t>(text.size()));
        text.pop_back();
        return text;
    }

private:
    // Fn can't be deduced from the argument, so callers always name it. The function returns the
    // pointer without calling it, which is why its users have a second pair of parentheses.
    template <typename Fn> Fn call(const char *name)
    {
        void *address = testLibrarySymbol(m_handle, name);
        // Calling through a null pointer would crash the test run; the exception fails one test
        // and names the export.
        if (!address)
            throw std::runtime_error(std::string("missing ") + name);
        return reinterpret_cast<Fn>(address);
    }

    void *m_handle;
};

} // namespace ktl::test
