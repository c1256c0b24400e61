/*
 * Checks the text form of a rig file and its way to and from the disk. Decoding has two kinds of
 * failure: a file that is wrong as a whole throws one RigFileError, while an unusable unit entry
 * is listed in refused and the others are still read. Encoded text is read back and compared with
 * what went in. The on-disk tests then save, read and fetch the spares to keep in a temporary
 * folder. Messages in the tables are compared word for word, so a change of wording has to be made
 * here too.
 */
#include "preset_store_error.h"
#include "rig_file.h"
#include "rig_file_error.h"
#include "sample_settings.h"
#include "save_target.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ktl {
namespace {

using test::sampleSettings;
using test::unitInfo;

// A rig file's text with these unit elements.
std::string rigText(const std::string &units, const std::string &head = R"("format":
    "morvel-ktl-rig", "version": 1)")
{
    // The units text is the inside of the list, so several elements come with their own commas;
    // head holds the members before it, without braces.
    return "{" + head + ", \"units\": [" + units + "]}";
}

// Gives the message of the RigFileError a text causes. A text that is read gives "(read)", so a
// case accepted by mistake shows up as a difference between two strings. An exception of an
// unrelated type is not caught here and fails the test.
std::string messageOf(std::string_view text)
{
    try {
        decodeRigFile(text, "rig.json", true);
    } catch (const RigFileError &e) {
        return e.what();
    }
    return "(read)";
}

TEST(RigFile, TextsThatAreNoRigFileAreOneErrorNamingTheFile)
{
    // Several cases are near misses that isolate one rule. Version 1.0 is refused though it equals
    // 1, because it is not written as a whole number. The 100 brackets are balanced, valid JSON
    // and fail on depth alone. 10000005 kHz is a multiple of 5, so the range is its one fault;
    // 512123 lies in the range but leaves 3 when divided by 5, so it fails on the grid. Ranges and
    // spares are counted from 1 in the messages.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{", "Could not read rig.json: it is not valid JSON (parse error at line 1, column 2: "
              "syntax error while parsing object key - unexpected end of input; expected string "
              "literal)."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [{"serial": 1, "x": 1e400}]})",
         "Could not read rig.json: it holds a number too large to read (number overflow parsing "
         "'1e400')."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "version": 2, "units": []})",
         "Could not read rig.json: it gives the member \"version\" twice in one object."},
        {"[]", "rig.json is not a rig file: it is not a JSON object."},
        {R"({"presets": []})",
         "rig.json is not a rig file: it has no \"format\" member (it looks like a presets file)."},
        {R"({"format": "other", "version": 1, "units": []})",
         "rig.json is not a rig file: its \"format\" is \"other\", not \"morvel-ktl-rig\"."},
        {R"({"format": "morvel-ktl-rig", "units": []})",
         "rig.json is not a rig file: it has no \"version\" number from 1."},
        {R"({"format": "morvel-ktl-rig", "version": 1.0, "units": []})",
         "rig.json is not a rig file: it has no \"version\" number from 1."},
        {R"({"format": "morvel-ktl-rig", "version": 2, "units": []})",
         "rig.json is a rig file of version 2, which this version of the tool cannot read (it "
         "reads version 1)."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": {}})",
         "rig.json is not a rig file: it has no \"units\" list."},
        {std::string(100, '[') + std::string(100, ']'),
         "Could not read rig.json: it is nested more than 64 levels deep."},
        // An excluded range dropped would let a frequency into it.
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "excluded": {}})",
         "rig.json is not a rig file: its \"excluded\" member is not a list."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "excluded": [{"frequencyMin":
         482000, "frequencyMax": 488000}, {"frequencyMin": 490000, "frequencyMax": 489000}]})",
         "rig.json is not a rig file: excluded range 2 needs whole kHz \"frequencyMin\" not "
         "above \"frequencyMax\"."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "excluded": [[482000,
         488000]]})",
         "rig.json is not a rig file: excluded range 1 needs whole kHz \"frequencyMin\" not "
         "above \"frequencyMax\"."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "excluded": [{"frequencyMin":
         0, "frequencyMax": 4294967295}]})",
         "rig.json is not a rig file: excluded range 1: frequencyMin 0 is outside "
         "1000–10000000 kHz."},
        // So would a spare: the channel that takes it could land anywhere.
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "spares": 512125})",
         "rig.json cannot be used: its \"spares\" member is not a list."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "spares": [{"frequency":
         512125}, {"frequency": "512.150"}]})",
         "rig.json cannot be used: spare 2 needs a whole number of kHz as its \"frequency\"."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "spares": [512125]})",
         "rig.json cannot be used: spare 1 needs a whole number of kHz as its \"frequency\"."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "spares": [{"frequency":
         512125.0}]})",
         "rig.json cannot be used: spare 1 needs a whole number of kHz as its \"frequency\"."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "spares": [{"frequency":
         10000005}]})",
         "rig.json cannot be used: spare 1: 10000005 is outside 1000–10000000 kHz."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "spares": [{"frequency":
         512123}]})",
         "rig.json cannot be used: spare 1: 512123 kHz is not on the 5 kHz grid."},
        // So would a TV channel dropped.
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "tv": [21]})",
         "rig.json is not a rig file: its \"tv\" member is not an object."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "tv": {"region": "uk",
         "channels": [21]}})",
         "rig.json is not a rig file: its \"tv\" member needs a \"region\" of \"us\", \"eu\" or "
         "\"jp\"."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "tv": {"region": "eu"}})",
         "rig.json is not a rig file: its \"tv\" member needs a \"channels\" list."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "tv": {"region": "eu",
         "channels": [21, 70]}})",
         "rig.json is not a rig file: its \"tv\" channels list 70, which is no channel of the eu "
         "table (21–69)."},
        {R"({"format": "morvel-ktl-rig", "version": 1, "units": [], "tv": {"region": "us",
         "channels": ["21"]}})",
         "rig.json is not a rig file: its \"tv\" channels list \"21\", which is no channel of the "
         "us table (14–36)."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(messageOf(c.text), c.message) << c.text;
}

