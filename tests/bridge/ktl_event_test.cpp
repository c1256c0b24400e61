// Events and records as values: their diagnostic text, equality and hash.
#include "ktl_event.h"
#include "setting_options.h"
#include "unit_check_result.h"
#include "unit_info.h"
#include "wire_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace ktl {
namespace {

using test::sampleSettings;
using test::sampleUnit;

TEST(KtlEventText, EachVariantHasItsForm)
{
    // The events convert to KtlEvent as the table is built, so toString is tested through the
    // variant. The edge cases are an empty message, which still prints its label, and lists of
    // two, one and no entries, where the separator must appear only between entries.
    const struct {
        KtlEvent event;
        std::string text;
    } cases[] = {
        {ConnectedEvent{"U1", "COM3"}, "KtlEvent.connected(uuid: U1, port: COM3)"},
        {DisconnectedEvent{"U1", "unplugged"},
         "KtlEvent.disconnected(uuid: U1, reason: unplugged)"},
        {VersionEvent{"U1", "2.4.1"}, "KtlEvent.version(uuid: U1, text: 2.4.1)"},
        {WriteFinishedEvent{"U1", true, ""},
         "KtlEvent.writeFinished(uuid: U1, ok: true, message: )"},
        {WriteFinishedEvent{"U2", false, "timeout"},
         "KtlEvent.writeFinished(uuid: U2, ok: false, message: timeout)"},
        {OpenProblemsEvent{{"a", "b"}}, "KtlEvent.openProblems(problems: [a, b])"},
        {OpenProblemsEvent{{"only"}}, "KtlEvent.openProblems(problems: [only])"},
        {OpenProblemsEvent{{}}, "KtlEvent.openProblems(problems: [])"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toString(c.event), c.text);
}

TEST(KtlEventText, SettingsEventEmbedsTheSettingsForm)
{
    UnitSettings settings{};
    settings.name = "Stage";
    settings.channels = {ChannelSettings{470125, true, false, true}};

    // The expected text is built from toString(settings), so this line checks only the embedding
    // and would pass whatever the settings form was. The two matchers below pin down that form:
    // its beginning, where the value-initialised serial prints as 0, and the nested channel.
    const std::string text = toString(KtlEvent{SettingsEvent{"U1", settings}});
    EXPECT_EQ(text, "KtlEvent.settings(uuid: U1, settings: " + toString(settings) + ")");
    EXPECT_THAT(toString(settings), ::testing::StartsWith("UnitSettings(name: Stage, serial: 0"));
    EXPECT_THAT(toString(settings),
                ::testing::HasSubstr("channels: [ChannelSettings(frequency: 470125, delayEnable: "
                                     "true, votingEnable: false, channelEnable: true)]"));
}

// Unordered containers rely on equal values having equal hashes, so both are checked together. T
// is deduced from both arguments, so they must have the same static type: a KtlEvent and a bare
// ConnectedEvent won't compile here.
template <typename T> void expectEqualWithEqualHash(const T &a, const T &b)
{
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<T>{}(a), std::hash<T>{}(b));
}

TEST(RecordValues, EqualCopiesHashAlike)
{
    expectEqualWithEqualHash(sampleSettings(), sampleSettings());
    expectEqualWithEqualHash(sampleUnit(), sampleUnit());
    expectEqualWithEqualHash(UnitInfo{"U", "P", std::nullopt, std::nullopt, ""},
                             UnitInfo{"U", "P", std::nullopt, std::nullopt, ""});
    expectEqualWithEqualHash(UnitCheckResult{"U", "", {"a", "b"}},
                             UnitCheckResult{"U", "", {"a", "b"}});
    expectEqualWithEqualHash(SettingOptions{{"a"}, {}, {}, {}, {}, {}, {}, {}, {}, {"z"}},
                             SettingOptions{{"a"}, {}, {}, {}, {}, {}, {}, {}, {}, {"z"}});
    expectEqualWithEqualHash(FeatureFlags{true}, FeatureFlags{true});
    // Built separately, so no storage is shared between the two.
    expectEqualWithEqualHash(KtlEvent{SettingsEvent{"U1", sampleSettings()}},
                             KtlEvent{SettingsEvent{std::string("U") + "1", sampleSettings()}});
}

// Every field takes part in equality, and a hash that left one out would collide needlessly.
TEST(RecordValues, EveryUnitSettingsFieldCounts)
{
    // An entry changes one field. Assigned constants must differ from what sampleSettings() holds,
    // or the inequality check fails for the wrong reason. The last five entries need at least one
    // channel in the sample. Nothing checks that the list is complete, so a field added to
    // UnitSettings needs its own entry here.
    const std::vector<std::function<void(UnitSettings &)>> changes = {
        [](UnitSettings &s) { s.name += "x"; },
        [](UnitSettings &s) { s.serial = 7; },
        [](UnitSettings &s) { s.voicePromptsEnable = "OFF"; },
        [](UnitSettings &s) { s.bootAnnounce = !s.bootAnnounce; },
        [](UnitSettings &s) { s.delayMs = 3; },
        [](UnitSettings &s) { s.hphMode = "MONO"; },
        [](UnitSettings &s) { s.led = "OFF"; },
        [](UnitSettings &s) { s.charge = "OFF"; },
        [](UnitSettings &s) { s.squelch = "LOW"; },
        [](UnitSettings &s) { s.abButton = "OFF"; },
        [](UnitSettings &s) { s.starButton = "OFF"; },
        [](UnitSettings &s) { s.rfMode = "WIDE"; },
        [](UnitSettings &s) { s.compander = "OFF"; },
        [](UnitSettings &s) { s.batteryType = "LI"; },
        [](UnitSettings &s) { s.encryption = "FFFFFF"; },
        [](UnitSettings &s) { s.audioEq = "FLAT"; },
        [](UnitSettings &s) { s.gainBoost = !s.gainBoost; },
        [](UnitSettings &s) { s.frequencyMin = 1; },
        [](UnitSettings &s) { s.frequencyMax = 1; },
        [](UnitSettings &s) { s.channels.pop_back(); },
        [](UnitSettings &s) { s.channels[0].frequency += 25; },
        [](UnitSettings &s) { s.channels[0].delayEnable = !s.channels[0].delayEnable; },
        [](UnitSettings &s) { s.channels[0].votingEnable = !s.channels[0].votingEnable; },
        [](UnitSettings &s) { s.channels[0].channelEnable = !s.channels[0].channelEnable; },
    };
    const UnitSettings original = sampleSettings();
    const std::hash<UnitSettings> hash;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        // A fresh copy per change keeps each difference down to one field. Without it the changes
        // would pile up, and the entries after pop_back() could index a channel that is no longer
        // there.
        UnitSettings changed = original;
        changes[i](changed);
        EXPECT_NE(changed, original);
        // The standard lets unequal values share a hash, so this asks for more than a hash must
        // promise. With these fixed inputs, a failure most likely means that the hash skips the
        // field just changed.
        EXPECT_NE(hash(changed), hash(original));
    }
}

