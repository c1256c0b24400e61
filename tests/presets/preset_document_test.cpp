/*
 * Pins down the text form of a presets document, from encoding and decoding to the time stamp and
 * the edits that keep foreign data. The plain functions turn a list of presets into text and back,
 * with one fixture as the expected output of the encoder and as the input of the decoder, so both
 * directions are held to the same bytes. PresetsDocument is tested as parse, change, then encode,
 * on a text that mixes usable presets with elements the loader passes over.
 */
#include "fixture_files.h"
#include "preset_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

namespace ktl {
namespace {

using test::fixturePath;
using test::readText;

TEST(PresetDocument, EncodesTheExactWrittenForm)
{
    // The order of these assignments matters: members are written in the order they were set, not
    // sorted, and the result is compared with the fixture as exact text.
    PresetValues channel = PresetValues::object();
    channel["channelNumber"] = 1;
    channel["frequency"] = 470000;
    channel["delayEnable"] = false;
    channel["votingEnable"] = true;
    channel["channelEnable"] = true;
    PresetValues values = PresetValues::object();
    values["delayMs"] = 40;
    values["encryption"] = "0A1B2C";
    values["futureKey"] = PresetValues::object();
    values["channels"] = PresetValues::array({channel});
    values["emptyList"] = PresetValues::array();
    const std::vector<Preset> presets{{"Stage A", values},
                                      {"Leer \u2013 \u00fc", PresetValues::object()}};

    EXPECT_EQ(encodePresetsDocument(presets, "2025-03-05T14:07:09.123456"),
              readText(fixturePath("small_document.json")));
    // With no presets the list stays on one line as [], and no newline follows the closing brace.
    EXPECT_EQ(encodePresetsDocument({}, "2025-03-05T14:07:09.120"),
              "{\n  \"presets\": [],\n  \"lastUpdated\": \"2025-03-05T14:07:09.120\"\n}");
}

TEST(PresetDocument, DecodesTheWrittenFormBack)
{
    const auto presets = decodePresetsDocument(readText(fixturePath("small_document.json")));
    ASSERT_TRUE(presets);
    ASSERT_EQ(presets->size(), 2u);
    EXPECT_EQ((*presets)[1].name, "Leer \u2013 \u00fc");
    // Encoding the decoded presets again must give the same bytes, which shows that decoding loses
    // neither values nor member order.
    EXPECT_EQ(encodePresetsDocument(*presets, "2025-03-05T14:07:09.123456"),
              readText(fixturePath("small_document.json")));
}

TEST(PresetDocument, TextThatIsNoPresetsDocumentGivesNothing)
{
    // In order: empty text, text cut short, text after the root, a byte that is not valid UTF-8,
    // three roots or objects without a usable "presets", then "presets" as an object, as null and
    // under a key in the wrong case.
    const char *const texts[] = {
        "",
        "{\"presets\": [",
        "{\"presets\": []} trailing",
        "{\"presets\": [{\"name\": \"St\xff\", \"ktl\": {}}]}",
        "[]",
        "\"presets\"",
        "{}",
        "{\"presets\": {}}",
        "{\"presets\": null}",
        "{\"Presets\": []}",
    };
    for (const char *text : texts)
        EXPECT_FALSE(decodePresetsDocument(text)) << text;
    // The counterpart that must pass: white space around the root is allowed, and a "lastUpdated"
    // that is not even a string does not stop the presets from loading.
    EXPECT_TRUE(decodePresetsDocument(" {\"lastUpdated\": 1, \"presets\": []}\n"));
}

// A presets document whose whole text is nested `levels` deep: the document, "presets", the
// preset and "ktl" are four levels, the rest are arrays inside "ktl".
std::string nestedDocument(int levels)
{
    // For 64 levels this gives 60 arrays. Levels must be at least 5: with 4 the "x" member would
    // have no value, and below 4 the cast would turn a negative count into a huge one.
    const auto arrays = static_cast<std::size_t>(levels - 4);
    return R"({"presets": [{"name": "Deep", "ktl": {"x": )" + std::string(arrays, '[') +
           std::string(arrays, ']') + "}}]}";
}

TEST(PresetDocument, TextNestedTooDeeplyGivesNothing)
{
    // The limit lies exactly between these two: 64 levels still load, 65 give nothing.
    EXPECT_TRUE(decodePresetsDocument(nestedDocument(64)));
    EXPECT_FALSE(decodePresetsDocument(nestedDocument(65)));
    EXPECT_FALSE(decodePresetsDocument(nestedDocument(200'000))); // and does not crash
    // Also when the deep part is no preset of its own.
    EXPECT_FALSE(decodePresetsDocument(R"({"presets": [], "other": )" + std::string(100'000, '[') +
                                       std::string(100'000, ']') + "}"));
}

TEST(PresetDocument, SkipsUnusableElementsAndKeepsValuesAsTheyAre)
{
    const auto presets = decodePresetsDocument(readText(fixturePath("mixed.json")));
    ASSERT_TRUE(presets);
    std::vector<std::string> names;
    for (const Preset &preset : *presets)
        names.push_back(preset.name);
    // Two presets of the same name both stay, in file order, and names keep their case and
    // surrounding blanks.
    EXPECT_EQ(names, (std::vector<std::string>{"Stage A", "Stage A", "factory_defaults",
                                               " Factory_Defaults "}));
    // A key with a nested value comes back whole, with "z" still ahead of "a" and the null kept.
    EXPECT_EQ((*presets)[0].values.dump(),
              R"({"delayMs":10,"futureKey":{"z":1,"a":[1.5,null,"x"]},"bootAnnounce":true})");
    EXPECT_EQ((*presets)[1].values.dump(), R"({"delayMs":20})");
}

TEST(PresetDocument, LastUpdatedHasThreeOrSixFractionDigits)
{
    // std::tm counts years from 1900 and months from 0, so month 2 is March.
    std::tm march5{};
    march5.tm_year = 2025 - 1900;
    march5.tm_mon = 2;
    march5.tm_mday = 5;
    march5.tm_hour = 14;
    march5.tm_min = 7;
    march5.tm_sec = 9;
    std::tm newYear{};
    // A year below 1000 checks the padding to four digits. The month stays 0 for January, but the
    // day has to be set because days count from 1.
    newYear.tm_year = 999 - 1900;
    newYear.tm_mday = 1;

    // Three digits are enough when the microseconds are a multiple of 1000, so 120000 gives .120
    // and 5000 gives .005. Otherwise all six are written, so 1 gives .000001.
    const struct {
        const std::tm &time;
        int microsecond;
        const char *expected;
    } cases[] = {
        {march5, 123456, "2025-03-05T14:07:09.123456"}, {march5, 120000, "2025-03-05T14:07:09.120"},
        {march5, 0, "2025-03-05T14:07:09.000"},         {march5, 1, "2025-03-05T14:07:09.000001"},
        {march5, 999999, "2025-03-05T14:07:09.999999"}, {newYear, 5000, "0999-01-01T00:00:00.005"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatLastUpdated(c.time, c.microsecond), c.expected);

    // Both lengths must match, since the current time can fall on a whole millisecond.
    EXPECT_TRUE(std::regex_match(lastUpdatedNow(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.(\d{3}|\d{6}))")));
}

} // namespace
} // namespace ktl

namespace ktl {
namespace {

// A file written by another version or edited by hand: members and elements this version does
// not use, around two usable presets.
constexpr const char *kForeignDocument = R"({"formatVersion": 3, "presets": [
  {"name": "Broken", "ktl": "oops"},
  {"name": "A", "ktl": {"delayMs": 1}, "description": "first"},
  {"name": 7, "ktl": {}},
  {"ktl": {}},
  "text",
  {"name": "B", "ktl": {"delayMs": 2}, "colour": [1, 2]}
], "lastUpdated": "2020-01-01T00:00:00.000", "owner": "FOH"})";

TEST(PresetsDocument, EveryChangeKeepsWhatTheLoaderSkippedInItsPlace)
{
    // The value 3 differs from the 1 and 2 in the document, so a written preset can be told from
    // an old one. The lambdas below hold this by reference.
    const PresetValues c = PresetValues::parse(R"({"delayMs": 3})");
    struct Case {
        const char *what;
        std::function<void(PresetsDocument &)> change;
        const char *presets; // the "presets" array expected in the saved text
    };
    const std::vector<Case> cases = {
        {"nothing", [](PresetsDocument &) {},
         R"([{"name":"Broken","ktl":"oops"},{"name":"A","ktl":{"delayMs":1},"description":"first"},
             {"name":7,"ktl":{}},{"ktl":{}},"text",
             {"name":"B","ktl":{"delayMs":2},"colour":[1,2]}])"},
        {"append",
         [&](PresetsDocument &d) {
             // The new preset goes after the last element of the array, whatever lies between the
             // usable ones.
             d.append({"C", c});
         },
         R"([{"name":"Broken","ktl":"oops"},{"name":"A","ktl":{"delayMs":1},"description":"first"},
             {"name":7,"ktl":{}},{"ktl":{}},"text",
             {"name":"B","ktl":{"delayMs":2},"colour":[1,2]},{"name":"C","ktl":{"delayMs":3}}])"},
        {"replace",
         [&](PresetsDocument &d) {
             // Index 0 counts usable presets only, so it means "A", the second element of the
             // array. Name and "ktl" are replaced, while "description" stays.
             d.replace(0, {"A2", c});
         },
         R"([{"name":"Broken","ktl":"oops"},{"name":"A2","ktl":{"delayMs":3},"description":"first"},
             {"name":7,"ktl":{}},{"ktl":{}},"text",
             {"name":"B","ktl":{"delayMs":2},"colour":[1,2]}])"},
        {"remove", [](PresetsDocument &d) { d.remove(0); },
         R"([{"name":"Broken","ktl":"oops"},{"name":7,"ktl":{}},{"ktl":{}},"text",
             {"name":"B","ktl":{"delayMs":2},"colour":[1,2]}])"},
        {"remove then replace",
         [&](PresetsDocument &d) {
             d.remove(0);
             // Once "A" is gone the indexes move up, so 0 now means "B", whose "colour" must
             // survive.
             d.replace(0, {"B", c});
         },
         R"([{"name":"Broken","ktl":"oops"},{"name":7,"ktl":{}},{"ktl":{}},"text",
             {"name":"B","ktl":{"delayMs":3},"colour":[1,2]}])"},
    };
    for (const Case &test : cases) {
        // Each case parses afresh, so one change cannot carry over into the next.
        std::optional<PresetsDocument> document = PresetsDocument::parse(kForeignDocument);
        ASSERT_TRUE(document);
        test.change(*document);
        const PresetValues saved = PresetValues::parse(document->encode("2025-03-05T14:07:09.123"));
        // Compared as a list, so order counts: "lastUpdated" gets its new value in place, ahead of
        // "owner", and is not moved to the end.
        const std::vector<std::string> keys = {"formatVersion", "presets", "lastUpdated", "owner"};
        std::vector<std::string> savedKeys;
        for (const auto &[key, value] : saved.items())
            savedKeys.push_back(key);
        EXPECT_EQ(savedKeys, keys) << test.what;
        EXPECT_EQ(saved["formatVersion"], 3) << test.what;
        EXPECT_EQ(saved["owner"], "FOH") << test.what;
        EXPECT_EQ(saved["lastUpdated"], "2025-03-05T14:07:09.123") << test.what;
        EXPECT_EQ(saved["presets"], PresetValues::parse(test.presets)) << test.what;
    }
}

TEST(PresetsDocument, FindNamesAPresetByNameAndValues)
{
    const std::optional<PresetsDocument> document = PresetsDocument::parse(kForeignDocument);
    ASSERT_TRUE(document);
    // The result is an index among the usable presets: "B" is the sixth element of the array but
    // preset 1.
    EXPECT_EQ(document->find({"B", PresetValues::parse(R"({"delayMs": 2})")}), 1u);
    // The name alone is not enough; other values under the same name find nothing.
    EXPECT_EQ(document->find({"B", PresetValues::parse(R"({"delayMs": 5})")}), std::nullopt);
    // "Broken" has a string for its "ktl", so it is no preset and cannot be found, even with empty
    // values.
    EXPECT_EQ(document->find({"Broken", PresetValues::parse(R"({})")}), std::nullopt);
}

} // namespace
} // namespace ktl
