/* The C interface between the application and the device library.
   Every integer is a fixed-width type; the library exports each function below with C linkage. */
#ifndef KTL_BRIDGE_API_H
#define KTL_BRIDGE_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BridgeReply { /* the reply pair, passed and returned by value */
    uint8_t *data;           /* allocated by the library */
    int32_t length;          /* number of bytes at data */
} BridgeReply;

/* The host's posting function: delivers a copy of length bytes to the receive port
   (the callee copies before returning, so the library may free data at once).
   Callable from any thread. Returns 1 when the port is open and the message was queued,
   0 when the port is unknown or closed. */
typedef uint8_t (*BridgePostMessage)(int64_t port, const uint8_t *data, int32_t length);

typedef void (*BridgeShutdown)(void *unused);

BridgeReply bridge_dispatch_sync(int32_t function, uint8_t *buffer, int32_t capacity, int32_t used);
void bridge_dispatch_async(int32_t function, int64_t port, uint8_t *buffer, int32_t capacity,
                           int32_t used);
uint8_t *bridge_buffer_new(int32_t size);
uint8_t *bridge_buffer_resize(uint8_t *buffer, int32_t oldCapacity, int32_t newCapacity);
void bridge_free_sync_reply(BridgeReply reply);
int32_t bridge_content_hash(void);
void bridge_register_post_message(BridgePostMessage post);
intptr_t bridge_init_host_api(void *hostApiData);
BridgeShutdown bridge_shutdown_callback(void);

/* Ownership: a request buffer passed to bridge_dispatch_sync/async belongs to the library from
   that call on (the library frees it). Sync reply bytes are released by the application through
   bridge_free_sync_reply, exactly once, after decoding. */

/* Pointer types of the entry points, for looking them up by name. */
typedef BridgeReply (*BridgeDispatchSyncFn)(int32_t, uint8_t *, int32_t, int32_t);
typedef void (*BridgeDispatchAsyncFn)(int32_t, int64_t, uint8_t *, int32_t, int32_t);
typedef uint8_t *(*BridgeBufferNewFn)(int32_t);
typedef uint8_t *(*BridgeBufferResizeFn)(uint8_t *, int32_t, int32_t);
typedef void (*BridgeFreeSyncReplyFn)(BridgeReply);
typedef int32_t (*BridgeContentHashFn)(void);
typedef void (*BridgeRegisterPostMessageFn)(BridgePostMessage);
typedef intptr_t (*BridgeInitHostApiFn)(void *);
typedef BridgeShutdown (*BridgeShutdownCallbackFn)(void);

#ifdef __cplusplus
}
#endif

#endif
