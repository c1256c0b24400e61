/*
 * Checks the strict reading of preset values, which names what would not be taken as written. Each
 * parameterised case parses a JSON text, checks it against a context describing the library and
 * the settings, and compares the whole list of messages, so their wording and order both count. A
 * separate test goes the other way: it turns settings into values, expects the strict check to
 * accept them, and reads them back into fresh settings.
 */
#include "strict_preset_values.h"

#include "preset_mapping.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ktl {
namespace {

using Strings = std::vector<std::string>;

struct StrictCase {
    const char *name;
    // JSON text, parsed in the test body. Only the pointer is kept, so the text must outlive the
    // registered cases.
    const char *values;
    // What the values are judged against; {} keeps the default of each member, and a designated
    // initialiser changes just the one it names.
    StrictValuesContext context;
    // Expected messages, empty when everything is usable. Positions in them count from 1, so
    // "channels.1" is the first element.
    Strings unusable;
};

// Names the case by its values in test listings.
void PrintTo(const StrictCase &c, std::ostream *os) { *os << c.name; }

class UnusableValues : public ::testing::TestWithParam<StrictCase> {};

TEST_P(UnusableValues, NameEveryValueThatWouldNotBeTakenAsWritten)
{
    const StrictCase &c = GetParam();
    EXPECT_EQ(unusablePresetValues(PresetValues::parse(c.values), c.context), c.unusable)
        << c.values;
}

// Twelve channel elements, each on the grid.
std::string twelveChannels()
{
    std::string text = R"({"channels": [)";
    // The comma goes before each element but the first, as JSON allows no trailing one.
    // Frequencies run from 470000 to 470000 + 11 * 25 = 470275.
    for (int i = 0; i < 12; ++i)
        text +=
            std::string(i ? "," : "") + R"({"frequency": )" + std::to_string(470000 + i * 25) + "}";
    return text + "]}";
}
// Two cases below keep its c_str(), so the text needs static lifetime; a temporary string would
// leave them with dangling pointers.
const std::string kTwelveChannels = twelveChannels();

// Some inputs sit right at an edge. 401 is one above the top of the delayMs range, and 65536 would
// wrap to 0, a value in range, if it were narrowed to 16 bits before the check. 490000.0 is
// refused although it has no fraction, because it is written as a floating-point number. For
// channels, {} refuses elements 11 and 12, a count of 12 accepts them, and a count of 2 still
// allows a third if it brings its frequency.
INSTANTIATE_TEST_SUITE_P(
    StrictPresetValues, UnusableValues,
    ::testing::Values(
        StrictCase{"a usable set",
                   R"({"delayMs": 20, "led": "ON", "bootAnnounce": true, "encryption": "a1b2c3",
                       "channels": [{"channelNumber": 1, "frequency": 486000, "delayEnable": false,
                                     "votingEnable": true, "channelEnable": true}]})",
                   {},
                   {}},
        // A channel number that disagrees with the element's place would change another channel.
        StrictCase{"channel number out of place",
                   R"({"channels": [{"channelNumber": 3, "frequency": 490000}]})",
                   {},
                   {"channels.1.channelNumber: 3, but this is channel 1 of the list (channels "
                    "are listed in order from 1)"}},
        StrictCase{"channel members of the wrong type",
                   R"({"channels": [{"frequency": "490000"}, {"frequency": 490000.0},
                                    {"frequency": -5}, {"channelEnable": "on"}, 7,
                                    {"freq": 1}]})",
                   {},
                   {"channels.1.frequency: not a whole number of kHz",
                    "channels.2.frequency: not a whole number of kHz",
                    "channels.3.frequency: not a whole number of kHz",
                    "channels.4.channelEnable: not true or false",
                    "channels.5: not a channel object", "channels.6.freq: not a channel setting"}},
        StrictCase{"misspelt and unknown keys",
                   R"({"delayMS": 20, "Led": "ON", "colour": "red"})",
                   {},
                   {"delayMS: not a setting (the key is delayMs)",
                    "Led: not a setting (the key is led)", "colour: not a setting"}},
        // A preset element pasted whole instead of its values.
        StrictCase{"a pasted preset element",
                   R"({"name": "Show", "ktl": {"delayMs": 20}})",
                   {},
                   {"name: not a setting",
                    "ktl: not a setting; these look like a preset of a presets file, whose values "
                    "are the object under \"ktl\""}},
        StrictCase{"values outside their settings",
                   R"({"delayMs": 401, "bootAnnounce": 1, "encryption": "XYZ", "led": 3,
                       "channels": {"frequency": 486000}})",
                   {},
                   {"delayMs: must be 0 to 400", "bootAnnounce: not true or false",
                    "encryption: must be exactly 6 hex digits", "led: not a text",
                    "channels: not a list of channels"}},
        StrictCase{"numbers past the member's type",
                   R"({"delayMs": 65536, "gainBoost": null})",
                   {},
                   {"delayMs: must be 0 to 400", "gainBoost: not true or false"}},
        StrictCase{"rfMode the library does not show",
                   R"({"rfMode": "WIDE"})",
                   {.rfModeShown = false},
                   {"rfMode: this device library does not offer the setting"}},
        StrictCase{"channels past ten",
                   kTwelveChannels.c_str(),
                   {},
                   {"channels.11: there are at most 10 channels",
                    "channels.12: there are at most 10 channels"}},
        // Settings with twelve channels take twelve.
        StrictCase{"channels past ten of twelve-channel settings",
                   kTwelveChannels.c_str(),
                   {.channelCount = 12},
                   {}},
        // A channel past the settings' own is only added with its frequency.
        StrictCase{"a channel past the settings without frequency",
                   R"({"channels": [{}, {}, {"channelEnable": true}]})",
                   {.channelCount = 2},
                   {"channels.3: no frequency; the settings have 2 channels, and one past them "
                    "needs its frequency"}},
        StrictCase{"not an object", R"([1, 2])", {}, {"the values are not a JSON object"}}));

WorkingSettings twelveChannelSettings()
{
    WorkingSettings settings;
    // These three values keep to the strict rules: 30 lies within 0 to 400, and the key has
    // exactly six hex digits.
    settings.delayMs = 30;
    settings.led = "ON";
    settings.encryption = "0A0B0C";
    // The three flags follow different patterns, so swapping two of them on the way would show: i
    // = 2 gives true, false, false; i = 3 gives false, true, false; i = 4 gives true, false, true.
    for (std::uint32_t i = 0; i < 12; ++i)
        settings.channels.push_back({470000 + i * 25, i % 2 == 0, i % 3 == 0, i % 4 == 0});
    return settings;
}

TEST(StrictPresetValues, SettingsWrittenAsValuesAreUsableAndComeBackWhole)
{
    const WorkingSettings written = twelveChannelSettings();
    const PresetValues values = toPresetValues(written);
    // The count has to be passed, since the default context would report channels 11 and 12.
    EXPECT_EQ(unusablePresetValues(values, {.channelCount = 12}), Strings{});

    WorkingSettings read;
    read.channels.resize(12);
    EXPECT_EQ(applyPresetValues(read, values), Strings{});
    // The channels are compared only after both calls, so the check covers all twelve as the two
    // leave them together.
    applyChannelsPastPresetLimit(read, values);
    EXPECT_EQ(read.channels, written.channels);
    EXPECT_EQ(read.delayMs, 30);
}

} // namespace
} // namespace ktl
