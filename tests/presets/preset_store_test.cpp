#include "fixture_files.h"
#include "preset_document.h"
#include "preset_file_writer.h"
#include "preset_store.h"
#include "preset_store_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ktl {
namespace {

using test::fixturePath;
using test::readBytes;
using test::readText;

Preset preset(const std::string &name, int delayMs)
{
    PresetValues values = PresetValues::object();
    values["delayMs"] = delayMs;
    return {name, values};
}

// Readable and writable by its owner only. Windows has no such modes: there the folder in the
// user's profile is the user's alone.
void expectOwnerOnly(const QString &path)
{
#ifdef Q_OS_WIN
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
#else
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    EXPECT_EQ(info.st_mode & 07777, 0600u) << path.toStdString();
#endif
}

// Every test gets its own application-data folder; nothing is written anywhere else.
class PresetStoreTest : public ::testing::Test {
public: // the failure cases below reach the helpers from plain functions
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // As the system gives it: with this system's separators.
        m_appData = QDir::toNativeSeparators(m_root.filePath(QStringLiteral("appdata")));
        qputenv("APPDATA", QFile::encodeName(m_appData));
    }
    void TearDown() override { qunsetenv("APPDATA"); }

    QString folder() const { return QDir::toNativeSeparators(m_appData + "/Morvel/KTL"); }
    QString presetsPath() const { return inFolder("presets.json"); }
    QString inFolder(const char *name) const { return folder() + QDir::separator() + name; }

    void writeFile(const QString &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void installFixture(const char *name)
    {
        writeFile(presetsPath(), readBytes(fixturePath(name)));
    }

    static std::unique_ptr<PresetStore> load() { return PresetStore::load().takeResult(); }

    QStringList folderEntries() const
    {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                        QDir::Name);
    }

    QTemporaryDir m_root;
    QString m_appData;
};

