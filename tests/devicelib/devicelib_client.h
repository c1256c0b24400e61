// A client of the device library that knows only its C header and the byte format: it opens the
// built library by path, looks up every entry point by name, writes requests into the library's
// own buffers and reads replies and events from the ports of a PortHub.
#pragma once

#include "codec.h"
#include "devicelib_test_api.h"
#include "ktl_bridge_api.h"
#include "port_hub.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ktl::test {

using ArgsWriter = std::function<void(WireWriter &)>;

class DevicelibClient {
public:
    // The library built by this project, opened once per process.
    static DevicelibClient &instance();

    explicit DevicelibClient(const std::string &path);

    void *symbol(const char *name) const;

    // The reply bytes of a synchronous call; the reply pair is released before returning.
    Bytes callSync(std::int32_t function, const ArgsWriter &args = {});
    // Dispatches an asynchronous call whose reply goes to a newly opened port; returns the port.
    std::int64_t callAsync(std::int32_t function, const ArgsWriter &args = {});
    // The reply posted to the port of callAsync (an empty message when none arrived in time).
    PortMessage awaitReply(std::int64_t port);
    Bytes callAsyncAndWait(std::int32_t function, const ArgsWriter &args = {});

    BufferAllocator allocator() const { return {bufferNew, bufferResize}; }

    BridgeDispatchSyncFn dispatchSync;
    BridgeDispatchAsyncFn dispatchAsync;
    BridgeBufferNewFn bufferNew;
    BridgeBufferResizeFn bufferResize;
    BridgeFreeSyncReplyFn freeSyncReply;
    BridgeContentHashFn contentHash;
    BridgeRegisterPostMessageFn registerPostMessage;
    BridgeInitHostApiFn initHostApi;
    BridgeShutdownCallbackFn shutdownCallback;

    decltype(&devicelib_test_reset) reset;
    decltype(&devicelib_test_set_step_ms) setStepMs;
    decltype(&devicelib_test_set_show_rf_mode) setShowRfMode;
    decltype(&devicelib_test_connect) connect;
    decltype(&devicelib_test_disconnect) disconnect;
    decltype(&devicelib_test_fail_next_write) failNextWrite;
    decltype(&devicelib_test_refuse_next_write) refuseNextWrite;
    decltype(&devicelib_test_drop_next_confirmation) dropNextConfirmation;
    decltype(&devicelib_test_open_problems) openProblems;
    decltype(&devicelib_test_stream_error) streamError;
    decltype(&devicelib_test_stream_close) streamClose;
    decltype(&devicelib_test_stream_panic) streamPanic;
    decltype(&devicelib_test_post_raw_event) postRawEvent;
    decltype(&devicelib_test_set_raw_reply) setRawReply;
    decltype(&devicelib_test_set_reply_delay) setReplyDelay;
    decltype(&devicelib_test_fail_next_call) failNextCall;
    decltype(&devicelib_test_live_sync_replies) liveSyncReplies;
    decltype(&devicelib_test_live_request_buffers) liveRequestBuffers;
    decltype(&devicelib_test_call_log) callLogInto;
    decltype(&devicelib_test_shutdown_count) shutdownCount;

    std::string callLog() const;

private:
    void *m_handle;
};

// The text of a panic reply; fails the test when the reply is anything else.
std::string panicText(const Bytes &reply);

} // namespace ktl::test
