// The request buffer belongs to the device library, which sees every allocate and resize: the
// writer must grow it in exactly the steps the library expects.
#include "codec.h"
#include "wire_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace ktl {
namespace {

using ::testing::ElementsAre;

struct AllocatorCall {
    std::int32_t oldCapacity; // -1 for the first allocation
    std::int32_t newCapacity;
    bool operator==(const AllocatorCall &) const = default;
};

void PrintTo(const AllocatorCall &c, std::ostream *os)
{
    *os << "{" << c.oldCapacity << " -> " << c.newCapacity << "}";
}

// BufferAllocator holds plain function pointers, so the record lives in a global that each
// test clears through the fixture.
std::vector<AllocatorCall> g_calls;

std::uint8_t *recordAllocate(std::int32_t size)
{
    g_calls.push_back({-1, size});
    return static_cast<std::uint8_t *>(std::malloc(static_cast<std::size_t>(size)));
}

std::uint8_t *recordResize(std::uint8_t *buffer, std::int32_t oldCapacity, std::int32_t newCapacity)
{
    g_calls.push_back({oldCapacity, newCapacity});
    return static_cast<std::uint8_t *>(std::realloc(buffer, static_cast<std::size_t>(newCapacity)));
}

// Starts a fresh record; each writer's first allocation is its first entry.
BufferAllocator recordingAllocator()
{
    g_calls.clear();
    return {recordAllocate, recordResize};
}

class RequestBufferGrowth : public ::testing::Test {
protected:
    ~RequestBufferGrowth() override { std::free(m_writer.data()); }

    WireWriter &writer() { return m_writer; }

    void writeFlags(int n)
    {
        for (int i = 0; i < n; ++i)
            m_writer.writeFlag(true);
    }

private:
    WireWriter m_writer{recordingAllocator()};
};

constexpr AllocatorCall kFirst{-1, 8};

TEST_F(RequestBufferGrowth, ArgumentListsThatFitStayInTheFirstBuffer)
{
    encode(writer(), ReadSettingsArgs{"U1"});
    EXPECT_THAT(g_calls, ElementsAre(kFirst));
    EXPECT_EQ(writer().used(), 6);
    EXPECT_EQ(writer().capacity(), 8);
}

TEST_F(RequestBufferGrowth, OperationWithoutArgumentsPassesAnEmptyBuffer)
{
    EXPECT_THAT(g_calls, ElementsAre(kFirst));
    EXPECT_EQ(writer().used(), 0);
    EXPECT_EQ(writer().capacity(), 8);
}

TEST_F(RequestBufferGrowth, ValuesEndingBeforeTheCapacityFit)
{
    writeFlags(3);
    writer().writeU32(1); // ends at 7: still fits
    EXPECT_THAT(g_calls, ElementsAre(kFirst));

    writer().writeFlag(true); // fills the buffer exactly
    EXPECT_EQ(writer().used(), 8);
    EXPECT_THAT(g_calls, ElementsAre(kFirst));
}

TEST_F(RequestBufferGrowth, FixedWidthValueEndingExactlyAtTheCapacityGrows)
{
    writeFlags(4);
    writer().writeU32(1); // ends at 8 == capacity
    EXPECT_THAT(g_calls, ElementsAre(kFirst, AllocatorCall{8, 16}));

    writeFlags(6);
    writer().writeU16(1); // ends at 16 == capacity: grows to twice the capacity
    EXPECT_THAT(g_calls, ElementsAre(kFirst, AllocatorCall{8, 16}, AllocatorCall{16, 32}));
}

TEST_F(RequestBufferGrowth, SingleFlagGrowsOnlyAFullBuffer)
{
    writeFlags(7);
    writer().writeFlag(true); // buffer not full before it: no growth
    EXPECT_THAT(g_calls, ElementsAre(kFirst));

    writer().writeFlag(true); // buffer full: grows to max(9, 16)
    EXPECT_THAT(g_calls, ElementsAre(kFirst, AllocatorCall{8, 16}));
    EXPECT_EQ(writer().used(), 9);
}

TEST_F(RequestBufferGrowth, OneByteTextGrowsOnWhicheverWriteReachesTheCapacity)
{
    struct Case {
        int flagsBefore;
        std::vector<AllocatorCall> calls;
    };
    // Counts end at flagsBefore + 4, the text byte one later.
    const Case cases[] = {
        {0, {kFirst}},                       // count ends at 4, byte at 5
        {3, {kFirst, AllocatorCall{8, 16}}}, // byte ends at 8
        {4, {kFirst, AllocatorCall{8, 16}}}, // count ends at 8, byte then fits
        {7, {kFirst, AllocatorCall{8, 16}}}, // count ends at 11
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flagsBefore);
        WireWriter w(recordingAllocator());
        for (int i = 0; i < c.flagsBefore; ++i)
            w.writeFlag(false);
        w.writeText("x");
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_EQ(w.used(), c.flagsBefore + 5);
        std::free(w.data());
    }
}

TEST_F(RequestBufferGrowth, LongTextGrowsStraightToItsEnd)
{
    writer().writeText(std::string(100, 'a')); // max(104, 2 * 8)
    EXPECT_THAT(g_calls, ElementsAre(kFirst, AllocatorCall{8, 104}));

    writer().writeFlag(true); // the buffer is now full, so a flag doubles it
    EXPECT_THAT(g_calls, ElementsAre(kFirst, AllocatorCall{8, 104}, AllocatorCall{104, 208}));
}

TEST_F(RequestBufferGrowth, WriteUnitArgumentListGrowsStepByStep)
{
    UnitSettings settings{};
    settings.name = "Stage";
    settings.channels = {ChannelSettings{470125, true, true, true}};
    const WriteUnitArgs args{"U1", settings, true, true};

    encode(writer(), args);

    // uuid ends at 6; the name's count at 10 (-> 16); serial at 19 (-> 32); the led count at 34
    // (-> 64); the encryption count at 66 (-> 128); the list ends at 92.
    EXPECT_THAT(g_calls, ElementsAre(kFirst, AllocatorCall{8, 16}, AllocatorCall{16, 32},
                                     AllocatorCall{32, 64}, AllocatorCall{64, 128}));
    EXPECT_EQ(writer().used(), 92);
    EXPECT_EQ(writer().capacity(), 128);

    // Growing moves the buffer; what was written before must come along intact.
    const test::Bytes written(writer().data(), writer().data() + writer().used());
    EXPECT_EQ(written, test::encodeBytes(args));
    EXPECT_EQ(test::decodeAll<WriteUnitArgs>(written), args);
}

} // namespace
} // namespace ktl