TEST(RigFile, EachUnusableEntryIsNamedAndLeftOutAndTheOthersRead)
{
    const std::string good = R"({"serial": 1, "uuid": "u1", "name": "Alpha", "ktl": {}})";
    // The bad element follows the good one, hence "Unit 2", with its name in brackets where it has
    // one. Of two entries with the same serial the earlier stays and the later is refused.
    // Channels are counted from 1 as well: channels.2.frequency is the "x" of the second channel.
    // The last case has a channelCount of 2, so its third channel lies past the count and is
    // refused for having no frequency.
    const struct {
        std::string element;
        std::vector<std::string> refused;
    } cases[] = {
        {R"(7)", {"Unit 2: not a unit object"}},
        {R"({"uuid": "u2", "name": "Beta", "ktl": {}})", {"Unit 2 (Beta): serial: missing"}},
        {R"({"serial": "2", "uuid": "u2", "ktl": {}})",
         {"Unit 2: serial: not a whole number from 0 to 4294967295"}},
        {R"({"serial": -2, "uuid": "u2", "ktl": {}})",
         {"Unit 2: serial: not a whole number from 0 to 4294967295"}},
        {R"({"serial": 2, "name": "Beta", "ktl": {}})", {"Unit 2 (Beta): uuid: missing"}},
        {R"({"serial": 2, "uuid": "", "ktl": {}})", {"Unit 2: uuid: not a text that names a unit"}},
        {R"({"serial": 2, "uuid": "u2"})", {"Unit 2: ktl: missing"}},
        {R"({"serial": 2, "uuid": "u2", "ktl": []})", {"Unit 2: ktl: not a JSON object"}},
        {R"({"serial": 2, "uuid": "u2", "channelCount": 6.5, "ktl": {}})",
         {"Unit 2: channelCount: not a whole number from 0 to 4294967295"}},
        {R"({"serial": 2, "uuid": "u2", "frequencyMin": 600000, "frequencyMax": 500000,
             "ktl": {}})",
         {"Unit 2: frequencyMin: above frequencyMax"}},
        // A tuning range no unit has would stretch the plan of every other unit.
        {R"({"serial": 2, "uuid": "u2", "frequencyMin": 470000, "frequencyMax": 4294967295,
             "ktl": {}})",
         {"Unit 2: frequencyMax: 4294967295 is outside 1000–10000000 kHz"}},
        {R"({"serial": 2, "uuid": "u2", "frequencyMin": 999, "ktl": {}})",
         {"Unit 2: frequencyMin: 999 is outside 1000–10000000 kHz"}},
        {R"({"serial": 1, "uuid": "u2", "name": "Beta", "ktl": {}})",
         {"Unit 2 (Beta): serial: 1 is unit 1's serial too"}},
        // Every problem of one entry, the values' own in their words.
        {R"({"serial": 2, "uuid": "u2", "name": "Stage Left", "channelCount": 2, "ktl": {
             "delayMs": 401, "delayMS": 3,
             "channels": [{"frequency": 470000}, {"frequency": "x"}, {"delayEnable": true}]}})",
         {"Unit 2 (Stage Left): delayMs: must be 0 to 400",
          "Unit 2 (Stage Left): delayMS: not a setting (the key is delayMs)",
          "Unit 2 (Stage Left): channels.2.frequency: not a whole number of kHz",
          "Unit 2 (Stage Left): channels.3: no frequency; the settings have 2 channels, and one "
          "past them needs its frequency"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element);
        const RigFile rig = decodeRigFile(rigText(good + ", " + c.element), "rig.json", true);
        EXPECT_EQ(rig.refused, c.refused);
        ASSERT_EQ(rig.entries.size(), 1u);
        EXPECT_EQ(rig.entries[0].label(), "Unit 1 (Alpha)");
    }
}

