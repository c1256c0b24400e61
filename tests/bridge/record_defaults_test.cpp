// A record declared without values (`UnitSettings s;`) holds what a value-initialised one holds:
// zero, false and empty, whatever the memory it lives in held before.
#include "codec.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace ktl {
namespace {

template <typename T> class RecordDefaults : public ::testing::Test {
};

using Records =
    ::testing::Types<ChannelSettings, UnitSettings, UnitInfo, SettingOptions, UnitCheckResult,
                     FeatureFlags, ConnectedEvent, DisconnectedEvent, SettingsEvent, VersionEvent,
                     WriteFinishedEvent, OpenProblemsEvent, ReadSettingsArgs, StartArgs,
                     SubscribeEventsArgs, WriteAllArgs, WriteUnitArgs>;
TYPED_TEST_SUITE(RecordDefaults, Records);

TYPED_TEST(RecordDefaults, DeclaredWithoutValuesEqualsValueInitialised)
{
    alignas(TypeParam) unsigned char storage[sizeof(TypeParam)];
    // Volatile stores, so that the fill cannot be dropped as dead before the construction.
    volatile unsigned char *fill = storage;
    for (std::size_t i = 0; i < sizeof storage; ++i)
        fill[i] = 0xAA;

    auto *declared = new (storage) TypeParam; // default-initialised, as in `TypeParam value;`
    EXPECT_TRUE(*declared == TypeParam{});
    declared->~TypeParam();
}

} // namespace
} // namespace ktl
