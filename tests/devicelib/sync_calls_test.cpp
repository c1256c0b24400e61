// Synchronous operations, misdirected and malformed calls, and the memory handed across the
// interface.
#include "devicelib_fixture.h"

#include <algorithm>
#include <cstdlib>

using namespace ktl;
using namespace ktl::test;
using ::testing::HasSubstr;

namespace {

// Whole strings are compared, case included, so a default that differs from its option only in
// case counts as not offered.
bool offered(const std::vector<std::string> &options, const std::string &value)
{
    return std::find(options.begin(), options.end(), value) != options.end();
}

} // namespace

TEST_F(DevicelibTest, SyncOperationsAnswerAtOnceAndTheirRepliesAreReleased)
{
    Bytes reply = lib.callSync(1);
    EXPECT_EQ(reply, (Bytes{0, 1})); // featureFlags, showRfMode true
    // The second call must show the new value, so the flags have to be worked out for each call
    // and not kept from the first one.
    lib.setShowRfMode(0);
    reply = lib.callSync(1);
    EXPECT_FALSE(decodeCallReply<FeatureFlags>(reply.data(), reply.size()).showRfMode);

    reply = lib.callSync(4);
    const auto options = decodeCallReply<SettingOptions>(reply.data(), reply.size());
    EXPECT_EQ(options.squelchOptions, (std::vector<std::string>{"LOW", "MED", "HIGH"}));
    for (const auto *list :
         {&options.voicePromptsOptions, &options.hphModeOptions, &options.ledOptions,
          &options.chargeOptions, &options.buttonOptions, &options.rfModeOptions,
          &options.companderOptions, &options.batteryTypeOptions, &options.audioEqOptions})
        EXPECT_GE(list->size(), 2u);

    reply = lib.callSync(6);
    const auto defaults = decodeCallReply<UnitSettings>(reply.data(), reply.size());
    EXPECT_EQ(defaults.name, "");
    EXPECT_EQ(defaults.serial, 0u);
    EXPECT_EQ(defaults.channels.size(), 10u);
    EXPECT_LT(defaults.frequencyMin, defaults.frequencyMax);
    for (const ChannelSettings &channel : defaults.channels) {
        EXPECT_GE(channel.frequency, defaults.frequencyMin);
        EXPECT_LE(channel.frequency, defaults.frequencyMax);
        // Defaults lie on the 5 kHz grid because a write refuses a frequency off it, such as
        // 470.002 MHz.
        EXPECT_EQ(channel.frequency % 5, 0u);
    }
    // Eleven values are paired with ten lists, since both buttons draw on the same options. A
    // default missing from its list would be refused as soon as it was written back.
    const std::pair<const std::string *, const std::vector<std::string> *> choices[] = {
        {&defaults.voicePromptsEnable, &options.voicePromptsOptions},
        {&defaults.hphMode, &options.hphModeOptions},
        {&defaults.led, &options.ledOptions},
        {&defaults.charge, &options.chargeOptions},
        {&defaults.squelch, &options.squelchOptions},
        {&defaults.abButton, &options.buttonOptions},
        {&defaults.starButton, &options.buttonOptions},
        {&defaults.rfMode, &options.rfModeOptions},
        {&defaults.compander, &options.companderOptions},
        {&defaults.batteryType, &options.batteryTypeOptions},
        {&defaults.audioEq, &options.audioEqOptions},
    };
    for (const auto &[value, list] : choices)
        EXPECT_TRUE(offered(*list, *value)) << *value;

    // By now every reply has been released and every request buffer used up, so both counts are
    // back at zero.
    EXPECT_EQ(lib.liveSyncReplies(), 0);
    EXPECT_EQ(lib.liveRequestBuffers(), 0);
}

TEST_F(DevicelibTest, UnknownAndMisdirectedFunctionsAnswerWithAPanic)
{
    struct Case {
        bool async;
        std::int32_t function;
        const char *text;
    };
    // A number that exists only for the other kind of call gets a message of its own with the
    // function's name, as with 12 called synchronously and 6 asynchronously. The other numbers are
    // unknown to the kind of call they are used with, and 2 is unknown to both.
    const Case cases[] = {
        {false, 2, "has no function 2"},
        {false, 3, "has no function 3"},
        {false, 9, "has no function 9"},
        {false, 10, "has no function 10"},
        {false, 0, "has no function 0"},
        {false, -1, "has no function -1"},
        {false, 12, "listUnits (12) is asynchronous"},
        {true, 2, "has no function 2"},
        {true, 99, "has no function 99"},
        {true, 6, "defaultSettings (6) is synchronous"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.async ? "async " : "sync ") + std::to_string(c.function));
        const Bytes reply = c.async ? lib.callAsyncAndWait(c.function) : lib.callSync(c.function);
        // A panic is an ordinary reply that carries a text. The library goes on working after it,
        // which the later cases in this loop rely on.
        EXPECT_THAT(panicText(reply), HasSubstr(c.text));
    }
    EXPECT_EQ(lib.liveSyncReplies(), 0);
    EXPECT_EQ(lib.liveRequestBuffers(), 0);
}

