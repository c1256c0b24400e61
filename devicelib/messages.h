// The byte messages the library sends: call replies and event-stream messages, each a complete
// byte array ready to be posted or handed back.
#pragma once

#include "codec.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace ktl {

using Bytes = std::vector<std::uint8_t>;

// Runs fill on a fresh writer and returns what it wrote.
template <typename Fill> Bytes encodeMessage(Fill &&fill)
{
    WireWriter writer(heapAllocator());
    // The writer leaves its buffer to its user, also when a write throws.
    struct FreeBuffer {
        WireWriter &writer;
        ~FreeBuffer() { std::free(writer.data()); }
    } freeBuffer{writer};
    fill(writer);
    return Bytes(writer.data(), writer.data() + writer.used());
}

template <typename T> Bytes successReply(const T &value)
{
    return encodeMessage([&](WireWriter &w) { encodeSuccessReply(w, value); });
}

Bytes emptySuccessReply();
Bytes errorReply(const std::string &message);
Bytes panicReply(const std::string &message);
Bytes closeReply();
Bytes eventMessage(const KtlEvent &event);
// The panic reply of a call of function that failed: what failed and why.
Bytes failureReply(std::int32_t function, const std::exception_ptr &failure);

// "listUnits (12)"; unknown numbers as "function 2".
std::string functionName(std::int32_t function);
bool isSyncFunction(std::int32_t function);
bool isAsyncFunction(std::int32_t function);

} // namespace ktl
