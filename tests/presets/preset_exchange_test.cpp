/*
 * Checks how presets travel between a list in memory and a presets file: which names may be
 * stored, how presets are chosen by name, what an export writes and what an import takes or
 * refuses. The import runs in two steps: reading a file or text sorts its elements into usable and
 * refused ones, then `importPresets` merges the usable ones into a list, settles name clashes and
 * reports what it did. The export goes the other way, from a list to a file. Tests that touch the
 * disk share a fixture with a temporary folder, while the others work on values in memory. Most
 * tests walk a table of cases with the exact result or message expected.
 */
#include "fixture_files.h"
#include "preset_document.h"
#include "preset_exchange.h"
#include "preset_exchange_error.h"
#include "preset_store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <regex>

namespace ktl {
namespace {

using test::fixturePath;
using test::readText;

// The delay doubles as a mark: expected lists use it to tell two presets of the same name apart,
// as in `preset("A", 1)` and `preset("A", 3)`.
Preset preset(const std::string &name, int delayMs)
{
    PresetValues values = PresetValues::object();
    // Must stay a whole number the import accepts: under this key a text, 20.0 and 65536 are
    // refused, as the table of unusable elements shows.
    values["delayMs"] = delayMs;
    return {name, values};
}

// Keeps list order and duplicates, so comparing the result checks the order of the presets as well
// as their names.
std::vector<std::string> namesOf(const std::vector<Preset> &presets)
{
    std::vector<std::string> names;
    for (const Preset &p : presets)
        names.push_back(p.name);
    return names;
}

// Blanks the time stamp so that two documents can be compared byte for byte in all the rest. The
// pattern expects exactly one blank after the colon; a text laid out differently comes back
// unchanged, stamp included.
std::string withoutLastUpdated(const std::string &text)
{
    static const std::regex lastUpdated(R"("lastUpdated": "[^"]*")");
    return std::regex_replace(text, lastUpdated, R"("lastUpdated": "")");
}

// Counts copies, not bytes: 64 copies of an "e" with a combining accent are 64 characters to the
// user but 192 bytes in UTF-8. A count of zero gives an empty text.
std::string repeated(const std::string &text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// Returns void because the ASSERT macros require it. A failed assertion leaves this helper alone:
// the calling test is marked as failed but runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Compares the count, so a short write is noticed. The file is closed when `file` goes out of
    // scope, so callers can read it as soon as this returns.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// GoogleTest builds a new fixture object for each test, so no test sees files left by another one.
class PresetExchangeTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with paths in a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }
    // Builds a path and creates nothing; the name may contain folders that do not exist yet.
    QString path(const char *name) const { return m_root.filePath(QLatin1String(name)); }
    // Hidden and system entries are listed too, so a temporary file left behind under a dot name
    // would show up. Sorting by name makes the result comparable with a fixed list.
    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
    }

