// Records, argument lists and events in their byte form, and how reply messages end a call.
#include "bridge_error.h"
#include "codec.h"
#include "wire_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace ktl {
namespace {

using test::ByteBuilder;
using test::Bytes;
using test::decodeAll;
using test::encodeBytes;
using test::encodeSuccessBytes;
using test::sampleSettings;
using test::sampleUnit;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs a decode and returns the BridgeError it fails with; fails the test when it succeeds or
// throws anything else.
BridgeError failureOf(const std::function<void()> &decodeCall)
{
    try {
        decodeCall();
    } catch (const BridgeError &e) {
        return e;
    }
    ADD_FAILURE() << "decoding succeeded";
    // Only reached after the failure above. None of the tests here expects LibraryLoad, so the
    // caller's check of the kind fails too.
    return BridgeError(BridgeError::Kind::LibraryLoad, "no failure");
}

// Writes settings field by field, independently of the encoder under test. When a field is added
// or moved in the wire format, this order has to change with it. Returns the builder, so that
// callers can append what follows the settings.
ByteBuilder &appendSettings(ByteBuilder &b, const UnitSettings &s)
{
    b.text(s.name).u32(s.serial).text(s.voicePromptsEnable).flag(s.bootAnnounce).u16(s.delayMs);
    for (const std::string *t :
         {&s.hphMode, &s.led, &s.charge, &s.squelch, &s.abButton, &s.starButton, &s.rfMode,
          &s.compander, &s.batteryType, &s.encryption, &s.audioEq})
        b.text(*t);
    b.flag(s.gainBoost).u32(s.frequencyMin).u32(s.frequencyMax);
    // A list is its count as four bytes, followed by the elements without separators.
    b.count(static_cast<std::int32_t>(s.channels.size()));
    for (const ChannelSettings &c : s.channels)
        b.u32(c.frequency).flag(c.delayEnable).flag(c.votingEnable).flag(c.channelEnable);
    return b;
}

// Byte strings agreed with the device library's side of the bridge.
TEST(CodecVectors, PublishedRequestAndReplyBytes)
{
    // A text is its length in bytes, as four bytes with the lowest first, then its UTF-8: "U1"
    // becomes 02 00 00 00 55 31. Arguments have no action byte in front.
    EXPECT_THAT(encodeBytes(ReadSettingsArgs{"U1"}), ElementsAre(0x02, 0, 0, 0, 0x55, 0x31));
    EXPECT_THAT(encodeBytes(StartArgs{true}), ElementsAre(0x01));
    EXPECT_THAT(encodeBytes(StartArgs{false}), ElementsAre(0x00));
    EXPECT_THAT(encodeBytes(SubscribeEventsArgs{"42"}), ElementsAre(0x02, 0, 0, 0, '4', '2'));

    // Replies begin with an action byte, 00 for success; the flag itself is the 01.
    const Bytes flagsReply{0x00, 0x01};
    EXPECT_EQ(encodeSuccessBytes(FeatureFlags{true}), flagsReply);
    EXPECT_EQ(decodeCallReply<FeatureFlags>(flagsReply.data(), flagsReply.size()),
              FeatureFlags{true});

    // Action 00, tag 4, the text "U1", the flag 01 and an empty text, which is just a zero length:
    // 1 + 4 + 6 + 1 + 4 = 16 bytes.
    const Bytes writeFinished{0x00, 0x04, 0, 0, 0, 0x02, 0, 0, 0, 0x55, 0x31, 0x01, 0, 0, 0, 0};
    const KtlEvent finished = WriteFinishedEvent{"U1", true, ""};
    EXPECT_EQ(encodeSuccessBytes(finished), writeFinished);
    EXPECT_EQ(decodeStreamMessage(writeFinished.data(), writeFinished.size()), finished);

    // Action 00, tag 5 and a list count of zero; nothing follows the count.
    const Bytes noProblems{0x00, 0x05, 0, 0, 0, 0, 0, 0, 0};
    const KtlEvent cleared = OpenProblemsEvent{{}};
    EXPECT_EQ(encodeSuccessBytes(cleared), noProblems);
    EXPECT_EQ(decodeStreamMessage(noProblems.data(), noProblems.size()), cleared);
}

TEST(CodecVectors, RecordsAreTheirFieldsInOrder)
{
    const UnitSettings settings = sampleSettings(2);
    ByteBuilder expectedSettings;
    appendSettings(expectedSettings, settings);
    EXPECT_EQ(encodeBytes(settings), expectedSettings.bytes());

    // A unit that is open but not yet read: both optionals absent.
    const UnitInfo bare{"U2", "COM4", std::nullopt, std::nullopt, ""};
    // An absent optional is a single zero flag with no value after it.
    EXPECT_EQ(encodeBytes(bare),
              ByteBuilder().text("U2").text("COM4").flag(false).flag(false).text("").bytes());

    const UnitInfo full = sampleUnit(1);
    ByteBuilder expectedUnit;
    // A present optional is the flag 1 followed by its value, here once for the version and once
    // for the settings.
    expectedUnit.text(full.uuid).text(full.port).flag(true).text(*full.version).flag(true);
    appendSettings(expectedUnit, *full.settings).text(full.details);
    EXPECT_EQ(encodeBytes(full), expectedUnit.bytes());

    const UnitCheckResult check{"U3", "", {"too few channels", "busy"}};
    EXPECT_EQ(
        encodeBytes(check),
        ByteBuilder().text("U3").text("").count(2).text("too few channels").text("busy").bytes());

    SettingOptions options{};
    options.voicePromptsOptions = {"OFF", "ON"};
    options.audioEqOptions = {"FLAT"};
    ByteBuilder expectedOptions;
    expectedOptions.count(2).text("OFF").text("ON");
    // The eight lists between the first and the last were left empty, but each still takes its
    // count: 1 + 8 + 1 = 10 lists.
    for (int i = 0; i < 8; ++i)
        expectedOptions.count(0);
    expectedOptions.count(1).text("FLAT");
    EXPECT_EQ(encodeBytes(options), expectedOptions.bytes());
}

TEST(CodecVectors, WriteArgumentListsEndWithTheirFlags)
{
    const UnitSettings settings = sampleSettings(1);
    ByteBuilder writeUnit;
    writeUnit.text("U1");
    appendSettings(writeUnit, settings).flag(true).flag(true);
    EXPECT_EQ(encodeBytes(WriteUnitArgs{"U1", settings, true, true}), writeUnit.bytes());

    // Unlike the arguments for one unit, these have no uuid in front and only one flag at the end.
    ByteBuilder writeAll;
    appendSettings(writeAll, settings).flag(false);
    EXPECT_EQ(encodeBytes(WriteAllArgs{settings, false}), writeAll.bytes());
}

// Checks that encoding and decoding fit together. The same mistake on both sides would cancel out
// here, so the fixed byte strings above are needed as well.
template <typename T> void expectRoundTrip(const T &value)
{
    EXPECT_EQ(decodeAll<T>(encodeBytes(value)), value);
}

TEST(CodecRoundTrip, Records)
{
    expectRoundTrip(sampleSettings(0));
    expectRoundTrip(sampleSettings(40));
    expectRoundTrip(UnitSettings{});
    expectRoundTrip(sampleUnit());
    expectRoundTrip(UnitInfo{"U2", "", std::nullopt, std::nullopt, ""});
    // A version that is present but empty must not come back as an absent one; the lines around it
    // cover each optional on its own.
    expectRoundTrip(UnitInfo{"U2", "COM9", "", std::nullopt, "d"});
    expectRoundTrip(UnitInfo{"U2", "COM9", std::nullopt, UnitSettings{}, "d"});
    // Has an empty list as well as a list holding one empty text, which must stay different.
    expectRoundTrip(SettingOptions{{"OFF", "ON"},
                                   {"A"},
                                   {"B"},
                                   {},
                                   {"LOW", "MED", "HIGH"},
                                   {"X", "Y"},
                                   {""},
                                   {"C"},
                                   {"NIMH", "LI"},
                                   {"EQ"}});
    expectRoundTrip(UnitCheckResult{"U3", "", {}});
    expectRoundTrip(UnitCheckResult{"U3", "Bühne", {"one", "two"}});
    expectRoundTrip(FeatureFlags{true});
    expectRoundTrip(FeatureFlags{false});
    expectRoundTrip(std::vector<UnitInfo>{sampleUnit(), sampleUnit(0)});
    expectRoundTrip(std::vector<UnitCheckResult>{});
}

TEST(CodecRoundTrip, ArgumentLists)
{
    expectRoundTrip(ReadSettingsArgs{"U1"});
    expectRoundTrip(ReadSettingsArgs{""});
    expectRoundTrip(StartArgs{true});
    expectRoundTrip(StartArgs{false});
    // The largest signed 64-bit number, which travels as text and not as an integer.
    expectRoundTrip(SubscribeEventsArgs{"9223372036854775807"});
    expectRoundTrip(WriteAllArgs{sampleSettings(), true});
    expectRoundTrip(WriteAllArgs{UnitSettings{}, false});
    // The two flags differ, and the next line swaps them, so mixing them up between encoder and
    // decoder fields would show.
    expectRoundTrip(WriteUnitArgs{"U1", sampleSettings(), true, false});
    expectRoundTrip(WriteUnitArgs{"U1", sampleSettings(), false, true});
}

// One sample per event type, shared by the round trip and the cut-off tests. A new event type
// needs an entry here to be covered by both.
std::vector<KtlEvent> oneOfEachEvent()
{
    return {ConnectedEvent{"U1", "COM3"},
            DisconnectedEvent{"U1", "unplugged"},
            SettingsEvent{"U1", sampleSettings()},
            VersionEvent{"U1", "2.4.1"},
            WriteFinishedEvent{"U1", false, "no confirmation \u2014 retry"},
            OpenProblemsEvent{{"COM5: access denied", "COM6: busy"}}};
}

TEST(CodecRoundTrip, EveryEventVariantThroughTheStream)
{
    const std::vector<KtlEvent> events = oneOfEachEvent();
    // Fails when an event type has been added without a sample.
    ASSERT_EQ(events.size(), static_cast<std::size_t>(kKtlEventTagCount));
    for (const KtlEvent &event : events) {
        SCOPED_TRACE(toString(event));
        // Puts the success action in front, because decodeStreamMessage expects a whole message
        // and not just the event.
        const Bytes message = encodeSuccessBytes(event);
        // Action, then the tag, which is the variant's index.
        EXPECT_THAT(Bytes(message.begin(), message.begin() + 5),
                    ElementsAre(0x00, static_cast<std::uint8_t>(event.index()), 0, 0, 0));
        EXPECT_EQ(decodeStreamMessage(message.data(), message.size()), event);
    }
}

TEST(ReplyActions, SuccessIgnoresBytesAfterTheResult)
{
    // One flag byte is all the result needs; AA and BB are left over. Extra bytes are accepted,
    // whereas missing ones are a range error.
    const Bytes flags{0x00, 0x01, 0xAA, 0xBB};
    EXPECT_EQ(decodeCallReply<FeatureFlags>(flags.data(), flags.size()), FeatureFlags{true});

    const KtlEvent version = VersionEvent{"U1", "1.0"};
    Bytes message = encodeSuccessBytes(version);
    message.insert(message.end(), {0xFF, 0xFE});
    EXPECT_EQ(decodeStreamMessage(message.data(), message.size()), version);
}

TEST(ReplyActions, OperationWithoutResultDoesNotReadThePayload)
{
    // Bytes that would be malformed as anything.
    for (const Bytes &reply :
         {Bytes{0x00}, Bytes{0x00, 0xFF}, Bytes{0x00, 0xFF, 0xFF, 0xFF, 0xFF}}) {
        SCOPED_TRACE(reply.size());
        // Only the action byte counts. The last reply would be a count of -1 if its payload were
        // read.
        EXPECT_NO_THROW(decodeEmptyCallReply(reply.data(), reply.size()));
    }
}

TEST(ReplyActions, ErrorOnACallIsUndecodableAndNamesTheBytes)
{
    // The payload is a well-formed text, "hi", and the stream would accept it as its error text.
    // On a call it is still not decoded, and the bytes appear in the message in hex.
    const Bytes reply{0x01, 0x02, 0, 0, 0, 'h', 'i'};
    const auto expectErrorReply = [&](const std::function<void()> &call) {
        const BridgeError e = failureOf(call);
        EXPECT_EQ(e.kind(), BridgeError::Kind::ErrorReply);
        EXPECT_THAT(e.what(), HasSubstr("cannot be decoded"));
        EXPECT_THAT(e.what(), HasSubstr("01 02 00 00 00 68 69"));
    };
    // The result type makes no difference: a call without a result and one that returns a list
    // fail alike.
    expectErrorReply([&] { decodeEmptyCallReply(reply.data(), reply.size()); });
    expectErrorReply([&] { decodeCallReply<std::vector<UnitInfo>>(reply.data(), reply.size()); });
}

TEST(ReplyActions, ErrorOnTheStreamCarriesItsText)
{
    WireWriter w(heapAllocator());
    // The last character takes two bytes in UTF-8, so the text comes back whole only if its length
    // is counted in bytes and not in characters.
    encodeErrorReply(w, "port lost \u00E9");
    const Bytes message = test::takeBytes(w);

    const BridgeError e = failureOf([&] { decodeStreamMessage(message.data(), message.size()); });
    EXPECT_EQ(e.kind(), BridgeError::Kind::ErrorReply);
    EXPECT_STREQ(e.what(), "port lost \u00E9");
}

TEST(ReplyActions, CloseEndsTheStreamButFailsACall)
{
    const Bytes close{0x02};
    // No event and no exception: this is how the decoder reports a regular end of the stream.
    EXPECT_EQ(decodeStreamMessage(close.data(), close.size()), std::nullopt);

    // A call needs its reply; a close in its place must not pass for success.
    const BridgeError e = failureOf([&] { decodeEmptyCallReply(close.data(), close.size()); });
    EXPECT_EQ(e.kind(), BridgeError::Kind::UnsupportedAction);
}

TEST(ReplyActions, PanicCarriesItsTextOnCallsAndTheStream)
{
    WireWriter w(heapAllocator());
    encodePanicReply(w, "index out of bounds");
    const Bytes panic = test::takeBytes(w);

    // A panic has a readable text in all three decoders, unlike an error reply, whose text only
    // the stream decodes. The result type of the last one is never decoded.
    for (const auto &decodeIt : std::vector<std::function<void()>>{
             [&] { decodeStreamMessage(panic.data(), panic.size()); },
             [&] { decodeEmptyCallReply(panic.data(), panic.size()); },
             [&] { decodeCallReply<UnitSettings>(panic.data(), panic.size()); }}) {
        const BridgeError e = failureOf(decodeIt);
        EXPECT_EQ(e.kind(), BridgeError::Kind::Panic);
        EXPECT_STREQ(e.what(), "index out of bounds");
    }
}

TEST(ReplyActions, UnknownActionIsNamedByNumber)
{
    // 4 is the first number after the known actions 0 to 3, and 255 is the largest a byte can
    // hold.
    for (const std::uint8_t action : {4, 17, 255}) {
        // Cast to int so that the trace shows a number and not a character.
        SCOPED_TRACE(static_cast<int>(action));
        const Bytes reply{action, 0x00, 0x01};
        for (const auto &decodeIt : std::vector<std::function<void()>>{
                 [&] { decodeStreamMessage(reply.data(), reply.size()); },
                 [&] { decodeCallReply<FeatureFlags>(reply.data(), reply.size()); }}) {
            const BridgeError e = failureOf(decodeIt);
            EXPECT_EQ(e.kind(), BridgeError::Kind::UnsupportedAction);
            EXPECT_THAT(e.what(), HasSubstr(std::to_string(action)));
        }
    }
}

TEST(ReplyActions, EmptyMessageIsARangeError)
{
    const Bytes empty;
    // data() of an empty vector may be null, so the decoders have to look at the size before they
    // read the action byte.
    for (const auto &decodeIt :
         std::vector<std::function<void()>>{[&] { decodeStreamMessage(empty.data(), 0); },
                                            [&] { decodeEmptyCallReply(empty.data(), 0); }}) {
        const BridgeError e = failureOf(decodeIt);
        EXPECT_EQ(e.kind(), BridgeError::Kind::Decode);
        EXPECT_THAT(e.what(), HasSubstr("Range error"));
    }
}

TEST(MalformedPayloads, EventTagOutsideTheUnionFailsWithAnEmptyMessage)
{
    // Valid tags are 0 to 5. These are the first two beyond them, a negative one and the largest
    // positive one, so a check of the upper bound alone would not be enough.
    for (const std::int32_t tag : {6, 7, -1, 2147483647}) {
        SCOPED_TRACE(tag);
        // Valid fields of a connected event follow, so only the tag is wrong.
        const Bytes message = ByteBuilder().raw({0x00}).count(tag).text("U1").text("COM3").bytes();
        const BridgeError e =
            failureOf([&] { decodeStreamMessage(message.data(), message.size()); });
        EXPECT_EQ(e.kind(), BridgeError::Kind::Decode);
        // The empty text sets a bad tag apart from a payload that ends early, whose message
        // contains "Range error".
        EXPECT_STREQ(e.what(), "");
    }
}

TEST(MalformedPayloads, NegativeCountIsRefused)
{
    // The count is wrong in three places: the list of units in a reply, the problem list of an
    // event with tag 5, and the length of the uuid in an event with tag 0. Lists and texts must
    // both refuse it.
    const Bytes units = ByteBuilder().raw({0x00}).count(-1).bytes();
    const Bytes problems = ByteBuilder().raw({0x00}).count(5).count(-2).bytes();
    const Bytes uuid = ByteBuilder().raw({0x00}).count(0).count(-1).raw({'U', '1'}).bytes();

    for (const auto &decodeIt : std::vector<std::function<void()>>{
             [&] { decodeCallReply<std::vector<UnitInfo>>(units.data(), units.size()); },
             [&] { decodeStreamMessage(problems.data(), problems.size()); },
             [&] { decodeStreamMessage(uuid.data(), uuid.size()); }}) {
        const BridgeError e = failureOf(decodeIt);
        EXPECT_EQ(e.kind(), BridgeError::Kind::Decode);
        EXPECT_THAT(e.what(), HasSubstr("negative count"));
    }
}

TEST(MalformedPayloads, HugeListCountFailsOnTheMissingElements)
{
    // Must not reserve two billion elements up front.
    const Bytes units = ByteBuilder().raw({0x00}).count(2147483647).text("U1").bytes();
    const BridgeError e =
        failureOf([&] { decodeCallReply<std::vector<UnitInfo>>(units.data(), units.size()); });
    EXPECT_EQ(e.kind(), BridgeError::Kind::Decode);
    EXPECT_THAT(e.what(), HasSubstr("Range error"));
}

TEST(MalformedPayloads, MalformedTextInAnEventFailsTheMessage)
{
    // A version event whose uuid is fine and whose version is two bytes long. C0 AF is an overlong
    // form of "/", which UTF-8 forbids.
    const Bytes message =
        ByteBuilder().raw({0x00}).count(3).text("U1").count(2).raw({0xC0, 0xAF}).bytes();
    // The whole message is refused; the bad text is not replaced or shortened.
    const BridgeError e = failureOf([&] { decodeStreamMessage(message.data(), message.size()); });
    EXPECT_EQ(e.kind(), BridgeError::Kind::Decode);
    EXPECT_THAT(e.what(), HasSubstr("Malformed UTF-8"));
}

// Cuts a valid message at every length short of its end: each cut must fail with a range error.
// Each cut is copied into a buffer of exactly that size so that the sanitizers catch a read past
// it.
void expectEveryCutIsARangeError(const Bytes &whole,
                                 const std::function<void(const Bytes &)> &decodeIt)
{
    // The uncut message has to decode first, otherwise the failures of the cuts would prove
    // nothing.
    ASSERT_NO_THROW(decodeIt(whole));
    // Starts with the empty message and stops one byte short of the whole.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length) + " of " + std::to_string(whole.size()));
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        const BridgeError e = failureOf([&] { decodeIt(cut); });
        EXPECT_EQ(e.kind(), BridgeError::Kind::Decode);
        EXPECT_THAT(e.what(), HasSubstr("Range error"));
    }
}

TEST(MalformedPayloads, PayloadEndingEarlyIsARangeErrorAtEveryCut)
{
    expectEveryCutIsARangeError(
        encodeSuccessBytes(std::vector<UnitInfo>{sampleUnit(2)}),
        [](const Bytes &b) { decodeCallReply<std::vector<UnitInfo>>(b.data(), b.size()); });
    // The last list is not empty, so the cuts also fall inside a text at the very end of the
    // message.
    expectEveryCutIsARangeError(
        encodeSuccessBytes(SettingOptions{{"OFF", "ON"}, {"A"}, {}, {}, {}, {}, {}, {}, {}, {"Z"}}),
        [](const Bytes &b) { decodeCallReply<SettingOptions>(b.data(), b.size()); });
    // One sample has a dash that takes three bytes in UTF-8. A cut inside it must still be a range
    // error and not malformed text, so a text's length has to be checked against the bytes left
    // before its content is.
    for (const KtlEvent &event : oneOfEachEvent()) {
        SCOPED_TRACE(toString(event));
        expectEveryCutIsARangeError(encodeSuccessBytes(event), [](const Bytes &b) {
            decodeStreamMessage(b.data(), b.size());
        });
    }
}

} // namespace
} // namespace ktl
