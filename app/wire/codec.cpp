/*
 * Turns records, arguments and events into bytes and back, and wraps them in messages whose first
 * byte tells success, error, close or panic. Fields are written one after another without names or
 * tags, so each encode and its decode must list the same fields in the same order. Records nest by
 * calling the overloads of their parts, with the templates in codec.h handling lists and
 * optionals. Replies to calls and event-stream messages share the action byte but have separate
 * entry points, because they treat close and error differently.
 */
#include "codec.h"

#include "bridge_error.h"

#include <cstdio>

namespace ktl {

namespace {

// Gives upper-case pairs parted by spaces: the bytes 1, 10 and 255 become "01 0A FF". No bytes
// give an empty text.
std::string hexBytes(const std::uint8_t *data, std::size_t size)
{
    std::string text;
    text.reserve(size * 3);
    // Room for the longest piece, a space and two digits, plus the terminating zero.
    char part[4];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(part, sizeof part, i == 0 ? "%02X" : " %02X", data[i]);
        text += part;
    }
    return text;
}

// Being noreturn, it lets the reply switches end in this call without returning a value after it.
[[noreturn]] void failUnsupported(std::uint8_t action)
{
    throw BridgeError(BridgeError::Kind::UnsupportedAction,
                      "Unsupported reply action " + std::to_string(action));
}

std::string decodePanicText(WireReader &r) { return decodeValue<std::string>(r); }

} // namespace

// These scalar overloads let the list, optional and reply templates call encode without knowing
// the element type.
void encode(WireWriter &w, bool value) { w.writeFlag(value); }
void encode(WireWriter &w, std::uint16_t value) { w.writeU16(value); }
void encode(WireWriter &w, std::uint32_t value) { w.writeU32(value); }
void encode(WireWriter &w, const std::string &value) { w.writeText(value); }

// Four bytes of frequency and three flags of one byte make the 7 that kMinWireSize gives for a
// row; a field added here changes that figure too.
void encode(WireWriter &w, const ChannelSettings &c)
{
    w.writeU32(c.frequency);
    w.writeFlag(c.delayEnable);
    w.writeFlag(c.votingEnable);
    w.writeFlag(c.channelEnable);
}

// Most fields are plain texts in a row, so swapping two of them on one side only would still
// decode without an error and put the values under the wrong names. Change the order here and in
// the matching decode together.
void encode(WireWriter &w, const UnitSettings &s)
{
    w.writeText(s.name);
    w.writeU32(s.serial);
    w.writeText(s.voicePromptsEnable);
    w.writeFlag(s.bootAnnounce);
    w.writeU16(s.delayMs);
    w.writeText(s.hphMode);
    w.writeText(s.led);
    w.writeText(s.charge);
    w.writeText(s.squelch);
    w.writeText(s.abButton);
    w.writeText(s.starButton);
    w.writeText(s.rfMode);
    w.writeText(s.compander);
    w.writeText(s.batteryType);
    w.writeText(s.encryption);
    w.writeText(s.audioEq);
    w.writeFlag(s.gainBoost);
    w.writeU32(s.frequencyMin);
    w.writeU32(s.frequencyMax);
    encode(w, s.channels);
}

// The minimum of 14 bytes in codec.h comes from this layout: three empty texts of 4 bytes each,
// and one byte each for version and settings at their shortest.
void encode(WireWriter &w, const UnitInfo &u)
{
    w.writeText(u.uuid);
    w.writeText(u.port);
    encode(w, u.version);
    encode(w, u.settings);
    w.writeText(u.details);
}

void encode(WireWriter &w, const SettingOptions &o)
{
    encode(w, o.voicePromptsOptions);
    encode(w, o.hphModeOptions);
    encode(w, o.ledOptions);
    encode(w, o.chargeOptions);
    encode(w, o.squelchOptions);
    encode(w, o.buttonOptions);
    encode(w, o.rfModeOptions);
    encode(w, o.companderOptions);
    encode(w, o.batteryTypeOptions);
    encode(w, o.audioEqOptions);
}

// At its shortest this is two empty texts and an empty list, 4 bytes each, which is the 12 in
// kMinWireSize.
void encode(WireWriter &w, const UnitCheckResult &r)
{
    w.writeText(r.uuid);
    w.writeText(r.name);
    encode(w, r.problems);
}

void encode(WireWriter &w, const FeatureFlags &f) { w.writeFlag(f.showRfMode); }