TEST_F(DevicelibTest, MalformedRequestsAnswerWithAPanicAndFreeTheBuffer)
{
    // writeUnit with the uuid only.
    Bytes reply = lib.callAsyncAndWait(14, [](WireWriter &w) { w.writeText("U1"); });
    // The message names the function and its number. Settings and both keep flags are missing
    // after the uuid, so decoding runs out of bytes.
    EXPECT_THAT(panicText(reply), HasSubstr("writeUnit (14): the arguments cannot be decoded"));
    // A sink that is not a port id.
    reply = lib.callAsyncAndWait(5, [](WireWriter &w) { w.writeText("42x"); });
    // The text starts with digits, so accepting a leading number would turn it into port 42. The
    // whole text has to be a number.
    EXPECT_THAT(panicText(reply), HasSubstr("\"42x\" is not a port id"));

    // More bytes claimed than the buffer holds: refused, and the buffer is still freed.
    std::uint8_t *buffer = lib.bufferNew(8);
    // The last two arguments are the capacity and the bytes used. A buffer passes to the library
    // with the call, even with one that is refused, so the test doesn't free it.
    const BridgeReply sized = lib.dispatchSync(1, buffer, 8, 9);
    // The bytes are copied out first, because the reply's memory is gone after freeSyncReply.
    EXPECT_THAT(panicText(Bytes(sized.data, sized.data + sized.length)),
                HasSubstr("claims 9 bytes used of a capacity of 8"));
    lib.freeSyncReply(sized);
    buffer = lib.bufferNew(8);
    const std::int64_t port = PortHub::instance().open();
    // 16 bytes used of 64 is consistent in itself. Only a comparison with the 8 bytes really
    // allocated can expose the claim.
    lib.dispatchAsync(12, port, buffer, 64, 16); // capacity larger than the real one
    EXPECT_THAT(panicText(lib.awaitReply(port).bytes), HasSubstr("holds only 8"));

    // A block the library never handed out is refused and left to its owner.
    auto *foreign = static_cast<std::uint8_t *>(std::malloc(8));
    // With 0 of 8 bytes used the sizes are in order, which leaves the origin of the block as the
    // reason for the refusal.
    const BridgeReply refused = lib.dispatchSync(4, foreign, 8, 0);
    EXPECT_THAT(panicText(Bytes(refused.data, refused.data + refused.length)),
                HasSubstr("not allocated by bridge_buffer_new"));
    lib.freeSyncReply(refused);
    lib.freeSyncReply(refused); // a second release is ignored
    // This would be a double free if the refused call had released the block.
    std::free(foreign);

    // No buffer at all is fine for an operation without arguments.
    const BridgeReply none = lib.dispatchSync(1, nullptr, 0, 0);
    EXPECT_EQ(Bytes(none.data, none.data + none.length), (Bytes{0, 1}));
    lib.freeSyncReply(none);

    // Exactly zero matters here: a second release that was counted again would leave the number of
    // replies at -1.
    EXPECT_EQ(lib.liveSyncReplies(), 0);
    EXPECT_EQ(lib.liveRequestBuffers(), 0);
}

TEST_F(DevicelibTest, RequestBuffersGrowAndAreCountedUntilDispatched)
{
    std::uint8_t *buffer = lib.bufferNew(8);
    EXPECT_EQ(lib.liveRequestBuffers(), 1);
    // The arguments are the old and the new capacity. The block may move, so only the returned
    // pointer may be used from here on; the count stays at 1 because it is still one buffer.
    buffer = lib.bufferResize(buffer, 8, 4096);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(lib.liveRequestBuffers(), 1);
    EXPECT_EQ(lib.bufferNew(-1), nullptr);
    // The result is deliberately not assigned to buffer. A failed resize returns null and leaves
    // the old block alive, so overwriting the pointer would lose it.
    EXPECT_EQ(lib.bufferResize(buffer, 4096, -1), nullptr); // the buffer stays valid
    // Dispatching ends the buffer's life, and the capacity given must be the resized one, 4096.
    const BridgeReply reply = lib.dispatchSync(1, buffer, 4096, 0);
    lib.freeSyncReply(reply);
    EXPECT_EQ(lib.liveRequestBuffers(), 0);
}

TEST_F(DevicelibTest, ScriptedRawReplyAnswersOnlyTheNextCall)
{
    const std::uint8_t sync[] = {3, 4, 0, 0, 0, 'o', 'o', 'p', 's'};
    lib.setRawReply(1, sync, sizeof sync);
    EXPECT_EQ(lib.callSync(1), Bytes(std::begin(sync), std::end(sync)));
    // The scripted bytes are used up by one call, so the same function now gives its real answer.
    EXPECT_EQ(lib.callSync(1), (Bytes{0, 1}));

    const std::uint8_t async[] = {0, 1, 0, 0, 0};
    lib.setRawReply(12, async, sizeof async);
    EXPECT_EQ(lib.callAsyncAndWait(12), Bytes(std::begin(async), std::end(async)));
    // This is function 12 again, and with no unit connected its real answer is an empty list.
    EXPECT_TRUE(listUnits().empty());

    lib.setRawReply(7, nullptr, 0); // an empty message is posted as it is
    EXPECT_EQ(lib.callAsyncAndWait(7), Bytes{});
    EXPECT_EQ(lib.liveSyncReplies(), 0);
}
