// Feeds arbitrary bytes to every decoder of replies that come from the device library. Decoding
// may fail only with a BridgeError; whatever decodes must survive being encoded and decoded again.
#include "bridge_error.h"
#include "codec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ktl {
namespace {

[[noreturn]] void mismatch(const char *what)
{
    std::fprintf(stderr, "re-encoded %s decodes to a different value\n", what);
    std::abort();
}

template <typename Encode, typename Decode> auto reencodeAndDecode(Encode encodeIt, Decode decodeIt)
{
    WireWriter w(heapAllocator());
    encodeIt(w);
    // A value that decoded once must decode again from its own encoding; a failure here is a
    // codec fault, not bad input, so it is not caught.
    auto again = decodeIt(w.data(), static_cast<std::size_t>(w.used()));
    std::free(w.data());
    return again;
}

template <typename T>
void checkCallReply(const std::uint8_t *data, std::size_t size, const char *name)
{
    T value{};
    try {
        value = decodeCallReply<T>(data, size);
    } catch (const BridgeError &) {
        return;
    }
    const T again = reencodeAndDecode(
        [&](WireWriter &w) { encodeSuccessReply(w, value); },
        [](const std::uint8_t *d, std::size_t n) { return decodeCallReply<T>(d, n); });
    if (!(again == value))
        mismatch(name);
}

void checkStreamMessage(const std::uint8_t *data, std::size_t size)
{
    std::optional<KtlEvent> event;
    try {
        event = decodeStreamMessage(data, size);
    } catch (const BridgeError &) {
        return;
    }
    const std::optional<KtlEvent> again = reencodeAndDecode(
        [&](WireWriter &w) {
            if (event)
                encodeSuccessReply(w, *event);
            else
                encodeCloseReply(w);
        },
        [](const std::uint8_t *d, std::size_t n) { return decodeStreamMessage(d, n); });
    if (again != event)
        mismatch("stream message");
    if (event)
        (void)toString(*event); // diagnostics must cope with any decoded text
}

} // namespace
} // namespace ktl

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ktl;
    checkStreamMessage(data, size);
    checkCallReply<std::vector<UnitInfo>>(data, size, "listUnits reply");
    checkCallReply<SettingOptions>(data, size, "settingOptions reply");
    checkCallReply<UnitSettings>(data, size, "defaultSettings reply");
    checkCallReply<std::vector<UnitCheckResult>>(data, size, "writeAll reply");
    checkCallReply<std::vector<std::string>>(data, size, "writeUnit reply");
    return 0;
}
