// The byte form of every record, argument list, reply message and event that crosses between
// the application and the device library. Shared by both sides.
#pragma once

#include "feature_flags.h"
#include "ktl_event.h"
#include "setting_options.h"
#include "unit_check_result.h"
#include "unit_info.h"
#include "unit_settings.h"
#include "wire_reader.h"
#include "wire_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

// Function numbers of the device library's operations.
enum class FunctionId : std::int32_t {
    FeatureFlags = 1,
    SettingOptions = 4,
    SubscribeEvents = 5,
    DefaultSettings = 6,
    Initialise = 7,
    ReadSettings = 8,
    Start = 11,
    ListUnits = 12,
    WriteAll = 13,
    WriteUnit = 14,
};

// First byte of every reply and event-stream message.
enum class ReplyAction : std::uint8_t { Success = 0, Error = 1, Close = 2, Panic = 3 };

// Argument lists, in wire order.
struct ReadSettingsArgs {
    std::string uuid;
    bool operator==(const ReadSettingsArgs &) const = default;
};
struct StartArgs {
    bool simulate = false;
    bool operator==(const StartArgs &) const = default;
};
struct SubscribeEventsArgs {
    std::string sink; // decimal digits of the sink port id
    bool operator==(const SubscribeEventsArgs &) const = default;
};
struct WriteAllArgs {
    UnitSettings settings;
    bool keepCharge = false;
    bool operator==(const WriteAllArgs &) const = default;
};
struct WriteUnitArgs {
    std::string uuid;
    UnitSettings settings;
    bool keepName = false;
    bool keepCharge = false;
    bool operator==(const WriteUnitArgs &) const = default;
};

void encode(WireWriter &w, bool value);
void encode(WireWriter &w, std::uint16_t value);
void encode(WireWriter &w, std::uint32_t value);
void encode(WireWriter &w, const std::string &value);
void encode(WireWriter &w, const ChannelSettings &value);
void encode(WireWriter &w, const UnitSettings &value);
void encode(WireWriter &w, const UnitInfo &value);
void encode(WireWriter &w, const SettingOptions &value);
void encode(WireWriter &w, const UnitCheckResult &value);
void encode(WireWriter &w, const FeatureFlags &value);
void encode(WireWriter &w, const KtlEvent &value);
void encode(WireWriter &w, const ReadSettingsArgs &value);
void encode(WireWriter &w, const StartArgs &value);
void encode(WireWriter &w, const SubscribeEventsArgs &value);
void encode(WireWriter &w, const WriteAllArgs &value);
void encode(WireWriter &w, const WriteUnitArgs &value);

template <typename T> void encode(WireWriter &w, const std::vector<T> &values)
{
    w.writeCount(static_cast<std::int32_t>(values.size()));
    for (const T &value : values)
        encode(w, value);
}

template <typename T> void encode(WireWriter &w, const std::optional<T> &value)
{
    w.writeFlag(value.has_value());
    if (value)
        encode(w, *value);
}

void decode(WireReader &r, bool &out);
void decode(WireReader &r, std::uint16_t &out);
void decode(WireReader &r, std::uint32_t &out);
void decode(WireReader &r, std::string &out);
void decode(WireReader &r, ChannelSettings &out);
void decode(WireReader &r, UnitSettings &out);
void decode(WireReader &r, UnitInfo &out);
void decode(WireReader &r, SettingOptions &out);
void decode(WireReader &r, UnitCheckResult &out);
void decode(WireReader &r, FeatureFlags &out);
void decode(WireReader &r, KtlEvent &out);
void decode(WireReader &r, ReadSettingsArgs &out);
void decode(WireReader &r, StartArgs &out);
void decode(WireReader &r, SubscribeEventsArgs &out);
void decode(WireReader &r, WriteAllArgs &out);
void decode(WireReader &r, WriteUnitArgs &out);

// The fewest bytes one element takes on the wire, so that a list never reserves room for more
// elements than its remaining payload can hold, whatever count it claims.
template <typename T> inline constexpr std::size_t kMinWireSize = 1;
template <> inline constexpr std::size_t kMinWireSize<std::string> = 4;
template <> inline constexpr std::size_t kMinWireSize<ChannelSettings> = 7;
template <> inline constexpr std::size_t kMinWireSize<UnitInfo> = 14;
template <> inline constexpr std::size_t kMinWireSize<UnitCheckResult> = 12;

template <typename T> void decode(WireReader &r, std::vector<T> &out)
{
    const auto count = static_cast<std::size_t>(r.readLength());
    out.clear();
    out.reserve(std::min(count, r.remaining() / kMinWireSize<T>));
    for (std::size_t i = 0; i < count; ++i)
        decode(r, out.emplace_back());
}

template <typename T> void decode(WireReader &r, std::optional<T> &out)
{
    if (r.readFlag())
        decode(r, out.emplace());
    else
        out.reset();
}

template <typename T> T decodeValue(WireReader &r)
{
    T value{};
    decode(r, value);
    return value;
}

// Reply messages. A call's reply: action 0 yields the payload reader, every other action fails
// the call with a BridgeError. Bytes after the decoded result are ignored.
WireReader openCallReply(const std::uint8_t *data, std::size_t size);

template <typename T> T decodeCallReply(const std::uint8_t *data, std::size_t size)
{
    WireReader r = openCallReply(data, size);
    return decodeValue<T>(r);
}

// For operations without a result: only the action is checked.
void decodeEmptyCallReply(const std::uint8_t *data, std::size_t size);

// An event-stream message: an event, or nothing when the library closed the stream. An error,
// panic, unknown action or undecodable event throws the BridgeError that ends the stream.
std::optional<KtlEvent> decodeStreamMessage(const std::uint8_t *data, std::size_t size);

// Reply encoders, for the library side and for tests.
template <typename T> void encodeSuccessReply(WireWriter &w, const T &value)
{
    w.writeByte(static_cast<std::uint8_t>(ReplyAction::Success));
    encode(w, value);
}
void encodeEmptySuccessReply(WireWriter &w);
void encodeErrorReply(WireWriter &w, const std::string &message);
void encodePanicReply(WireWriter &w, const std::string &message);
void encodeCloseReply(WireWriter &w);

} // namespace ktl