namespace {

// Writes only the event's fields; the number that tells the events apart is written before the
// visit. std::visit needs a matching overload for every alternative, so an event type added to the
// variant has to be handled here before this compiles.
struct EventEncoder {
    WireWriter &w;
    void operator()(const ConnectedEvent &e) const
    {
        w.writeText(e.uuid);
        w.writeText(e.port);
    }
    void operator()(const DisconnectedEvent &e) const
    {
        w.writeText(e.uuid);
        w.writeText(e.reason);
    }
    void operator()(const SettingsEvent &e) const
    {
        w.writeText(e.uuid);
        encode(w, e.settings);
    }
    void operator()(const VersionEvent &e) const
    {
        w.writeText(e.uuid);
        w.writeText(e.text);
    }
    void operator()(const WriteFinishedEvent &e) const
    {
        w.writeText(e.uuid);
        w.writeFlag(e.ok);
        w.writeText(e.message);
    }
    void operator()(const OpenProblemsEvent &e) const { encode(w, e.problems); }
};

} // namespace

void encode(WireWriter &w, const KtlEvent &event)
{
    // The alternative's position in the variant is its number on the wire, and the cases in the
    // event decoder repeat those numbers by hand. Reordering the variant therefore changes the
    // format, while appending an alternative keeps the existing numbers valid.
    w.writeCount(static_cast<std::int32_t>(event.index()));
    std::visit(EventEncoder{w}, event);
}

void encode(WireWriter &w, const ReadSettingsArgs &a) { w.writeText(a.uuid); }
void encode(WireWriter &w, const StartArgs &a) { w.writeFlag(a.simulate); }
void encode(WireWriter &w, const SubscribeEventsArgs &a) { w.writeText(a.sink); }

void encode(WireWriter &w, const WriteAllArgs &a)
{
    encode(w, a.settings);
    w.writeFlag(a.keepCharge);
}

// The two flags have the same form, so keepName before keepCharge is known only by position, here
// and in the decoder.
void encode(WireWriter &w, const WriteUnitArgs &a)
{
    w.writeText(a.uuid);
    encode(w, a.settings);
    w.writeFlag(a.keepName);
    w.writeFlag(a.keepCharge);
}

void decode(WireReader &r, bool &out) { out = r.readFlag(); }
void decode(WireReader &r, std::uint16_t &out) { out = r.readU16(); }
void decode(WireReader &r, std::uint32_t &out) { out = r.readU32(); }
void decode(WireReader &r, std::string &out) { out = r.readText(); }

void decode(WireReader &r, ChannelSettings &c)
{
    c.frequency = r.readU32();
    c.delayEnable = r.readFlag();
    c.votingEnable = r.readFlag();
    c.channelEnable = r.readFlag();
}

// Fills the record in place as it reads, so a read that throws leaves the earlier fields already
// replaced. decodeValue avoids exposing this by decoding into a local value.
void decode(WireReader &r, UnitSettings &s)
{
    s.name = r.readText();
    s.serial = r.readU32();
    s.voicePromptsEnable = r.readText();
    s.bootAnnounce = r.readFlag();
    s.delayMs = r.readU16();
    s.hphMode = r.readText();
    s.led = r.readText();
    s.charge = r.readText();
    s.squelch = r.readText();
    s.abButton = r.readText();
    s.starButton = r.readText();
    s.rfMode = r.readText();
    s.compander = r.readText();
    s.batteryType = r.readText();
    s.encryption = r.readText();
    s.audioEq = r.readText();
    s.gainBoost = r.readFlag();
    s.frequencyMin = r.readU32();
    s.frequencyMax = r.readU32();
    decode(r, s.channels);
}

void decode(WireReader &r, UnitInfo &u)
{
    u.uuid = r.readText();
    u.port = r.readText();
    decode(r, u.version);
    decode(r, u.settings);
    u.details = r.readText();
}

void decode(WireReader &r, SettingOptions &o)
{
    decode(r, o.voicePromptsOptions);
    decode(r, o.hphModeOptions);
    decode(r, o.ledOptions);
    decode(r, o.chargeOptions);
    decode(r, o.squelchOptions);
    decode(r, o.buttonOptions);
    decode(r, o.rfModeOptions);
    decode(r, o.companderOptions);
    decode(r, o.batteryTypeOptions);
    decode(r, o.audioEqOptions);
}

void decode(WireReader &r, UnitCheckResult &c)
{
    c.uuid = r.readText();
    c.name = r.readText();
    decode(r, c.problems);
}

void decode(WireReader &r, FeatureFlags &f) { f.showRfMode = r.readFlag(); }

