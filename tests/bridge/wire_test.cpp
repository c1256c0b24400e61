// The wire primitives: their exact bytes, and what the reader accepts and refuses.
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
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs a read and returns the decode failure's message; fails the test when the read succeeds or
// fails in another way.
template <typename Read> std::string decodeFailure(Read read)
{
    try {
        // If the read doesn't throw, control falls through to ADD_FAILURE and an empty string, so
        // the caller's HasSubstr check fails as well. A BridgeError of the wrong kind is recorded
        // as a failure, but its message is still returned for matching.
        read();
    } catch (const BridgeError &e) {
        EXPECT_EQ(e.kind(), BridgeError::Kind::Decode) << e.what();
        return e.what();
    }
    ADD_FAILURE() << "read succeeded";
    return {};
}

TEST(WirePrimitives, FlagWritesOneOrZeroAndReadsAnyNonZeroAsTrue)
{
    EXPECT_THAT(encodeBytes(true), ElementsAre(0x01));
    EXPECT_THAT(encodeBytes(false), ElementsAre(0x00));

    EXPECT_FALSE(decodeAll<bool>({0x00}));
    // 0x80 has only its top bit set and 0x02 leaves the lowest clear, so a reader that tested a
    // single bit would fail. Such bytes don't survive a round trip: true is always written as
    // 0x01.
    for (std::uint8_t byte : {0x01, 0x02, 0x7F, 0x80, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(byte));
        EXPECT_TRUE(decodeAll<bool>({byte}));
    }
}

TEST(WirePrimitives, IntegersAreLittleEndianAndUnsigned)
{
    EXPECT_THAT(encodeBytes(std::uint16_t{0x1234}), ElementsAre(0x34, 0x12));
    EXPECT_THAT(encodeBytes(std::uint32_t{0x12345678}), ElementsAre(0x78, 0x56, 0x34, 0x12));

    EXPECT_EQ(decodeAll<std::uint16_t>({0x34, 0x12}), 0x1234);
    // All bits set shows the sign handling: a signed read would give -1 instead of 65535.
    EXPECT_EQ(decodeAll<std::uint16_t>({0xFF, 0xFF}), 65535);
    EXPECT_EQ(decodeAll<std::uint32_t>({0x78, 0x56, 0x34, 0x12}), 0x12345678u);
    EXPECT_EQ(decodeAll<std::uint32_t>({0xFF, 0xFF, 0xFF, 0xFF}), 4294967295u);
}

TEST(WirePrimitives, CountIsSigned)
{
    const Bytes minusOne{0xFF, 0xFF, 0xFF, 0xFF};
    WireWriter w(heapAllocator());
    w.writeCount(-1);
    EXPECT_EQ(test::takeBytes(w), minusOne);

    // The same four bytes are valid for readCount and an error for readLength, so code that calls
    // readCount has to deal with negative values itself.
    WireReader r(minusOne.data(), minusOne.size());
    EXPECT_EQ(r.readCount(), -1);

    // A length is a count that must not be negative.
    WireReader lengthReader(minusOne.data(), minusOne.size());
    EXPECT_THAT(decodeFailure([&] { lengthReader.readLength(); }), HasSubstr("negative count"));
}

TEST(WirePrimitives, TextIsUtf8ByteCountThenBytes)
{
    EXPECT_THAT(encodeBytes(std::string("U1")), ElementsAre(0x02, 0, 0, 0, 0x55, 0x31));
    // One character, two bytes: the count is of bytes.
    EXPECT_THAT(encodeBytes(std::string("\u00E9")), ElementsAre(0x02, 0, 0, 0, 0xC3, 0xA9));
    // Empty text still writes its four-byte count, with no bytes after it.
    EXPECT_THAT(encodeBytes(std::string()), ElementsAre(0, 0, 0, 0));

    EXPECT_EQ(decodeAll<std::string>({0x02, 0, 0, 0, 0xC3, 0xA9}), "\u00E9");
    EXPECT_EQ(decodeAll<std::string>({0, 0, 0, 0}), "");
    // An embedded NUL is part of the text, not its end.
    EXPECT_EQ(decodeAll<std::string>({0x03, 0, 0, 0, 'a', 0x00, 'b'}), std::string("a\0b", 3));
}

TEST(WirePrimitives, OptionalIsPresenceFlagThenValue)
{
    EXPECT_THAT(encodeBytes(std::optional<std::string>()), ElementsAre(0x00));
    EXPECT_THAT(encodeBytes(std::optional<std::string>("v")),
                ElementsAre(0x01, 0x01, 0, 0, 0, 'v'));

    EXPECT_EQ(decodeAll<std::optional<std::string>>({0x00}), std::nullopt);
    // Present but empty text takes five bytes, the flag and a zero count, while an absent value
    // takes one. That keeps the two apart on the wire.
    EXPECT_EQ(decodeAll<std::optional<std::string>>({0x01, 0, 0, 0, 0}), std::string());
    // Any non-zero presence byte means present, as for every flag.
    EXPECT_EQ(decodeAll<std::optional<std::string>>({0x07, 0x01, 0, 0, 0, 'v'}), "v");
}

