// The entry points of the C interface. Nothing may unwind across it: every failure that cannot
// become a reply ends here as the interface's "nothing" value.
#include "export.h"
#include "interface_hash.h"
#include "ktl_bridge_api.h"
#include "library_runtime.h"

#include <cstdint>

#ifndef KTL_DEVICELIB_HASH_OFFSET
#define KTL_DEVICELIB_HASH_OFFSET 0
#endif

using ktl::LibraryRuntime;

#ifndef KTL_DEVICELIB_WITHOUT_SHUTDOWN_CALLBACK
namespace {

void shutdownLibrary(void *)
{
    try {
        LibraryRuntime::instance().shutdown();
    } catch (...) {
    }
}

} // namespace
#endif

extern "C" {

KTL_EXPORT BridgeReply bridge_dispatch_sync(int32_t function, uint8_t *buffer, int32_t capacity,
                                            int32_t used)
{
    try {
        return LibraryRuntime::instance().dispatchSync(function, buffer, capacity, used);
    } catch (...) {
        return {nullptr, 0};
    }
}

KTL_EXPORT void bridge_dispatch_async(int32_t function, int64_t port, uint8_t *buffer,
                                      int32_t capacity, int32_t used)
{
    try {
        LibraryRuntime::instance().dispatchAsync(function, port, buffer, capacity, used);
    } catch (...) {
    }
}

KTL_EXPORT uint8_t *bridge_buffer_new(int32_t size)
{
    try {
        return LibraryRuntime::instance().newBuffer(size);
    } catch (...) {
        return nullptr;
    }
}

KTL_EXPORT uint8_t *bridge_buffer_resize(uint8_t *buffer, int32_t, int32_t newCapacity)
{
    try {
        return LibraryRuntime::instance().resizeBuffer(buffer, newCapacity);
    } catch (...) {
        return nullptr;
    }
}

KTL_EXPORT void bridge_free_sync_reply(BridgeReply reply)
{
    try {
        LibraryRuntime::instance().freeSyncReply(reply);
    } catch (...) {
    }
}

#ifndef KTL_DEVICELIB_WITHOUT_CONTENT_HASH
KTL_EXPORT int32_t bridge_content_hash(void)
{
    try {
        LibraryRuntime::instance().callLog().add("content_hash");
    } catch (...) {
    }
    // Wraps around like the 32-bit value it is; the mismatching test build adds an offset.
    return static_cast<int32_t>(static_cast<uint32_t>(ktl::kInterfaceHash) +
                                static_cast<uint32_t>(KTL_DEVICELIB_HASH_OFFSET));
}
#endif

#ifndef KTL_DEVICELIB_WITHOUT_REGISTER_POST
KTL_EXPORT void bridge_register_post_message(BridgePostMessage post)
{
    try {
        LibraryRuntime &runtime = LibraryRuntime::instance();
        runtime.callLog().add("register_post_message");
        runtime.registerPoster(post);
    } catch (...) {
    }
}
#endif

KTL_EXPORT intptr_t bridge_init_host_api(void *)
{
    // The library posts through the registered function and needs nothing else of the host.
    try {
        LibraryRuntime::instance().callLog().add("init_host_api");
    } catch (...) {
    }
    return 0;
}

#ifndef KTL_DEVICELIB_WITHOUT_SHUTDOWN_CALLBACK
KTL_EXPORT BridgeShutdown bridge_shutdown_callback(void)
{
    try {
        LibraryRuntime::instance().callLog().add("shutdown_callback");
    } catch (...) {
    }
    return shutdownLibrary;
}
#endif

} // extern "C"