// Each case builds its event in a local and moves it to out only once every field is read, so a
// failure part way leaves out as it was.
void decode(WireReader &r, KtlEvent &out)
{
    // Reads the variant position written by encode: 2, for example, means a uuid and then settings
    // follow.
    switch (r.readCount()) {
    case 0: {
        ConnectedEvent e;
        e.uuid = r.readText();
        e.port = r.readText();
        out = std::move(e);
        return;
    }
    case 1: {
        DisconnectedEvent e;
        e.uuid = r.readText();
        e.reason = r.readText();
        out = std::move(e);
        return;
    }
    case 2: {
        SettingsEvent e;
        e.uuid = r.readText();
        decode(r, e.settings);
        out = std::move(e);
        return;
    }
    case 3: {
        VersionEvent e;
        e.uuid = r.readText();
        e.text = r.readText();
        out = std::move(e);
        return;
    }
    case 4: {
        WriteFinishedEvent e;
        e.uuid = r.readText();
        e.ok = r.readFlag();
        e.message = r.readText();
        out = std::move(e);
        return;
    }
    case 5: {
        OpenProblemsEvent e;
        decode(r, e.problems);
        out = std::move(e);
        return;
    }
    default:
        // An unknown variant carries no message of its own.
        throw BridgeError(BridgeError::Kind::Decode, "");
    }
}

void decode(WireReader &r, ReadSettingsArgs &a) { a.uuid = r.readText(); }
void decode(WireReader &r, StartArgs &a) { a.simulate = r.readFlag(); }
void decode(WireReader &r, SubscribeEventsArgs &a) { a.sink = r.readText(); }

void decode(WireReader &r, WriteAllArgs &a)
{
    decode(r, a.settings);
    a.keepCharge = r.readFlag();
}

void decode(WireReader &r, WriteUnitArgs &a)
{
    a.uuid = r.readText();
    decode(r, a.settings);
    a.keepName = r.readFlag();
    a.keepCharge = r.readFlag();
}

// The returned reader already stands past the action byte, so decodeCallReply goes straight on to
// the result. Every action but success leaves by exception.
WireReader openCallReply(const std::uint8_t *data, std::size_t size)
{
    WireReader r(data, size);
    const std::uint8_t action = r.readByte();
    switch (action) {
    case static_cast<std::uint8_t>(ReplyAction::Success):
        return r;
    case static_cast<std::uint8_t>(ReplyAction::Error):
        // The dump covers the whole message, action byte included, so its text starts with "01".
        // The stream decoder reads the error's text instead.
        throw BridgeError(BridgeError::Kind::ErrorReply,
                          "An error reply arrived that cannot be decoded: " + hexBytes(data, size));
    case static_cast<std::uint8_t>(ReplyAction::Panic):
        throw BridgeError(BridgeError::Kind::Panic, decodePanicText(r));
    // Shares the default branch, so a close sent as the answer to a call is reported as
    // unsupported action 2.
    case static_cast<std::uint8_t>(ReplyAction::Close):
        // Only the event stream can be closed; a call needs its reply.
    default:
        failUnsupported(action);
    }
}

// The reader is dropped on purpose: returning at all means success, and any payload is left
// unread.
void decodeEmptyCallReply(const std::uint8_t *data, std::size_t size) { openCallReply(data, size); }

std::optional<KtlEvent> decodeStreamMessage(const std::uint8_t *data, std::size_t size)
{
    WireReader r(data, size);
    const std::uint8_t action = r.readByte();
    switch (action) {
    case static_cast<std::uint8_t>(ReplyAction::Success):
        // The event's own number follows the action byte; an unknown one throws a Decode error
        // from the event decoder.
        return decodeValue<KtlEvent>(r);
    case static_cast<std::uint8_t>(ReplyAction::Error):
        throw BridgeError(BridgeError::Kind::ErrorReply, decodeValue<std::string>(r));
    case static_cast<std::uint8_t>(ReplyAction::Close):
        return std::nullopt;
    case static_cast<std::uint8_t>(ReplyAction::Panic):
        throw BridgeError(BridgeError::Kind::Panic, decodePanicText(r));
    default:
        failUnsupported(action);
    }
}

// The action byte is the whole message, which is enough for decodeEmptyCallReply; a caller
// expecting a result needs encodeSuccessReply.
void encodeEmptySuccessReply(WireWriter &w)
{
    w.writeByte(static_cast<std::uint8_t>(ReplyAction::Success));
}

// Only decodeStreamMessage gives this text back as the exception's message; a call shows it as hex
// bytes.
void encodeErrorReply(WireWriter &w, const std::string &message)
{
    w.writeByte(static_cast<std::uint8_t>(ReplyAction::Error));
    w.writeText(message);
}

// Both the call and the stream decoder read this text back into a Panic error.
void encodePanicReply(WireWriter &w, const std::string &message)
{
    w.writeByte(static_cast<std::uint8_t>(ReplyAction::Panic));
    w.writeText(message);
}

// Ends an event stream without an error, but fails a call.
void encodeCloseReply(WireWriter &w) { w.writeByte(static_cast<std::uint8_t>(ReplyAction::Close)); }

} // namespace ktl
