/*
 * Checks how unit settings become preset values and how such values are put back into settings.
 * toPresetValues and factoryDefaultPresetValues write them; applyPresetValues takes over the
 * usable ones and returns the keys of those it could not use. Two flags in the settings steer
 * this: includeRfMode decides whether the RF mode takes part, and chargeSet whether toPresetValues
 * writes the charge; taking a charge from values turns chargeSet on.
 */
#include "preset_mapping.h"

#include <gtest/gtest.h>

namespace ktl {
namespace {

using Strings = std::vector<std::string>;

ChannelSettings channel(std::uint32_t frequency, bool delay = false, bool voting = false,
                        bool enable = false)
{
    return {frequency, delay, voting, enable};
}

// Frequencies rise by 25, and the switches follow the index so that neighbours differ. With base
// 600000, index 0 is 600000 with delay and voting on, index 1 is 600025 with only the channel
// enabled, and index 2 is 600050 with only delay on. The tables below spell these values out.
std::vector<ChannelSettings> channels(std::size_t count, std::uint32_t base)
{
    std::vector<ChannelSettings> list;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(
            channel(base + static_cast<std::uint32_t>(i) * 25, i % 2 == 0, i % 3 == 0, i % 2 == 1));
    return list;
}

// Two settings that differ in every field, so a taken value always shows.
WorkingSettings settingsA()
{
    WorkingSettings s;
    s.name = "Unit A";
    s.voicePromptsEnable = "on";
    s.bootAnnounce = true;
    s.delayMs = 40;
    s.hphMode = "stereo";
    s.led = "on";
    s.charge = "fast";
    s.squelch = "low";
    s.abButton = "volume";
    s.starButton = "mute";
    s.rfMode = "wide";
    s.compander = "on";
    s.batteryType = "NiMH";
    s.encryption = "0a1b2c";
    s.audioEq = "flat";
    s.gainBoost = true;
    s.channels = channels(3, 470000);
    return s;
}

// bootAnnounce and gainBoost are not set here, so they differ from settingsA only as long as their
// default is not true.
WorkingSettings settingsB()
{
    WorkingSettings s;
    s.name = "Unit B";
    s.voicePromptsEnable = "off";
    s.delayMs = 7;
    s.hphMode = "mono";
    s.led = "off";
    s.charge = "slow";
    s.squelch = "high";
    s.abButton = "channel";
    s.starButton = "talk";
    s.rfMode = "narrow";
    s.compander = "off";
    s.batteryType = "Alkaline";
    s.encryption = "FFFFFF";
    s.audioEq = "voice";
    s.channels = channels(5, 600000);
    return s;
}

Strings keysOf(const PresetValues &values)
{
    Strings keys;
    for (const auto &[key, value] : values.items())
        keys.push_back(key);
    return keys;
}

TEST(PresetMapping, WritesEveryKeyInOrderWithChargeAndRfModeOnlyWhenTheyTakePart)
{
    WorkingSettings settings = settingsA();
    settings.channels = {channel(470000, false, true, true)};
    // Comparing the text pins the order of the keys as well as the values. The charge is absent
    // though settingsA holds "fast", because chargeSet is not set yet.
    EXPECT_EQ(
        toPresetValues(settings).dump(),
        R"({"voicePromptsEnable":"on","bootAnnounce":true,"delayMs":40,"hphMode":"stereo",)"
        R"("led":"on","squelch":"low","abButton":"volume","starButton":"mute",)"
        R"("rfMode":"wide","compander":"on","batteryType":"NiMH","encryption":"0a1b2c",)"
        R"("audioEq":"flat","gainBoost":true,"channels":[{"channelNumber":1,)"
        R"("frequency":470000,"delayEnable":false,"votingEnable":true,"channelEnable":true}]})");

    settings.chargeSet = true;
    settings.includeRfMode = false;
    settings.channels = channels(12, 470000);
    const PresetValues values = toPresetValues(settings);
    const Strings keys = keysOf(values);
    // Four keys come before "led", so positions 4 to 6 show that the charge is written between
    // "led" and "squelch".
    EXPECT_EQ(Strings(keys.begin() + 4, keys.begin() + 7), (Strings{"led", "charge", "squelch"}));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "rfMode"), 0);
    ASSERT_EQ(values["channels"].size(), 12u); // all of them, whatever the recall limit
    EXPECT_EQ(values["channels"][11]["channelNumber"], 12);
}