TEST_F(PresetStoreTest, PresetsFolderComesFromTheEnvironment)
{
    const struct {
        const char *appData;
        const char *configHome;
        const char *home;
        const char *expected;
    } cases[] = {
        {"/data/roaming", "/xdg", "/home/u", "/data/roaming/Morvel/KTL"},
        {nullptr, "/xdg", "/home/u", "/xdg/Morvel/KTL"},
        {"", "/xdg/", "/home/u", "/xdg/Morvel/KTL"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/Morvel/KTL"},
        {nullptr, "", "/home/u/", "/home/u/.config/Morvel/KTL"},
        {nullptr, "relative/config", "/home/u", "/home/u/.config/Morvel/KTL"},
    };
    const QByteArray savedHome = qgetenv("HOME");
    const auto set = [](const char *name, const char *value) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    for (const auto &c : cases) {
#ifdef Q_OS_WIN
        // There the home folder is the user's profile, not HOME.
        if (QByteArray(c.expected).startsWith(c.home))
            continue;
#endif
        set("APPDATA", c.appData);
        set("XDG_CONFIG_HOME", c.configHome);
        set("HOME", c.home);
        // Joined with this system's separator.
        EXPECT_EQ(QDir::fromNativeSeparators(PresetStore::presetsFolder()).toStdString(),
                  c.expected);
    }
    qputenv("HOME", savedHome);
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(PresetStoreTest, MissingFileLoadsEmptyAndTheFirstSaveCreatesFolderAndFile)
{
    const auto store = load();
    EXPECT_TRUE(store->presets().empty());
    EXPECT_EQ(store->path(), presetsPath());
    EXPECT_FALSE(QFileInfo::exists(m_appData));

    store->presets().push_back(preset("Stage A", 40));
    store->save().waitForFinished();

    const auto reloaded = decodePresetsDocument(readText(presetsPath()));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(*reloaded, store->presets());
    // The file holds encryption keys.
    expectOwnerOnly(presetsPath());
    EXPECT_EQ(folderEntries(), QStringList{"presets.json"});
    EXPECT_FALSE(store->hasUnreadableFile());
    EXPECT_FALSE(store->backupPath());
}

TEST_F(PresetStoreTest, SavedFileIsExactlyTheEncodedDocument)
{
    const auto store = load();
    store->presets() = {preset("Stage A", 40), preset("Stage A", 50)};
    store->save().waitForFinished();

    const std::string text = readText(presetsPath());
    const std::string lastUpdated =
        nlohmann::ordered_json::parse(text).at("lastUpdated").get<std::string>();
    EXPECT_EQ(text, encodePresetsDocument(store->presets(), lastUpdated));

    store->presets().clear();
    store->save().waitForFinished();
    EXPECT_NE(readText(presetsPath()).find("\"presets\": [],"), std::string::npos);
}

TEST_F(PresetStoreTest, SaveKeepsEverythingTheFileHoldsInItsPlace)
{
    installFixture("mixed.json");
    const QByteArray original = readBytes(presetsPath());
    const auto store = load();
    ASSERT_EQ(store->presets().size(), 4u);
    EXPECT_EQ(store->presets()[2].name, "factory_defaults");
    EXPECT_EQ(readBytes(presetsPath()), original);
    EXPECT_FALSE(store->hasUnreadableFile());

    const std::vector<Preset> loaded = store->presets();
    store->save().waitForFinished();
    const auto reread = nlohmann::ordered_json::parse(readText(presetsPath()));

    // Members and elements the loader skips stay, verbatim and in their places; only
    // "lastUpdated" changes.
    auto expected = nlohmann::ordered_json::parse(original.toStdString());
    expected["lastUpdated"] = reread["lastUpdated"];
    EXPECT_EQ(reread, expected);
    EXPECT_NE(reread["lastUpdated"],
              nlohmann::ordered_json::parse(original.toStdString())["lastUpdated"]);
    EXPECT_EQ(load()->presets(), loaded);
    EXPECT_EQ(folderEntries(), QStringList{"presets.json"});
}

TEST_F(PresetStoreTest, UnusableFileIsKeptAsABackupByTheFirstSave)
{
    for (const char *fixture :
         {"malformed.json", "not_utf8.json", "top_level_array.json", "presets_object.json",
          "number_too_large.json", "member_twice.json"}) {
        SCOPED_TRACE(fixture);
        QDir(m_appData).removeRecursively();
        installFixture(fixture);
        const QByteArray original = readBytes(presetsPath());

        const auto store = load();
        EXPECT_TRUE(store->presets().empty());
        EXPECT_TRUE(store->hasUnreadableFile());
        EXPECT_EQ(readBytes(presetsPath()), original);

        store->presets().push_back(preset("Stage A", 40));
        store->save().waitForFinished();
        const QString backup = inFolder("presets.unreadable.json");
        EXPECT_EQ(store->backupPath(), backup);
        EXPECT_FALSE(store->hasUnreadableFile());
        EXPECT_EQ(readBytes(backup), original);
        expectOwnerOnly(backup);
        EXPECT_EQ(decodePresetsDocument(readText(presetsPath())), store->presets());

        // Once only: later saves leave the backup alone and make no other.
        store->presets().clear();
        store->save().waitForFinished();
        EXPECT_EQ(readBytes(backup), original);
        EXPECT_EQ(folderEntries(), (QStringList{"presets.json", "presets.unreadable.json"}));
    }
}

TEST_F(PresetStoreTest, BackupNeverOverwritesAnEarlierOne)
{
    installFixture("malformed.json");
    writeFile(inFolder("presets.unreadable.json"), "earlier backup");
    const auto store = load();
    store->save().waitForFinished();

    EXPECT_EQ(readBytes(inFolder("presets.unreadable.json")), "earlier backup");
    EXPECT_EQ(store->backupPath(), inFolder("presets.unreadable-2.json"));
    EXPECT_EQ(readBytes(inFolder("presets.unreadable-2.json")),
              readBytes(fixturePath("malformed.json")));
}

TEST_F(PresetStoreTest, FileThatCannotBeOpenedIsMovedAside)
{
    // A directory in place of the file cannot be opened, even by root.
    writeFile(presetsPath() + QStringLiteral("/inside.txt"), "kept");
    const auto store = load();
    EXPECT_TRUE(store->presets().empty());
    EXPECT_TRUE(store->hasUnreadableFile());

    store->save().waitForFinished();
    EXPECT_EQ(store->backupPath(), inFolder("presets.unreadable.json"));
    EXPECT_EQ(readBytes(inFolder("presets.unreadable.json/inside.txt")), "kept");
    EXPECT_TRUE(decodePresetsDocument(readText(presetsPath())));
}

TEST_F(PresetStoreTest, FailedSaveLeavesThePresetsFileAsItWas)
{
    const struct {
        const char *name;
        void (*block)(PresetStoreTest &);
        void (*unblock)(PresetStoreTest &);
    } cases[] = {
        {"temporary file cannot be written",
         [](PresetStoreTest &t) { t.writeFile(t.inFolder("presets.json.tmp/x"), "x"); },
         [](PresetStoreTest &t) { QDir(t.inFolder("presets.json.tmp")).removeRecursively(); }},
        {"folder cannot be created",
         [](PresetStoreTest &t) {
             QDir(t.m_appData).removeRecursively();
             t.writeFile(t.m_appData, "a file where the folder belongs");
         },
         [](PresetStoreTest &t) { QFile::remove(t.m_appData); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_appData).removeRecursively();
        const auto store = load();
        store->presets().push_back(preset("Stage A", 40));
        store->save().waitForFinished();
        const QByteArray before = readBytes(presetsPath());

        c.block(*this);
        store->presets().push_back(preset("Stage B", 50));
        EXPECT_THROW(store->save().waitForFinished(), PresetStoreError);
        EXPECT_EQ(store->presets().size(), 2u);
        c.unblock(*this);
        if (QFileInfo::exists(m_appData)) {
            EXPECT_EQ(readBytes(presetsPath()), before);
        }

        // The list stays changed in memory, and the next save writes it.
        store->save().waitForFinished();
        EXPECT_EQ(decodePresetsDocument(readText(presetsPath())), store->presets());
    }
}

TEST_F(PresetStoreTest, FailedRenameReportsTheFileAndLeavesNoTemporaryFile)
{
    const auto store = load();
    // Renaming a file over a directory fails for root too.
    writeFile(presetsPath() + QStringLiteral("/inside.txt"), "kept");
    store->presets().push_back(preset("Stage A", 40));
    try {
        store->save().waitForFinished();
        FAIL() << "save succeeded";
    } catch (const PresetStoreError &error) {
        EXPECT_NE(std::string(error.what()).find(presetsPath().toStdString()), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(readBytes(presetsPath() + QStringLiteral("/inside.txt")), "kept");
    EXPECT_FALSE(QFileInfo::exists(presetsPath() + QStringLiteral(".tmp")));
}

TEST_F(PresetStoreTest, LeftoverTemporaryFileIsReplacedNotReused)
{
    const QString outside = m_root.filePath(QStringLiteral("outside.txt"));
    writeFile(outside, "not ours");
    const QString temporary = presetsPath() + QStringLiteral(".tmp");
    writeFile(temporary, "half written");
    ASSERT_TRUE(QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadOther));
    const auto store = load();
    store->presets().push_back(preset("Stage A", 40));
    store->save().waitForFinished();
    expectOwnerOnly(presetsPath());
    EXPECT_FALSE(QFileInfo::exists(temporary));

    // A link left in its place is removed, not written through.
    ASSERT_TRUE(QFile::link(outside, temporary));
    store->save().waitForFinished();
    EXPECT_EQ(readBytes(outside), "not ours");
    EXPECT_EQ(decodePresetsDocument(readText(presetsPath())), store->presets());
}

TEST_F(PresetStoreTest, EachStepIsOnTheDiskBeforeTheNextReliesOnIt)
{
    // Every flush, named by file, with what the presets file held at that moment. Windows cannot
    // flush a folder: there the move that replaces the presets file is written through, and
    // with it every earlier change of the folder (the new backup's entry).
    struct Case {
        const char *what;
        bool unreadable;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"plain save", false, {"presets.json.tmp @ old", "KTL @ new"}},
        {"unreadable file kept",
         true,
#ifdef Q_OS_WIN
         {"presets.json.tmp @ old", "presets.unreadable.json @ old", "KTL @ new"}},
#else
         {"presets.json.tmp @ old", "presets.unreadable.json @ old", "KTL @ old", "KTL @ new"}},
#endif
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_appData).removeRecursively();
        writeFile(presetsPath(), "old");
        std::vector<std::string> flushes;
        PresetFileWriter writer(folder(), presetsPath(), c.unreadable, [&](const QString &path) {
            const QByteArray now = readBytes(presetsPath());
            flushes.push_back(QFileInfo(path).fileName().toStdString() + " @ " +
                              (now == "old" ? "old" : "new"));
        });
        writer.write({preset("Stage A", 40)});
        EXPECT_EQ(flushes, c.expected);
        if (c.unreadable) {
            EXPECT_EQ(readBytes(inFolder("presets.unreadable.json")), "old");
        }
    }
}

TEST_F(PresetStoreTest, SavesBackToBackRunInOrderAndTheLastListWins)
{
    const auto store = load();
    std::vector<QFuture<std::vector<Preset>>> saves;
    for (int i = 0; i < 20; ++i) {
        store->presets().push_back(preset("Preset " + std::to_string(i), i));
        saves.push_back(store->save());
    }
    for (auto &save : saves)
        EXPECT_NO_THROW(save.waitForFinished());
    EXPECT_EQ(decodePresetsDocument(readText(presetsPath())), store->presets());
    EXPECT_EQ(folderEntries(), QStringList{"presets.json"});
}

TEST_F(PresetStoreTest, DestroyingTheStoreFinishesItsSaves)
{
    {
        const auto store = load();
        store->presets().push_back(preset("Stage A", 40));
        (void)store->save();
    }
    const auto reloaded = load();
    ASSERT_EQ(reloaded->presets().size(), 1u);
    EXPECT_EQ(reloaded->presets()[0].name, "Stage A");
}

TEST(PresetStore, ReservedNamesIgnoreBlanksAndLetterCase)
{
    for (const char *name :
         {"factory_defaults", "FACTORY_DEFAULTS", "  Factory_Defaults\t", "\u00a0factory_defaults"})
        EXPECT_TRUE(PresetStore::isReservedName(name)) << name;
    for (const char *name :
         {"factory defaults", "factory_default", "factory_defaults_2", "", "factory__defaults"})
        EXPECT_FALSE(PresetStore::isReservedName(name)) << name;
}

// Export and import refuse the presets file by this answer, so every name of that file counts,
// and only those.
TEST_F(PresetStoreTest, PresetsFileIsRecognisedUnderEachOfItsNames)
{
    writeFile(presetsPath(), R"({"presets": []})");
    writeFile(inFolder("other.json"), R"({"presets": []})");
    const auto store = load();
#ifdef Q_OS_WIN
    // File names on Windows ignore case.
    const bool upperCaseIsTheFile = true;
#else
    const bool upperCaseIsTheFile = false;
    ASSERT_TRUE(QFile::link(presetsPath(), m_root.filePath(QStringLiteral("link.json"))));
    EXPECT_TRUE(store->isPresetsFile(m_root.filePath(QStringLiteral("link.json"))));
#endif
    const struct {
        QString path;
        bool expected;
    } cases[] = {
        {presetsPath(), true},
        {QDir::fromNativeSeparators(presetsPath()), true},
        {folder() + QStringLiteral("/../KTL/presets.json"), true},
        {folder() + QStringLiteral("/PRESETS.JSON"), upperCaseIsTheFile},
        {inFolder("other.json"), false},
        {inFolder("missing.json"), false},
        {folder(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(store->isPresetsFile(c.path), c.expected) << c.path.toStdString();
}

} // namespace
} // namespace ktl
