/*
 * Loads the device library and turns its C entry points into calls that take an argument writer
 * and give back reply bytes. A synchronous call gets its reply straight from the dispatch
 * function, while an asynchronous one opens a port on the shared PortHub, passes the port number
 * along and collects the reply there later. Requests are written into buffers from the library's
 * own allocator. Asynchronous replies reach the hub only once a post function has been registered
 * with the library, which the constructor does not do.
 */
#include "devicelib_client.h"

#include "bridge_error.h"

#include <gtest/gtest.h>

#include "test_library.h"

#include <algorithm>
#include <stdexcept>

namespace ktl::test {

namespace {

// The function type is deduced from the field being filled. The cast checks nothing, so the
// field's declared type must match the exported function.
template <typename Fn> void lookUp(const DevicelibClient &client, Fn &target, const char *name)
{
    target = reinterpret_cast<Fn>(client.symbol(name));
}

} // namespace

DevicelibClient &DevicelibClient::instance()
{
    // Built on first use. If the constructor throws, the next call tries again.
    static DevicelibClient client(KTL_DEVICELIB_PATH);
    return client;
}

DevicelibClient::DevicelibClient(const std::string &path)
{
    // The hub must outlive the library's worker, which may post until the library's own static
    // state is torn down at exit: made first, it is destroyed last.
    PortHub::instance();
    // Must be set before the lookups below, since symbol() searches through this handle.
    m_handle = test::openTestLibraryOrThrow(path);
    lookUp(*this, dispatchSync, "bridge_dispatch_sync");
    lookUp(*this, dispatchAsync, "bridge_dispatch_async");
    lookUp(*this, bufferNew, "bridge_buffer_new");
    lookUp(*this, bufferResize, "bridge_buffer_resize");
    lookUp(*this, freeSyncReply, "bridge_free_sync_reply");
    lookUp(*this, contentHash, "bridge_content_hash");
    lookUp(*this, registerPostMessage, "bridge_register_post_message");
    lookUp(*this, initHostApi, "bridge_init_host_api");
    lookUp(*this, shutdownCallback, "bridge_shutdown_callback");
    lookUp(*this, reset, "devicelib_test_reset");
    lookUp(*this, setStepMs, "devicelib_test_set_step_ms");
    lookUp(*this, setShowRfMode, "devicelib_test_set_show_rf_mode");
    lookUp(*this, connect, "devicelib_test_connect");
    lookUp(*this, disconnect, "devicelib_test_disconnect");
    lookUp(*this, failNextWrite, "devicelib_test_fail_next_write");
    lookUp(*this, refuseNextWrite, "devicelib_test_refuse_next_write");
    lookUp(*this, dropNextConfirmation, "devicelib_test_drop_next_confirmation");
    lookUp(*this, openProblems, "devicelib_test_open_problems");
    lookUp(*this, streamError, "devicelib_test_stream_error");
    lookUp(*this, streamClose, "devicelib_test_stream_close");
    lookUp(*this, streamPanic, "devicelib_test_stream_panic");
    lookUp(*this, postRawEvent, "devicelib_test_post_raw_event");
    lookUp(*this, setRawReply, "devicelib_test_set_raw_reply");
    lookUp(*this, setReplyDelay, "devicelib_test_set_reply_delay");
    lookUp(*this, failNextCall, "devicelib_test_fail_next_call");
    lookUp(*this, liveSyncReplies, "devicelib_test_live_sync_replies");
    lookUp(*this, liveRequestBuffers, "devicelib_test_live_request_buffers");
    lookUp(*this, callLogInto, "devicelib_test_call_log");
    lookUp(*this, shutdownCount, "devicelib_test_shutdown_count");
}

// Throws instead of returning null, so an absent export ends the constructor with its name in the
// message rather than leaving a null pointer to crash a later call.
void *DevicelibClient::symbol(const char *name) const
{
    void *address = test::testLibrarySymbol(m_handle, name);
    if (!address)
        throw std::runtime_error(std::string("the device library does not export ") + name);
    return address;
}

Bytes DevicelibClient::callSync(std::int32_t function, const ArgsWriter &args)
{
    WireWriter writer(allocator());
    // An empty function means a call without arguments; invoking it would throw
    // std::bad_function_call.
    if (args)
        args(writer);
    const BridgeReply reply =
        dispatchSync(function, writer.data(), writer.capacity(), writer.used());
    // The bytes are copied before the reply is released, as they belong to the library. A negative
    // length counts as 0 and gives an empty result.
    Bytes bytes(reply.data, reply.data + std::max(reply.length, 0));
    freeSyncReply(reply);
    return bytes;
}

std::int64_t DevicelibClient::callAsync(std::int32_t function, const ArgsWriter &args)
{
    // Opened before the dispatch, so a reply posted at once already has a port to land on.
    const std::int64_t port = PortHub::instance().open();
    WireWriter writer(allocator());
    if (args)
        args(writer);
    dispatchAsync(function, port, writer.data(), writer.capacity(), writer.used());
    return port;
}

PortMessage DevicelibClient::awaitReply(std::int64_t port)
{
    std::optional<PortMessage> reply = PortHub::instance().next(port);
    // Closed whether or not a reply came, so a port can be awaited only once.
    PortHub::instance().close(port);
    if (!reply) {
        ADD_FAILURE() << "no reply arrived on port " << port;
        return {0, {}};
    }
    // The move is needed because the value inside the optional would otherwise be copied on
    // return.
    return std::move(*reply);
}

Bytes DevicelibClient::callAsyncAndWait(std::int32_t function, const ArgsWriter &args)
{
    return awaitReply(callAsync(function, args)).bytes;
}

std::string DevicelibClient::callLog() const
{
    // The first call only asks for the length, and one more character makes room for the
    // terminator, which is dropped again below. A log of 12 characters uses a buffer of 13 and
    // returns 12.
    std::string text(static_cast<std::size_t>(callLogInto(nullptr, 0)) + 1, '\0');
    callLogInto(text.data(), static_cast<std::int32_t>(text.size()));
    text.pop_back();
    return text;
}

std::string panicText(const Bytes &reply)
{
    try {
        // Decoding throws on an error reply, so a normal return means success and falls through to
        // the failure at the end.
        decodeEmptyCallReply(reply.data(), reply.size());
    } catch (const BridgeError &error) {
        if (error.kind() == BridgeError::Kind::Panic)
            return error.what();
        ADD_FAILURE() << "expected a panic reply, got " << error.what();
        return {};
    }
    ADD_FAILURE() << "expected a panic reply, got a success";
    return {};
}

} // namespace ktl::test