TEST(PresetMapping, RecallingAnotherSettingsValuesCopiesWhatTheyWrote)
{
    // Both list lengths matter. With 3 channels, b's fourth and fifth stay behind the copied ones;
    // with 12, only the first 10 are taken and none of b's five is left.
    for (const bool includeRfMode : {true, false}) {
        for (const std::size_t count : {std::size_t{3}, std::size_t{12}}) {
            SCOPED_TRACE(testing::Message() << "rfMode " << includeRfMode << ", " << count);
            WorkingSettings a = settingsA();
            a.includeRfMode = includeRfMode;
            a.chargeSet = true;
            a.channels = channels(count, 470000);
            WorkingSettings b = settingsB();
            b.includeRfMode = includeRfMode;
            const WorkingSettings bBefore = b;

            EXPECT_EQ(applyPresetValues(b, toPresetValues(a)), Strings{});

            // Starts from a, chargeSet included, and puts back what b must keep: its name, its RF
            // mode when that takes no part, and its channels beyond the copied ones.
            WorkingSettings expected = a;
            expected.name = bBefore.name;
            if (!includeRfMode)
                expected.rfMode = bBefore.rfMode;
            expected.channels = a.channels;
            expected.channels.resize(std::min<std::size_t>(count, 10));
            for (std::size_t i = expected.channels.size(); i < bBefore.channels.size(); ++i)
                expected.channels.push_back(bBefore.channels[i]);
            EXPECT_EQ(b, expected);
        }
    }
}

TEST(PresetMapping, ChargeIsTakenOnlyFromValuesThatHoldIt)
{
    WorkingSettings b = settingsB();
    applyPresetValues(b, toPresetValues(settingsA())); // chargeSet false: no "charge"
    EXPECT_EQ(b.charge, "slow");
    EXPECT_FALSE(b.chargeSet);

    // One key is enough: absent keys are neither reported nor changed.
    applyPresetValues(b, PresetValues::parse(R"({"charge": "fast"})"));
    EXPECT_EQ(b.charge, "fast");
    EXPECT_TRUE(b.chargeSet);

    // Once chosen it stays chosen, also when later values leave it out.
    applyPresetValues(b, PresetValues::parse(R"({"led": "blink"})"));
    EXPECT_TRUE(b.chargeSet);
}

TEST(PresetMapping, UnusableValuesAreReportedInKeyOrderAndChangeNothing)
{
    // An empty report does not mean that everything was taken: the RF mode is skipped unchecked
    // when it takes no part, and odd elements inside a channel list are passed over in silence.
    // 100.0 and 1e2 are whole but count as floating-point numbers, so they are refused. The last
    // row reports its keys in the order toPresetValues writes them, not as they stand in the text,
    // and leaves out "unknown".
    const struct {
        const char *values;
        bool includeRfMode;
        Strings reported;
    } cases[] = {
        {R"({})", true, {}},
        {R"({"delayMs": 100.0})", true, {"delayMs"}},
        {R"({"delayMs": "100"})", true, {"delayMs"}},
        {R"({"delayMs": -1})", true, {"delayMs"}},
        {R"({"delayMs": 65536})", true, {"delayMs"}},
        {R"({"bootAnnounce": "true"})", true, {"bootAnnounce"}},
        {R"({"bootAnnounce": 1})", true, {"bootAnnounce"}},
        {R"({"led": null})", true, {"led"}},
        {R"({"encryption": 123456})", true, {"encryption"}},
        {R"({"charge": ["fast"]})", true, {"charge"}},
        {R"({"rfMode": 5})", true, {"rfMode"}},
        {R"({"rfMode": 5})", false, {}},
        {R"({"channels": {}})", true, {"channels"}},
        {R"({"channels": null})", true, {"channels"}},
        {R"({"channels": []})", true, {}},
        {R"({"channels": [1, "x", null, [], {"frequency": "x", "delayEnable": 1}]})", true, {}},
        {R"({"channels": 1, "gainBoost": 0, "unknown": 1, "voicePromptsEnable": false,
             "charge": 3, "delayMs": 1e2})",
         true,
         {"voicePromptsEnable", "delayMs", "charge", "gainBoost", "channels"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values);
        WorkingSettings settings = settingsB();
        settings.includeRfMode = c.includeRfMode;
        const WorkingSettings before = settings;
        EXPECT_EQ(applyPresetValues(settings, PresetValues::parse(c.values)), c.reported);
        // Compares the whole settings, so a refused charge must not turn chargeSet on either.
        EXPECT_EQ(settings, before);
    }
}

TEST(PresetMapping, UsableValuesAreTakenWithoutFurtherChecks)
{
    WorkingSettings settings = settingsB();
    settings.includeRfMode = true;
    // For texts only the type is checked: an unknown option and an empty RF mode are both taken.
    // 65535 is the largest delay, as 65536 is refused above.
    const auto reported = applyPresetValues(
        settings, PresetValues::parse(R"({"delayMs": 65535, "led": "not an option", "rfMode": "",
                                          "bootAnnounce": true, "channels": [{"frequency": 1}]})"));
    EXPECT_EQ(reported, Strings{});
    EXPECT_EQ(settings.delayMs, 65535);
    EXPECT_EQ(settings.led, "not an option");
    EXPECT_EQ(settings.rfMode, "");
    EXPECT_TRUE(settings.bootAnnounce);
    EXPECT_EQ(settings.channels[0].frequency, 1u);

    settings.includeRfMode = false;
    applyPresetValues(settings, PresetValues::parse(R"({"rfMode": "wide"})"));
    EXPECT_EQ(settings.rfMode, "");
}