TEST(WirePrimitives, ChannelIsSevenBytesAndEmptyChannelListIsCountOnly)
{
    // Four bytes of frequency, low byte first, are followed by one byte for each of the three
    // flags.
    EXPECT_THAT(encodeBytes(ChannelSettings{0x000736B5, true, false, true}),
                ElementsAre(0xB5, 0x36, 0x07, 0x00, 0x01, 0x00, 0x01));

    const std::size_t withNone = encodeBytes(test::sampleSettings(0)).size();
    // Comparing sizes isolates the cost of a channel from the rest of the record: 16 channels add
    // exactly 112 bytes, which leaves no room for padding or a marker per element.
    EXPECT_EQ(encodeBytes(test::sampleSettings(1)).size(), withNone + 7);
    EXPECT_EQ(encodeBytes(test::sampleSettings(16)).size(), withNone + 16 * 7);

    const Bytes none = encodeBytes(test::sampleSettings(0));
    // This works because the channel list is encoded last, so its zero count forms the final four
    // bytes. A field written after the channels would break the check.
    EXPECT_THAT(Bytes(none.end() - 4, none.end()), ElementsAre(0, 0, 0, 0));
}

TEST(WirePrimitives, ReadingPastTheEndIsARangeError)
{
    struct Case {
        const char *name;
        Bytes bytes;
        std::function<void(WireReader &)> read;
    };
    // Each input is one or more bytes short of what its read needs. The huge count is 0x7FFFFFFF,
    // the largest positive 32-bit value, so it passes the negative-count check and has to be
    // caught by comparing it with the bytes left.
    const Case cases[] = {
        {"flag from nothing", {}, [](WireReader &r) { r.readFlag(); }},
        {"u16 from one byte", {0x01}, [](WireReader &r) { r.readU16(); }},
        {"u32 from three bytes", {1, 2, 3}, [](WireReader &r) { r.readU32(); }},
        {"text shorter than its count",
         {0x03, 0, 0, 0, 'a', 'b'},
         [](WireReader &r) { r.readText(); }},
        // A count near the limit must fail on the missing bytes, not try to allocate them.
        {"text with huge count",
         {0xFF, 0xFF, 0xFF, 0x7F, 'a'},
         [](WireReader &r) { r.readText(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WireReader r(c.bytes.data(), c.bytes.size());
        EXPECT_THAT(decodeFailure([&] { c.read(r); }), HasSubstr("Range error"));
    }
}

TEST(WireText, MalformedUtf8IsRefused)
{
    struct Case {
        const char *name;
        Bytes utf8;
    };
    // Overlong forms spell a character in more bytes than it needs: C0 AF would decode to 0x2F, a
    // plain slash. ED A0 80 would give U+D800, the first surrogate, and F4 90 80 80 would give
    // U+110000, one past the last code point.
    const Case cases[] = {
        {"overlong two-byte slash", {0xC0, 0xAF}},
        {"overlong two-byte with C1", {0xC1, 0xBF}},
        {"overlong three-byte", {0xE0, 0x80, 0xAF}},
        {"overlong four-byte", {0xF0, 0x80, 0x80, 0xAF}},
        {"high surrogate", {0xED, 0xA0, 0x80}},
        {"low surrogate", {0xED, 0xBF, 0xBF}},
        {"truncated two-byte", {'a', 0xC3}},
        {"truncated three-byte", {0xE2, 0x82}},
        {"truncated four-byte", {0xF0, 0x9F, 0x98}},
        {"second byte not a continuation", {0xC3, 0x41}},
        {"third byte not a continuation", {0xE2, 0x82, 0x41}},
        {"past U+10FFFF", {0xF4, 0x90, 0x80, 0x80}},
        {"lead byte F5", {0xF5, 0x80, 0x80, 0x80}},
        {"lone continuation", {0x80}},
        {"continuation inside ASCII", {'a', 0xBF, 'b'}},
        {"byte FE", {0xFE}},
        {"byte FF", {0xFF}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(isValidUtf8(c.utf8.data(), c.utf8.size()));
        // The count matches the bytes that follow, so the read can't fail with a range error
        // first; only the UTF-8 check is left to refuse the text.
        Bytes message = ByteBuilder().count(static_cast<std::int32_t>(c.utf8.size())).bytes();
        message.insert(message.end(), c.utf8.begin(), c.utf8.end());
        EXPECT_THAT(decodeFailure([&] { decodeAll<std::string>(message); }),
                    HasSubstr("Malformed UTF-8"));
    }
}

TEST(WireText, WellFormedMultiByteTextIsAccepted)
{
    // U+D7FF is encoded as ED 9F BF, with the same lead byte as the surrogates, so a validator
    // that refused every sequence starting with ED would fail here.
    const char *const texts[] = {
        "\u00E9",                               // two bytes
        "\u20AC 100",                           // three bytes
        "\U0001F600",                           // four bytes
        "\uD7FF\uE000",                         // either side of the surrogates
        "\U0010FFFF",                           // the last code point
        "K\u00FChlschrank \u2014 \u6E2C\u8A66", // mixed
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const std::string value(text);
        EXPECT_TRUE(
            isValidUtf8(reinterpret_cast<const std::uint8_t *>(value.data()), value.size()));
        // The round trip shows that decoding returns the text unchanged, beyond the validator
        // merely accepting it.
        EXPECT_EQ(decodeAll<std::string>(encodeBytes(value)), value);
    }
}

} // namespace
} // namespace ktl