TEST(RigFile, RfModeIsRefusedWhereTheLibraryDoesNotOfferIt)
{
    const std::string text = rigText(R"({"serial": 1, "uuid": "u1", "ktl": {"rfMode": "Wide"}})");
    // The last argument says whether the device library offers rfMode. The same text gives a
    // usable entry with true and a refusal with false.
    EXPECT_EQ(decodeRigFile(text, "rig.json", true).entries.size(), 1u);
    EXPECT_EQ(
        decodeRigFile(text, "rig.json", false).refused,
        std::vector<std::string>{"Unit 1: rfMode: this device library does not offer the setting"});
}

TEST(RigFile, UnknownMembersAreNoProblem)
{
    // Extra members at the top of the file or beside a unit's known ones are passed over without a
    // message. Inside ktl the reader is stricter: the table above has delayMS refused.
    const RigFile rig =
        decodeRigFile(rigText(R"({"serial": 1, "uuid": "u1", "colour": "red", "ktl": {}})",
                              R"("format": "morvel-ktl-rig", "version": 1, "comment": {"a": [1]})"),
                      "rig.json", true);
    EXPECT_TRUE(rig.refused.empty());
    EXPECT_EQ(rig.entries.size(), 1u);
}

TEST(RigFile, SavedUnitsReadBackAsTheyWere)
{
    UnitSettings left = sampleSettings("Stage Left", 8, 470000, 608000);
    left.serial = 4660;
    UnitSettings right = sampleSettings("Stage Right", 12, 500000, 700000);
    right.serial = 4661;
    const std::vector<RigEntry> saved = {rigEntryOf(unitInfo("uuid-a", left), true),
                                         rigEntryOf(unitInfo("uuid-b", right), true)};
    const std::string text = encodeRigFile(saved, "2026-01-02T03:04:05.678",
                                           {{490000, 491000}, {482000, 488000}, {487000, 489000}},
                                           {TvRegion::Eu, {21, 22, 30}}, {512125, 498000});

    const RigFile read = decodeRigFile(text, "rig.json", true);
    EXPECT_TRUE(read.refused.empty());
    // The ranges went in out of order and two of them overlap: 482000–488000 and 487000–489000
    // join to 482000–489000. The range from 490000 stays apart, because the gap from 489000 to
    // 490000 was not excluded.
    EXPECT_EQ(read.excluded, (std::vector<FrequencyRange>{{482000, 489000}, {490000, 491000}}));
    EXPECT_EQ(read.tv, (TvExclusion{TvRegion::Eu, {21, 22, 30}}));
    EXPECT_EQ(read.savedAt, "2026-01-02T03:04:05.678");
    // Spares in the order given: the first is the first taken.
    EXPECT_EQ(read.spares, (std::vector<std::uint32_t>{512125, 498000}));
    ASSERT_EQ(read.entries.size(), 2u);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        RigEntry expected = saved[i];
        // rigEntryOf is given no position; reading numbers the entries from 1 as they stand in the
        // file, so the expected entry needs it filled in.
        expected.position = i + 1;
        EXPECT_EQ(read.entries[i], expected);
    }
    // The form of the file: the model facts in kHz beside the values, the charge included.
    const auto json = nlohmann::ordered_json::parse(text);
    // Checked on the parsed JSON and not through decodeRigFile, so a mistake made the same way in
    // writing and reading cannot hide.
    EXPECT_EQ(json["format"], "morvel-ktl-rig");
    EXPECT_EQ(json["version"], 1);
    const auto &unit = json["units"][0];
    EXPECT_EQ(unit["serial"], 4660);
    EXPECT_EQ(unit["name"], "Stage Left");
    EXPECT_EQ(unit["channelCount"], 8);
    EXPECT_EQ(unit["frequencyMin"], 470000);
    EXPECT_EQ(unit["frequencyMax"], 608000);
    EXPECT_EQ(unit["ktl"]["charge"], "Fast");
    EXPECT_EQ(unit["ktl"]["channels"].size(), 8u);
    EXPECT_EQ(json["units"][1]["ktl"]["channels"].size(), 12u);
    // The ranges are joined and sorted on the way out: the text itself already starts with the
    // merged one.
    EXPECT_EQ(json["excluded"][0]["frequencyMin"], 482000);
    EXPECT_EQ(json["excluded"][0]["frequencyMax"], 489000);
    EXPECT_EQ(json["tv"], nlohmann::ordered_json::parse(R"({"region": "eu", "channels": [21, 22,
                                                            30]})"));
    EXPECT_EQ(json["spares"],
              nlohmann::ordered_json::parse(R"([{"frequency": 512125}, {"frequency": 498000}])"));
    // Without excluded ranges, TV channels or spares the members are left out.
    const auto bare =
        nlohmann::ordered_json::parse(encodeRigFile(saved, "", {}, TvExclusion{TvRegion::Jp, {}}));
    EXPECT_FALSE(bare.contains("excluded"));
    // A region without channels counts as no TV exclusion, so Jp is not written either.
    EXPECT_FALSE(bare.contains("tv"));
    EXPECT_FALSE(bare.contains("spares"));
}