TEST(PresetMapping, ChannelElementsMatchByPositionAndGrowTheListToTen)
{
    const ChannelSettings fresh{};
    // Each member of an element is taken or left by itself. In the third row the fifth element
    // stretches 3 channels to 5, and the fourth, with no usable element of its own, becomes a
    // default one. In the last row the elements beyond the list have no usable frequency: it is
    // absent, a text, negative, or 4294967296, one more than 32 bits hold.
    const struct {
        const char *name;
        std::size_t existing;
        const char *elements;
        std::vector<ChannelSettings> changed; // the first channels afterwards
        std::size_t size;
    } cases[] = {
        {"two elements on eight channels",
         8,
         R"([{"frequency": 500000, "delayEnable": true}, {"channelEnable": false}])",
         {channel(500000, true, true, false), channel(600025, false, false, false)},
         8},
        {"member types are checked one by one, channelNumber is ignored",
         3,
         R"([{"channelNumber": 3, "frequency": 1.5, "delayEnable": false, "votingEnable": 1,
              "channelEnable": true}])",
         {channel(600000, false, true, true)},
         3},
        {"only the fifth element is an object",
         3,
         R"([1, "x", null, [], {"frequency": 500000, "channelEnable": true}])",
         {channel(600000, true, true, false), channel(600025, false, false, true),
          channel(600050, true, false, false), fresh, channel(500000, false, false, true)},
         5},
        {"an element beyond the list needs an integer frequency",
         3,
         R"([{}, {}, {}, {"delayEnable": true}, {"frequency": "470000", "channelEnable": true},
             {"frequency": -1, "channelEnable": true}, {"frequency": 4294967296}])",
         {},
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WorkingSettings settings = settingsB();
        settings.channels = channels(c.existing, 600000);
        const WorkingSettings before = settings;
        EXPECT_EQ(applyPresetValues(settings, PresetValues::parse(std::string(R"({"channels": )") +
                                                                  c.elements + "}")),
                  Strings{});
        ASSERT_EQ(settings.channels.size(), c.size);
        // Channels past the listed ones must be as they were. A row that grows the list has to
        // name every added channel, or before.channels would be read past its end.
        for (std::size_t i = 0; i < c.size; ++i)
            EXPECT_EQ(settings.channels[i],
                      i < c.changed.size() ? c.changed[i] : before.channels[i])
                << "channel " << i + 1;
    }

    WorkingSettings settings = settingsB();
    settings.channels = channels(4, 600000);
    // Twelve elements meet four channels: six are added to reach ten, and the last two are
    // dropped. The first channel keeps its own delay switch, while the tenth is new and has only
    // the voting switch from its element.
    PresetValues twelve = PresetValues::array();
    for (int i = 0; i < 12; ++i)
        twelve.push_back({{"frequency", 700000 + i}, {"votingEnable", true}});
    EXPECT_EQ(applyPresetValues(settings, {{"channels", twelve}}), Strings{});
    ASSERT_EQ(settings.channels.size(), 10u);
    EXPECT_EQ(settings.channels[0], channel(700000, true, true, false));
    EXPECT_EQ(settings.channels[9], channel(700009, false, true, false));
}

TEST(PresetMapping, FactoryDefaultValuesNeverHoldChargeAndFollowShowRfMode)
{
    UnitSettings defaults = settingsA().toUnitSettings();
    defaults.serial = 77;
    for (const bool showRfMode : {true, false}) {
        // Leaves the charge out in both rounds, so recalling these values cannot touch a charge
        // that was already chosen.
        const PresetValues values = factoryDefaultPresetValues(defaults, showRfMode);
        EXPECT_FALSE(values.contains("charge"));
        EXPECT_EQ(values.contains("rfMode"), showRfMode);
        EXPECT_EQ(values["delayMs"], 40);
        EXPECT_EQ(values["channels"].size(), 3u);

        WorkingSettings settings = settingsB();
        settings.chargeSet = true;
        settings.includeRfMode = showRfMode;
        applyPresetValues(settings, values);
        EXPECT_EQ(settings.charge, "slow");
        EXPECT_TRUE(settings.chargeSet);
        // No difference is found although settings still holds B's name, charge, and fourth and
        // fifth channels, and also its RF mode when that is not shown.
        EXPECT_FALSE(settings.differsFrom(defaults));
    }
}

} // namespace
} // namespace ktl