TEST(RecordValues, OptionalFieldsCompareByPresenceThenValue)
{
    // Here nullopt means absent, which must stay distinct from a value that is present but empty.
    // A comparison using value_or("") would treat a missing version and an empty one as the same.
    const UnitInfo bare{"U1", "COM3", std::nullopt, std::nullopt, ""};
    UnitInfo emptyVersion = bare;
    emptyVersion.version = "";
    UnitInfo defaultSettings = bare;
    defaultSettings.settings = UnitSettings{};

    EXPECT_NE(bare, emptyVersion);
    EXPECT_NE(bare, defaultSettings);
    EXPECT_NE(std::hash<UnitInfo>{}(bare), std::hash<UnitInfo>{}(emptyVersion));
}

TEST(KtlEventValues, EqualOnlyWithinTheSameVariant)
{
    // All three alternatives hold the same two strings, so only the active alternative can tell
    // them apart. Hashes aren't compared across alternatives, since a collision there would be
    // legal.
    const KtlEvent connected = ConnectedEvent{"U1", "x"};
    const KtlEvent disconnected = DisconnectedEvent{"U1", "x"};
    const KtlEvent version = VersionEvent{"U1", "x"};
    EXPECT_NE(connected, disconnected);
    EXPECT_NE(connected, version);
    EXPECT_NE(disconnected, version);

    const KtlEvent sameConnected = ConnectedEvent{"U1", "x"};
    const KtlEvent otherPort = ConnectedEvent{"U1", "y"};
    expectEqualWithEqualHash(connected, sameConnected);
    EXPECT_NE(connected, otherPort);

    // Uuid and message match, so the flag alone must make these two differ.
    const KtlEvent saved = WriteFinishedEvent{"U1", true, ""};
    const KtlEvent failed = WriteFinishedEvent{"U1", false, ""};
    EXPECT_NE(saved, failed);
}

// Returning KtlEvent rather than OpenProblemsEvent gives both sides of the comparisons below the
// variant type, which expectEqualWithEqualHash needs to deduce T.
KtlEvent problems(std::vector<std::string> list) { return OpenProblemsEvent{std::move(list)}; }

TEST(KtlEventValues, OpenProblemsCompareElementByElementInOrder)
{
    const KtlEvent ab = problems({"a", "b"});
    expectEqualWithEqualHash(ab, problems({"a", "b"}));
    EXPECT_NE(ab, problems({"b", "a"}));
    EXPECT_NE(ab, problems({"a"}));
    // Joined together, "a" and "b" give the same characters as "ab". Equality and the hash must
    // therefore take account of where entries end, not just their text.
    EXPECT_NE(ab, problems({"ab"}));
    EXPECT_NE(std::hash<KtlEvent>{}(ab), std::hash<KtlEvent>{}(problems({"ab"})));
    // A list with no entries is not a list with one empty entry, although neither contains a
    // character.
    EXPECT_NE(problems({}), problems({""}));
}

} // namespace
} // namespace ktl
