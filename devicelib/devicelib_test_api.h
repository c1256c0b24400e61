/* Test-only entry points of the stand-in device library. The application never calls them;
   tests use them to steer the simulated units and to provoke every failure the bridge handles. */
#ifndef KTL_DEVICELIB_TEST_API_H
#define KTL_DEVICELIB_TEST_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Back to the state after loading: no units, no event sink, no start, default timing, no
   scripted replies or failures, empty call log, showRfMode true, shutdown count 0. Threads keep
   running (a worker stopped by the shutdown function is started again). Asynchronous calls still
   waiting for their reply are dropped. The registered posting function stays, and the live
   counters keep counting what is really allocated. */
void devicelib_test_reset(void);

/* Milliseconds between steps of the simulation (connection, version, settings, write
   confirmation). Tests use small values; the default (300, or the environment variable
   KTL_SIMULATION_STEP_MS when it holds a whole number of milliseconds) suits a person
   watching. */
void devicelib_test_set_step_ms(int32_t ms);

/* Answer of featureFlags.showRfMode. */
void devicelib_test_set_show_rf_mode(uint8_t show);

/* Connects a simulated unit now: a connected event at once, its version and settings a step
   and two steps later. name may be empty. channelCount is limited to 0..64; the channels are
   spread over the range. A uuid that is connected already is disconnected first (plugged in
   again). */
void devicelib_test_connect(const char *uuid, const char *port, const char *name,
                            int32_t channelCount, uint32_t frequencyMin, uint32_t frequencyMax);
void devicelib_test_disconnect(const char *uuid, const char *reason);

/* The next write accepted for uuid ends with writeFinished ok=false and this message, and
   nothing is stored. */
void devicelib_test_fail_next_write(const char *uuid, const char *message);
/* The next write that includes uuid is refused for it with this reason, added after any reasons
   of its own (writeAll: in that unit's UnitCheckResult). */
void devicelib_test_refuse_next_write(const char *uuid, const char *reason);
/* The next write accepted for uuid is carried out (stored) but never confirmed. */
void devicelib_test_drop_next_confirmation(const char *uuid);

/* Sends openProblems with these texts (count 0: the empty list). */
void devicelib_test_open_problems(const char *const *problems, int32_t count);

/* Event stream endings: an error message (action 1 + text), a close (action 2), a panic
   (action 3 + text). The sink is forgotten after it; events go nowhere until the next
   subscribeEvents. */
void devicelib_test_stream_error(const char *message);
void devicelib_test_stream_close(void);
void devicelib_test_stream_panic(const char *message);
/* Posts these bytes unchanged to the event sink. */
void devicelib_test_post_raw_event(const uint8_t *bytes, int32_t length);

/* The next call of this function number is answered with these bytes instead of its real
   reply (sync or async alike); the call itself is not carried out. length 0 (or null bytes)
   scripts an empty message. */
void devicelib_test_set_raw_reply(int32_t function, const uint8_t *bytes, int32_t length);
/* The next call of this function number fails inside the library, as if its handler had thrown
   an exception with this reason; the call is answered with a panic that carries the reason. */
void devicelib_test_fail_next_call(int32_t function, const char *reason);
/* Async replies of this function number are posted this many milliseconds late: the call is
   carried out then, so its reply reflects the state at that time. */
void devicelib_test_set_reply_delay(int32_t function, int32_t ms);

/* Sync replies handed out and not yet released through bridge_free_sync_reply. */
int32_t devicelib_test_live_sync_replies(void);
/* Request buffers allocated through bridge_buffer_new and not yet freed by a dispatch. */
int32_t devicelib_test_live_request_buffers(void);

/* The entry points called so far, comma-separated, e.g.
   "content_hash,register_post_message,init_host_api,shutdown_callback,async:7".
   Dispatches appear as sync:N and async:N; the buffer functions, bridge_free_sync_reply and the
   shutdown function itself are not logged. Only the latest 10000 entries are kept.
   Copies at most capacity-1 bytes plus a terminator; returns the full length. */
int32_t devicelib_test_call_log(char *out, int32_t capacity);
/* How often the shutdown function has run. After it has run, asynchronous calls are answered
   at once with a panic ("has been shut down"); synchronous ones still work. */
int32_t devicelib_test_shutdown_count(void);

#ifdef __cplusplus
}
#endif

#endif