TEST(RigFile, ANameThatIsNotUtf8IsSavedWithReplacementCharacters)
{
    // The byte 0xff occurs in no valid UTF-8 text, and JSON is exchanged as UTF-8. It comes back
    // as U+FFFD, the bytes ef bf bd: the name changes in the save, but the unit can still be
    // saved.
    const RigEntry entry = rigEntryOf(unitInfo("uuid-a", sampleSettings("Bad\xff")), true);
    const RigFile read = decodeRigFile(encodeRigFile({entry}, ""), "rig.json", true);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].name, "Bad\xef\xbf\xbd");
}

// Gives each test a temporary folder of its own, which QTemporaryDir removes with the fixture, and
// one entry to save.
class RigFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }
    QString path(const char *name) const { return m_root.filePath(QString::fromLatin1(name)); }
    // A file that cannot be opened reads as empty, so a comparison with the expected text fails
    // instead of passing unnoticed.
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_root;
    std::vector<RigEntry> m_entries = {rigEntryOf(unitInfo("uuid-a", sampleSettings("A")), true)};
};

TEST_F(RigFileOnDisk, IsWrittenThroughTheSafeSaveIntoNewFolders)
{
    const QString file = path("rigs/show/rig.json");
    writeRigFile(file, m_entries);
    EXPECT_EQ(readRigFile(file, true).entries.size(), 1u);
    // Only the file is left: no temporary file, no lock.
    EXPECT_EQ(QDir(path("rigs/show")).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"rig.json"});
}

#ifndef Q_OS_WIN
// On Windows QFile::link makes a shell shortcut, which the system does not follow as a link.
TEST_F(RigFileOnDisk, ALinkStaysALink)
{
    const QString target = path("target.json");
    // The temporary QFile creates an empty target and closes it at the end of the statement, so
    // the link has a file to point to.
    ASSERT_TRUE(QFile(target).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(target, path("link.json")));
    writeRigFile(path("link.json"), m_entries);
    // A save that renamed its temporary file onto the link's own path would leave a regular file
    // in place of the link.
    EXPECT_TRUE(QFileInfo(path("link.json")).isSymLink());
    // Read by the target's own name to show that the rig went through the link; the target was
    // empty until the save.
    EXPECT_EQ(readRigFile(target, true).entries.size(), 1u);
}
#endif

