// Walks every setting of the settings table, and every channel field, through each path a value
// takes: the record's equality, hash and text form, the wire, the working copy and a preset in
// the presets file. A setting that one path leaves out fails here. The general settings panel's
// rows are walked in the panel's own tests.
#include "preset_mapping.h"
#include "settings_table.h"
#include "wire_test_support.h"
#include "working_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

using namespace ktl;
using namespace ktl::test;

namespace {

// Converts to any member type: an aggregate takes as many of these as it has members.
struct AnyMember {
    template <typename T> operator T() const;
};

template <typename T, typename... Members> constexpr std::size_t memberCount()
{
    if constexpr (requires { T{Members{}..., AnyMember{}}; })
        return memberCount<T, Members..., AnyMember>();
    else
        return sizeof...(Members);
}

UnitSettings baseSettings()
{
    UnitSettings s{};
    s.name = "Stage";
    s.serial = 77;
    for (const GeneralSetting &setting : generalSettings())
        visitSetting(setting, s, [&](auto &value) {
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                value = std::string("A") + setting.key;
            else if constexpr (std::is_same_v<T, bool>)
                value = false;
            else
                value = static_cast<T>(setting.minimum + 1);
        });
    s.frequencyMin = 470000;
    s.frequencyMax = 698000;
    s.channels = {{500000, false, false, false}, {600000, false, false, false}};
    return s;
}

// A value of the same type that differs from the one given.
template <typename T> void changeValue(T &value)
{
    if constexpr (std::is_same_v<T, std::string>)
        value = "Z" + value;
    else if constexpr (std::is_same_v<T, bool>)
        value = !value;
    else
        value = static_cast<T>(value + 5);
}

// One field to walk: its name and how to change it in a record.
struct Field {
    std::string key;
    std::function<void(UnitSettings &)> change;
    const GeneralSetting *setting = nullptr; // null for a channel field
};

std::vector<Field> everyField()
{
    std::vector<Field> fields;
    for (const GeneralSetting &setting : generalSettings())
        fields.push_back({setting.key,
                          [&setting](UnitSettings &s) {
                              visitSetting(setting, s, [](auto &value) { changeValue(value); });
                          },
                          &setting});
    for (const ChannelField &field : channelFields())
        fields.push_back({std::string("channels.") + field.key, [&field](UnitSettings &s) {
                              visitChannelField(field, s.channels[1],
                                                [](auto &value) { changeValue(value); });
                          }});
    return fields;
}

WorkingSettings workingCopy(const UnitSettings &settings)
{
    WorkingSettings working = WorkingSettings::fromUnitSettings(settings);
    working.chargeSet = true; // so that every setting takes part in a preset
    return working;
}

} // namespace

TEST(EverySetting, TheTablesDescribeEveryMemberOfTheRecord)
{
    // name, serial, frequencyMin, frequencyMax and channels are the record's own.
    EXPECT_EQ(memberCount<UnitSettings>(), generalSettings().size() + 5);
    EXPECT_EQ(memberCount<ChannelSettings>(), channelFields().size());
    for (const GeneralSetting &setting : generalSettings())
        EXPECT_EQ(findGeneralSetting(setting.key), &setting) << setting.key << " is not unique";
}

TEST(EverySetting, EachFieldTakesEveryPath)
{
    const UnitSettings base = baseSettings();
    const Bytes baseBytes = encodeBytes(base);
    std::size_t lastOffset = 0;
    for (const Field &field : everyField()) {
        SCOPED_TRACE(field.key);
        UnitSettings changed = base;
        field.change(changed);

        // The record: equality, hash and text form.
        EXPECT_NE(changed, base);
        EXPECT_NE(std::hash<UnitSettings>{}(changed), std::hash<UnitSettings>{}(base));
        EXPECT_NE(toString(changed), toString(base));

        // The wire: carried, and in the table's order.
        const Bytes bytes = encodeBytes(changed);
        EXPECT_EQ(decodeAll<UnitSettings>(bytes), changed);
        const auto [mismatch, unused] =
            std::mismatch(bytes.begin(), bytes.end(), baseBytes.begin(), baseBytes.end());
        const auto offset = static_cast<std::size_t>(mismatch - bytes.begin());
        EXPECT_GT(offset, lastOffset) << "comes on the wire before the field listed before it";
        lastOffset = offset;

        // The working copy: kept, written back, and compared with the unit unless it never is.
        const WorkingSettings working = workingCopy(changed);
        UnitSettings written = changed;
        written.serial = 0;
        written.frequencyMin = 0;
        written.frequencyMax = 0;
        EXPECT_EQ(working.toUnitSettings(), written);
        const bool compared =
            !field.setting || field.setting->presence != SettingPresence::OnceChosen;
        EXPECT_EQ(working.differsFrom(base), compared);

        // A preset in the presets file: stored under its key, read back into other settings.
        const PresetValues stored = PresetValues::parse(toPresetValues(working).dump());
        if (field.setting) {
            EXPECT_TRUE(stored.contains(field.setting->key));
        }
        WorkingSettings recalled = workingCopy(base);
        EXPECT_TRUE(applyPresetValues(recalled, stored).empty());
        EXPECT_EQ(recalled, working);
    }
}