    // Deletes the folder with its content when the fixture object is destroyed.
    QTemporaryDir m_root;
};

TEST(PresetNameProblem, TellsWhyANameCannotBeStored)
{
    // Accents written as combining marks and flags are one character each, as the user sees them.
    const std::string combined = "e\u0301";
    // Two code points of four bytes each: 64 flags take 512 bytes and must still fit the limit of
    // 64 characters.
    const std::string flag = "\U0001F1E9\U0001F1EA";
    // Some names break two rules, which fixes the order of the checks: blanks alone count as
    // empty, and " FACTORY_Defaults " is reported as reserved, quoted without its blanks, rather
    // than as having blanks at its ends. The reserved name is matched whole and in any case, so
    // "Factory_defaults (2)" is allowed.
    const struct {
        std::string name;
        std::optional<std::string> problem;
    } cases[] = {
        {"Stage A", std::nullopt},
        {"factory defaults", std::nullopt},
        {"Factory_defaults (2)", std::nullopt},
        {std::string(64, 'x'), std::nullopt},
        {repeated(combined, 64), std::nullopt},
        {repeated(flag, 64), std::nullopt},
        {"", "the name is empty"},
        {" \t ", "the name is empty"},
        {"factory_defaults", "the name factory_defaults is reserved"},
        {" FACTORY_Defaults ", "the name FACTORY_Defaults is reserved"},
        {" Stage A", "the name has blanks at its start or end"},
        {"Stage A\t", "the name has blanks at its start or end"},
        {std::string(65, 'x'), "the name has more than 64 characters"},
        {repeated(combined, 65), "the name has more than 64 characters"},
        {"St\xff", "the name is not valid UTF-8 text"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(presetNameProblem(c.name), c.problem) << c.name;
}

TEST(PresetsNamed, ChoosesInListOrderAndNamesTheFirstUnknownName)
{
    const std::vector<Preset> all{preset("A", 1), preset("B", 2), preset("A", 3), preset("C", 4)};
    // An empty request means all presets. Asking for C, A, C gives A:1, A:3, C:4: the list's order
    // wins over the request's, a name asked for twice adds nothing, and a name held by two presets
    // brings both.
    const struct {
        std::vector<std::string> names;
        std::vector<Preset> chosen;
    } cases[] = {
        {{}, all},
        {{"B"}, {preset("B", 2)}},
        {{"A"}, {preset("A", 1), preset("A", 3)}},
        {{"C", "A", "C"}, {preset("A", 1), preset("A", 3), preset("C", 4)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(presetsNamed(all, c.names), c.chosen) << ::testing::PrintToString(c.names);

    // The unknown name follows a known one, so a match found earlier must not hide the error. No
    // part of the choice is returned in that case.
    try {
        presetsNamed(all, {"A", "Nope", "a", "C"});
        ADD_FAILURE() << "no error for an unknown name";
    } catch (const PresetExchangeError &error) {
        EXPECT_STREQ(error.what(), "No preset named \"Nope\".");
    }
}

// What an import gives back, exported again, is the file it came from, byte for byte: values,
// key order, unknown keys, numbers and texts are kept exactly.
TEST_F(PresetExchangeTest, ImportThenExportGivesTheSameBytes)
{
    // Written before the table is walked, because the last case imports it: that case goes from
    // export through import to a second export.
    const QString built = path("built.json");
    exportPresets(built, {preset("Only", 5)});
    const struct {
        const char *what;
        QString source;
    } cases[] = {
        {"odd values and unknown keys", fixturePath("exchange_round_trip.json")},
        {"the form the presets file is written in", fixturePath("small_document.json")},
        {"an export", built},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PresetFileContent content = readPresetsForImport(c.source);
        EXPECT_TRUE(content.refused.empty());
        // Starts empty, so no name can clash with a preset already in the list and be numbered,
        // which would change the exported bytes.
        std::vector<Preset> presets;
        importPresets(presets, content, false);
        // The same target in every round, so from the second case on the export also replaces an
        // earlier file.
        const QString exported = path("exported.json");
        exportPresets(exported, presets);
        EXPECT_EQ(withoutLastUpdated(readText(exported)), withoutLastUpdated(readText(c.source)));
    }
}

// Exporting over a file replaces it; missing folders are created.
TEST_F(PresetExchangeTest, ExportWritesThePresetsFileForm)
{
    const std::vector<Preset> presets{preset("A", 1), preset("B\u00fchne", 2)};
    const QString existing = path("existing.json");
    writeFile(existing, "old content");
    // The first target lacks both of its folders; the second holds text that must be gone
    // afterwards.
    for (const QString &target : {path("new/deeper/out.json"), existing}) {
        exportPresets(target, presets);
        const std::string text = readText(target);
        static const std::regex lastUpdatedMember(R"re("lastUpdated": "([^"]+)")re");
        std::smatch lastUpdated;
        ASSERT_TRUE(std::regex_search(text, lastUpdated, lastUpdatedMember));
        // The stamp found in the file is fed back into the encoder, so the whole text can be
        // compared without knowing the time of the export. The pattern above also demands that the
        // stamp is not empty.
        EXPECT_EQ(text, encodePresetsDocument(presets, lastUpdated[1].str()));
    }
    EXPECT_EQ(entries(path("new/deeper")), QStringList{"out.json"});
    EXPECT_EQ(entries(m_root.path()), (QStringList{"existing.json", "new"}));
}

// A folder in the file's place, or a file in a folder's place: the export fails with the reason
// and leaves nothing behind, not even its temporary file.
TEST_F(PresetExchangeTest, ExportThatCannotBeWrittenFailsAndLeavesNoFile)
{
    // The inner folder gives `taken` a content, so the listing below can show that the failed
    // export left it alone.
    ASSERT_TRUE(QDir(m_root.path()).mkpath("taken/inside"));
    writeFile(path("plain"), "plain file");
    const struct {
        const char *target;
        const char *reason;
    } cases[] = {
        {"taken", "it is a folder"},
        {"plain/out.json", "Not a directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        try {
            exportPresets(path(c.target), {preset("A", 1)});
            ADD_FAILURE() << "no error";
        } catch (const PresetStoreError &error) {
            // Failures to write arrive as `PresetStoreError`, whereas unusable input on the import
            // side arrives as `PresetExchangeError`. The reason is searched for anywhere in the
            // message.
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        EXPECT_EQ(entries(m_root.path()), (QStringList{"plain", "taken"}));
        EXPECT_EQ(entries(path("taken")), QStringList{"inside"});
        EXPECT_EQ(readText(path("plain")), "plain file");
    }
}

TEST_F(PresetExchangeTest, AFileThatIsNoPresetsFileIsRefusedWithTheReason)
{
    // The last case puts 100 nested lists inside the object and its "presets" list, 102 levels
    // against a limit of 64.
    const struct {
        const char *name;
        QByteArray bytes;
        // Compared as a beginning, so an entry may stop before the parser's own details. A leading
        // ": " also selects the wording expected below.
        std::string message; // after the file's path
    } cases[] = {
        {"empty.json", "", ": it is not valid JSON (parse error at line 1"},
        {"cut.json", "{\"presets\": [", ": it is not valid JSON (parse error"},
        {"bytes.json", "{\"presets\": [{\"name\": \"St\xff\", \"ktl\": {}}]}",
         ": it is not valid JSON (parse error"},
        {"huge.json", "{\"presets\": [{\"name\": \"A\", \"ktl\": {\"delayMs\": 1e999}}]}",
         ": it holds a number too large to read (number overflow parsing '1e999')"},
        {"twice.json", "{\"presets\": [{\"name\": \"A\", \"name\": \"B\", \"ktl\": {}}]}",
         ": it gives the member \"name\" twice in one object"},
        {"array.json", "[]", " is not a presets file: it is not a JSON object"},
        {"object.json", "{\"presets\": {}}", " is not a presets file: it has no \"presets\" list"},
        {"other.json", "{\"units\": []}", " is not a presets file: it has no \"presets\" list"},
        {"deep.json", "{\"presets\": [" + QByteArray(100, '[') + QByteArray(100, ']') + "]}",
         ": it is nested more than 64 levels deep"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        writeFile(file, c.bytes);
        try {
            readPresetsForImport(file);
            ADD_FAILURE() << "no error";
        } catch (const PresetExchangeError &error) {
            const std::string message = error.what();
            // What is no JSON at all cannot be read; JSON of another kind is no presets file.
            const std::string shown = QDir::toNativeSeparators(file).toStdString();
            // For empty.json this gives "Could not read", the path and ": it is not valid
            // JSON..."; for array.json the path comes first, followed by " is not a presets
            // file...".
            const std::string expected = c.message.starts_with(": ")
                                             ? "Could not read " + shown + c.message
                                             : shown + c.message;
            // With start position 0, `rfind` can match at the very beginning and nowhere else, so
            // this is a test for a prefix.
            EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
            // Shown as it is: the parser's quote of the file must not carry broken UTF-8 along.
            EXPECT_EQ(QString::fromUtf8(message).toStdString(), message);
        }
    }
    // A missing file and a folder must both be reported as unreadable; the reason after the colon
    // is left open.
    for (const QString &unreadable : {path("missing.json"), m_root.path()}) {
        try {
            readPresetsForImport(unreadable);
            ADD_FAILURE() << "no error for " << unreadable.toStdString();
        } catch (const PresetExchangeError &error) {
            EXPECT_EQ(std::string(error.what())
                          .rfind("Could not read " +
                                     QDir::toNativeSeparators(unreadable).toStdString() + ": ",
                                 0),
                      0u)
                << error.what();
        }
    }
}

// Each element that cannot be used is named with its reason; the presets around it are imported.
TEST(PresetImport, RefusesEachUnusableElementAndImportsTheRest)
{
    // The element becomes the second in the list, so "preset 2" is its position counted from 1.
    // That label stands in when the name is missing, not text or empty; otherwise the name itself
    // is used, even a refused one such as " X".
    const struct {
        std::string element;
        // Unusable values are listed together in one reason, and not in the file's order: delayMs,
        // channels, bootAnnounce in the element become bootAnnounce, delayMs, channels. The
        // unknown key "other" is no ground for refusal and is not mentioned.
        RefusedPreset refused;
    } cases[] = {
        {R"("just text")", {"preset 2", "it is not an object"}},
        {R"({"ktl": {}})", {"preset 2", "it has no name"}},
        {R"({"name": 7, "ktl": {}})", {"preset 2", "its name is not text"}},
        {R"({"name": "X"})", {"X", "it has no \"ktl\" values"}},
        {R"({"name": "X", "ktl": [1]})", {"X", "its \"ktl\" values are not an object"}},
        {R"({"name": "", "ktl": {}})", {"preset 2", "the name is empty"}},
        {R"({"name": " X", "ktl": {}})", {" X", "the name has blanks at its start or end"}},
        {R"({"name": "Factory_Defaults", "ktl": {}})",
         {"Factory_Defaults", "the name Factory_Defaults is reserved"}},
        {R"({"name": ")" + std::string(65, 'x') + R"(", "ktl": {}})",
         {std::string(65, 'x'), "the name has more than 64 characters"}},
        {R"({"name": "X", "ktl": {"delayMs": "20", "channels": {}, "bootAnnounce": 1, "other": 1}})",
         {"X", "these values are not usable: bootAnnounce, delayMs, channels"}},
        {R"({"name": "X", "ktl": {"delayMs": 20.0}})",
         {"X", "these values are not usable: delayMs"}},
        {R"({"name": "X", "ktl": {"delayMs": 65536}})",
         {"X", "these values are not usable: delayMs"}},
        // Whether the unit shows it or not, a preset's RF mode must be usable where it does.
        {R"({"name": "X", "ktl": {"rfMode": 2}})", {"X", "these values are not usable: rfMode"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element);
        // Usable presets stand on both sides, so an import that stopped at the bad element would
        // lose "Last". Its empty values also show that a preset need not set anything.
        const std::string text = R"({"presets": [{"name": "First", "ktl": {"delayMs": 1}}, )" +
                                 c.element + R"(, {"name": "Last", "ktl": {}}]})";
        const PresetFileContent content = presetsForImport(text);
        EXPECT_EQ(namesOf(content.usable), (std::vector<std::string>{"First", "Last"}));
        EXPECT_EQ(content.refused, std::vector<RefusedPreset>{c.refused});

        std::vector<Preset> into{preset("Mine", 9)};
        const PresetImportReport report = importPresets(into, content, false);
        EXPECT_EQ(namesOf(into), (std::vector<std::string>{"Mine", "First", "Last"}));
        EXPECT_EQ(report.added, (std::vector<std::string>{"First", "Last"}));
        // The refusals found while reading are handed on, so the report alone covers both what was
        // added and what was left out.
        EXPECT_EQ(report.refused, std::vector<RefusedPreset>{c.refused});
    }
}

// A taken name gets the first free number; with replace, a preset that was in the list before
// takes the imported values once, in place. Presets are written as name:delayMs.
TEST(PresetImport, ResolvesNameClashes)
{
    // Exactly at the limit: " (2)" takes four characters, so 60 of the 64 remain. The accented
    // name must be cut the same way, keeping each letter together with its mark.
    const std::string longName(64, 'x');
    const std::string accented = repeated("e\u0301", 64);
    // In the last case the name has 62 characters. Cutting it to 60 leaves 59 letters and a blank;
    // the blank is dropped before " (2)" is added, which gives 63 characters.
    const struct {
        const char *what;
        std::vector<Preset> into;
        std::vector<Preset> file;
        // Applies just to presets that were in the list before the import. With A:1 in the list
        // and A:10, A:11 in the file, A:10 takes the place of A:1 and A:11 becomes "A (2)"; with
        // an empty list, A:10 is added and A:11 is numbered.
        bool replace;
        std::vector<Preset> result;
        // Pairs of the name in the file and the name given, in the file's order.
        std::vector<RenamedPreset> renamed;
        std::vector<std::string> replaced;
    } cases[] = {
        {"no clash",
         {preset("A", 1)},
         {preset("B", 10)},
         false,
         {preset("A", 1), preset("B", 10)},
         {},
         {}},
        {"name exists",
         {preset("A", 1)},
         {preset("A", 10)},
         false,
         {preset("A", 1), preset("A (2)", 10)},
         {{"A", "A (2)"}},
         {}},
        {"name and its first number exist",
         {preset("A", 1), preset("A (2)", 2)},
         {preset("A", 10)},
         false,
         {preset("A", 1), preset("A (2)", 2), preset("A (3)", 10)},
         {{"A", "A (3)"}},
         {}},
        {"twice in the file",
         {},
         {preset("A", 10), preset("A", 11)},
         false,
         {preset("A", 10), preset("A (2)", 11)},
         {{"A", "A (2)"}},
         {}},
        {"exists and twice in the file",
         {preset("A", 1)},
         {preset("A", 10), preset("A", 11)},
         false,
         {preset("A", 1), preset("A (2)", 10), preset("A (3)", 11)},
         {{"A", "A (2)"}, {"A", "A (3)"}},
         {}},
        {"exact names only",
         {preset("a", 1)},
         {preset("A", 10)},
         false,
         {preset("a", 1), preset("A", 10)},
         {},
         {}},
        {"replace in place",
         {preset("A", 1), preset("B", 2)},
         {preset("A", 10), preset("C", 11)},
         true,
         {preset("A", 10), preset("B", 2), preset("C", 11)},
         {},
         {"A"}},
        {"replace the first of two",
         {preset("A", 1), preset("A", 2)},
         {preset("A", 10)},
         true,
         {preset("A", 10), preset("A", 2)},
         {},
         {"A"}},
        {"replace once, then number",
         {preset("A", 1)},
         {preset("A", 10), preset("A", 11)},
         true,
         {preset("A", 10), preset("A (2)", 11)},
         {{"A", "A (2)"}},
         {"A"}},
        {"twice in the file with replace",
         {},
         {preset("A", 10), preset("A", 11)},
         true,
         {preset("A", 10), preset("A (2)", 11)},
         {{"A", "A (2)"}},
         {}},
        {"long name shortened",
         {preset(longName, 1)},
         {preset(longName, 10)},
         false,
         {preset(longName, 1), preset(std::string(60, 'x') + " (2)", 10)},
         {{longName, std::string(60, 'x') + " (2)"}},
         {}},
        {"shortened by whole characters",
         {preset(accented, 1)},
         {preset(accented, 10)},
         false,
         {preset(accented, 1), preset(repeated("e\u0301", 60) + " (2)", 10)},
         {{accented, repeated("e\u0301", 60) + " (2)"}},
         {}},
        {"no blank left before the number",
         {preset(std::string(59, 'x') + " yy", 1)},
         {preset(std::string(59, 'x') + " yy", 10)},
         false,
         {preset(std::string(59, 'x') + " yy", 1), preset(std::string(59, 'x') + " (2)", 10)},
         {{std::string(59, 'x') + " yy", std::string(59, 'x') + " (2)"}},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the import changes the list in place and the original length is needed
        // below.
        std::vector<Preset> into = c.into;
        const PresetImportReport report = importPresets(into, {c.file, {}}, c.replace);
        EXPECT_EQ(into, c.result);
        EXPECT_EQ(report.renamed, c.renamed);
        // Replaced presets keep their position and new ones go to the end, so whatever lies beyond
        // the original length was added. In "replace in place" the list grows from 2 to 3 and this
        // is C alone. The report must give the final names, such as "A (2)".
        const std::vector<Preset> appended(into.begin() + std::ssize(c.into), into.end());
        EXPECT_EQ(report.added, namesOf(appended));
        EXPECT_EQ(report.replaced, c.replaced);
        // Names made up by the import must obey the same rules as names typed by a user, the limit
        // of 64 characters included.
        for (const Preset &p : into)
            EXPECT_EQ(presetNameProblem(p.name), std::nullopt) << p.name;
    }
}

} // namespace
} // namespace ktl