TEST_F(RigFileOnDisk, AFailedSaveLeavesTheOldFileAndNamesIt)
{
    // A folder where the file should be: the rename fails, and nothing is left beside it.
    ASSERT_TRUE(QDir().mkpath(path("rig.json")));
    try {
        writeRigFile(path("rig.json"), m_entries);
        FAIL() << "saved over a folder";
    } catch (const PresetStoreError &e) {
        EXPECT_NE(std::string(e.what()).find("rig.json"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(QFileInfo(path("rig.json")).isDir());
    EXPECT_FALSE(QFileInfo::exists(path("rig.json.tmp")));
}

// A rig goes where an export may go (save_target_test has every case): never into the presets
// file, and only into a regular file or a new path.
TEST_F(RigFileOnDisk, ThePresetsFileAndWhatIsNoRegularFileAreRefused)
{
    // Points the presets path into the temporary folder: the refusal below shows that the save
    // looks for the file at Morvel/KTL/presets.json under APPDATA. The variable belongs to the
    // whole process, so it is unset after the loop.
    qputenv("APPDATA", QFile::encodeName(m_root.path()));
    const QString presets = path("Morvel/KTL/presets.json");
    ASSERT_TRUE(QDir().mkpath(path("Morvel/KTL")));
    {
        QFile file(presets);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"presets\": []}");
    }
    // The first target is a regular file and is refused for being the presets file; the second is
    // refused for being a folder.
    for (const QString &target : {presets, path("Morvel")}) {
        try {
            writeRigFile(target, m_entries);
            // ADD_FAILURE goes on where FAIL would return from the test, so the second target is
            // still tried and APPDATA is still unset below.
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const SaveTargetError &e) {
            // Searching backwards from position 0 can only match at the start, so this asks
            // whether the message begins with these words and the path in the system's own
            // separators.
            EXPECT_EQ(std::string(e.what()).rfind(
                          "Could not write " + QDir::toNativeSeparators(target).toStdString(), 0),
                      0u)
                << e.what();
        }
    }
    qunsetenv("APPDATA");
    // The refusal has to come before anything is written, so the presets are byte for byte as they
    // were.
    EXPECT_EQ(bytesOf(presets), "{\"presets\": []}");
}

// A save over a file keeps its spares: read apart from the rest of it, none from what is no rig
// file, and a file whose spares cannot be read is named rather than saved over.
TEST_F(RigFileOnDisk, TheSparesASaveKeepsAreReadFromTheFileThere)
{
    // Writes a file into the temporary folder and returns its path, so a case fits in one
    // expression. The QFile closes as the lambda returns, which puts the text on disk before
    // sparesToKeep opens it.
    const auto write = [&](const char *name, const std::string &text) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
        return path(name);
    };
    writeRigFile(path("rig.json"), m_entries, {}, {}, {512125, 498000});
    EXPECT_EQ(sparesToKeep(path("rig.json")), (std::vector<std::uint32_t>{512125, 498000}));
    // A first save finds no file there, so a missing one means nothing to keep and is no error.
    EXPECT_EQ(sparesToKeep(path("missing.json")), std::vector<std::uint32_t>{});
    // The spares member would be an error in a rig file, but without the rig format it is not
    // looked at.
    EXPECT_EQ(sparesToKeep(write("presets.json", R"({"presets": [], "spares": 1})")),
              std::vector<std::uint32_t>{});
    EXPECT_EQ(sparesToKeep(write("text.json", "not json")), std::vector<std::uint32_t>{});
    // Excluded ranges that cannot be read do not stand in the way of the spares.
    EXPECT_EQ(sparesToKeep(write("ranges.json", R"({"format": "morvel-ktl-rig", "version": 1,
                  "units": [], "excluded": 3, "spares": [{"frequency": 500000}]})")),
              std::vector<std::uint32_t>{500000});
    // An empty list here would let a save drop the spares without a word, so the error has to
    // reach the caller.
    EXPECT_THROW(sparesToKeep(write("bad.json", R"({"format": "morvel-ktl-rig", "version": 1,
                     "units": [], "spares": [{"frequency": -1}]})")),
                 RigSpareError);
}

TEST_F(RigFileOnDisk, FilesThatCannotBeReadAreNamed)
{
    // The inner catch checks the message and throws again, because EXPECT_THROW has to see the
    // exception itself. If nothing is thrown, the inner check is skipped and EXPECT_THROW reports
    // the failure.
    EXPECT_THROW(
        {
            try {
                readRigFile(path("missing.json"), true);
            } catch (const RigFileError &e) {
                EXPECT_EQ(std::string(e.what()),
                          "Could not read " +
                              QDir::toNativeSeparators(path("missing.json")).toStdString() +
                              ": No such file or directory.");
                throw;
            }
        },
        RigFileError);
    ASSERT_TRUE(QDir().mkpath(path("folder.json")));
    EXPECT_THROW(readRigFile(path("folder.json"), true), RigFileError);
}

} // namespace
} // namespace ktl
