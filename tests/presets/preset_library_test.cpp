/*
 * Drives a preset library over a real presets file and compares its list, its signals and the file
 * after changes. A change shows in the list at once but reaches the file later, so the tests wait
 * for isSaving to end or for saveFinished before they read the file. The last tests let another
 * store change the same file, and check that the library applies its own change to the file's
 * current content and then shows that content.
 */
#include "preset_document.h"
#include "preset_library.h"
#include "preset_store.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace ktl {
namespace {

// An upper limit in milliseconds. The waits return as soon as their condition holds, so a large
// value costs time only when a test fails.
constexpr int kWaitMs = 10000;

PresetValues delay(int ms)
{
    PresetValues values = PresetValues::object();
    values["delayMs"] = ms;
    return values;
}

std::vector<Preset> presets(std::initializer_list<std::pair<const char *, int>> entries)
{
    std::vector<Preset> list;
    for (const auto &[name, ms] : entries)
        list.push_back({name, delay(ms)});
    return list;
}

// A library over an empty store in its own application-data folder.
class PresetLibraryTest : public ::testing::Test {
protected:
    // The variable must be set before the store is loaded, or load would not see the test's
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_appData.isValid());
        qputenv("APPDATA", QFile::encodeName(m_appData.path()));
        library = std::make_unique<PresetLibrary>(PresetStore::load().takeResult());
    }
    // The library goes first, while its folder still exists. Left to the destructor, members go in
    // reverse order of declaration, and m_appData would delete the folder before the library is
    // destroyed.
    void TearDown() override
    {
        library.reset();
        qunsetenv("APPDATA");
    }

    // A directory where the temporary file goes makes every save fail, even for root.
    void blockSaves() const { ASSERT_TRUE(QDir().mkpath(library->path() + ".tmp/blocked")); }
    void unblockSaves() const { ASSERT_TRUE(QDir(library->path() + ".tmp").removeRecursively()); }
    // Runs the event loop while waiting instead of blocking, so that events which end a save can
    // be handled. False means that the time ran out during a save.
    bool waitForSaves() const
    {
        return QTest::qWaitFor([&] { return !library->isSaving(); }, kWaitMs);
    }
    // Reads the file itself, not the library's list. There is no value when the file cannot be
    // opened, as before the first save that succeeds.
    std::optional<std::vector<Preset>> presetsInFile() const
    {
        QFile file(library->path());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return decodePresetsDocument(file.readAll().toStdString());
    }
    // Stores without an index, so the presets are appended in order. Waiting for the saves here
    // keeps their signals out of the spies a test creates afterwards.
    void fill(std::initializer_list<std::pair<const char *, int>> entries) const
    {
        for (const Preset &preset : presets(entries))
            ASSERT_TRUE(library->store(preset.name, preset.values));
        ASSERT_TRUE(waitForSaves());
    }

    std::unique_ptr<PresetLibrary> library;

private:
    QTemporaryDir m_appData;
};

TEST_F(PresetLibraryTest, StoreAddsAtTheEndOrReplacesInPlace)
{
    fill({{"Show A", 10}, {"Show B", 20}});
    QSignalSpy changed(library.get(), &PresetLibrary::presetsChanged);

    // The result is the index the preset got: 2 behind the two filled ones, then 3, and for a
    // replacement the index that was given.
    EXPECT_EQ(library->store("Show C", delay(30)), 2u);
    // A name already in the list is no reason to replace: only the index is.
    EXPECT_EQ(library->store("Show A", delay(40)), 3u);
    EXPECT_EQ(library->store("Show B renamed", delay(50), 1), 1u);
    EXPECT_EQ(changed.size(), 3);
    const auto expected =
        presets({{"Show A", 10}, {"Show B renamed", 50}, {"Show C", 30}, {"Show A", 40}});
    EXPECT_EQ(library->presets(), expected);
    ASSERT_TRUE(waitForSaves());
    EXPECT_EQ(presetsInFile(), expected);
}

TEST_F(PresetLibraryTest, StoreRefusesWhatCannotBeStored)
{
    fill({{"Show A", 10}});
    // With one preset in the list, 0 is the only index that can be replaced. The third row gives
    // it, so there the name alone causes the refusal; in the last row the name is usable and index
    // 1 is one too far.
    const struct {
        const char *what;
        std::string name;
        std::optional<std::size_t> replacing;
    } cases[] = {
        {"empty name", "", std::nullopt},
        {"reserved name", "factory_defaults", std::nullopt},
        {"reserved name in other case and blanks", " Factory_Defaults ", 0},
        {"index past the list", "Show B", 1},
    };
    QSignalSpy changed(library.get(), &PresetLibrary::presetsChanged);
    QSignalSpy saveState(library.get(), &PresetLibrary::saveStateChanged);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(library->store(c.name, delay(99), c.replacing), std::nullopt);
        EXPECT_EQ(library->presets(), presets({{"Show A", 10}}));
        EXPECT_FALSE(library->isSaving());
    }
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(saveState.size(), 0);
}

TEST_F(PresetLibraryTest, RemoveTakesOutOneAndSaves)
{
    fill({{"Show A", 10}, {"Show B", 20}, {"Show C", 30}});
    QSignalSpy changed(library.get(), &PresetLibrary::presetsChanged);
    // Three presets have the indexes 0 to 2, so 3 is refused without a signal or a save.
    EXPECT_FALSE(library->remove(3));
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(library->isSaving());

    EXPECT_TRUE(library->remove(1));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(library->presets(), presets({{"Show A", 10}, {"Show C", 30}}));
    ASSERT_TRUE(waitForSaves());
    EXPECT_EQ(presetsInFile(), library->presets());
}

TEST_F(PresetLibraryTest, ImportAddsUsablePresetsAndSavesOnce)
{
    fill({{"Show A", 10}});
    QSignalSpy changed(library.get(), &PresetLibrary::presetsChanged);
    QSignalSpy finished(library.get(), &PresetLibrary::saveFinished);
    // The filled "Show A" takes the name, so the imported one becomes "Show A (2)". Both usable
    // presets arrive as one change and one save, and the refused entry is only handed on to the
    // report.
    const PresetFileContent content{presets({{"Show A", 20}, {"Show B", 30}}),
                                    {{"preset 3", "it has no name"}}};

    const PresetImportReport report = library->addImported(content);
    EXPECT_EQ(report.added, (std::vector<std::string>{"Show A (2)", "Show B"}));
    EXPECT_EQ(report.renamed, (std::vector<RenamedPreset>{{"Show A", "Show A (2)"}}));
    EXPECT_EQ(report.refused, content.refused);
    const auto expected = presets({{"Show A", 10}, {"Show A (2)", 20}, {"Show B", 30}});
    EXPECT_EQ(library->presets(), expected);
    EXPECT_EQ(changed.size(), 1);
    ASSERT_TRUE(waitForSaves());
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(presetsInFile(), expected);

    // Nothing usable: no change, no save.
    const PresetImportReport none = library->addImported({{}, {{"X", "it is not an object"}}});
    EXPECT_TRUE(none.added.empty());
    EXPECT_EQ(none.refused.size(), 1u);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(library->isSaving());
    EXPECT_EQ(library->presets(), expected);
}

TEST_F(PresetLibraryTest, SaveFinishedCarriesTheStoredName)
{
    QSignalSpy finished(library.get(), &PresetLibrary::saveFinished);
    library->store("Show A", delay(10));
    // The spy's wait sees only signals that come after it starts, so this relies on store
    // returning before the save is reported. The arguments are the stored name and the failure
    // text, which is empty on success.
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{"Show A", ""}));

    // A removal stored nothing.
    library->remove(0);
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{"", ""}));
}

TEST_F(PresetLibraryTest, FailedSaveIsKnownUntilALaterOneSucceeds)
{
    QSignalSpy finished(library.get(), &PresetLibrary::saveFinished);
    QSignalSpy unseen(library.get(), &PresetLibrary::saveFailedUnseen);
    QSignalSpy saveState(library.get(), &PresetLibrary::saveStateChanged);
    blockSaves();
    library->store("Show A", delay(10));
    EXPECT_TRUE(library->isSaving());
    // One signal marks the start of the save, and the second follows when it has ended, here with
    // a failure.
    EXPECT_EQ(saveState.size(), 1);
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_FALSE(library->isSaving());
    EXPECT_EQ(saveState.size(), 2);

    // The reason names the file; with no view open, it is announced as unseen too.
    const QString failure = library->saveFailure();
    EXPECT_TRUE(failure.contains(QDir::toNativeSeparators(library->path())))
        << failure.toStdString();
    EXPECT_EQ(finished.takeFirst(), (QVariantList{"Show A", failure}));
    EXPECT_EQ(unseen.size(), 1);
    EXPECT_EQ(unseen.takeFirst(), QVariantList{failure});
    EXPECT_EQ(presetsInFile(), std::nullopt);
    // The preset stays in the list though it did not reach the file, so a later save can still
    // write it.
    EXPECT_EQ(library->presets(), presets({{"Show A", 10}}));

    // Still failing while a view is open: the view shows it, so it is not announced.
    library->viewOpened();
    library->store("Show B", delay(20));
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(library->saveFailure(), failure);
    EXPECT_EQ(unseen.size(), 0);

    // The next save that succeeds writes the whole list and clears the failure.
    unblockSaves();
    // The list holds Show A and Show B, and neither is in the file. Removing the first leaves Show
    // B to be written by this save, although the save of its own store had failed.
    library->remove(0);
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(library->saveFailure(), "");
    EXPECT_EQ(presetsInFile(), presets({{"Show B", 20}}));
    library->viewClosed();

    // Closed views no longer count.
    blockSaves();
    library->remove(0);
    ASSERT_TRUE(unseen.wait(kWaitMs));
    unblockSaves();
}

} // namespace
} // namespace ktl

namespace ktl {
namespace {

// Another program (the command line, a second window) changes the presets file while this
// library holds its list: each change of the library is applied to the file as it is then.
class PresetLibraryBesideAnotherWriter : public PresetLibraryTest {
protected:
    // Opens the same file through a store of its own, as a separate program would. Waiting for the
    // change to finish means that the next step of the test meets the new content.
    void importElsewhere(const char *name, int ms) const
    {
        auto other = PresetStore::load().takeResult();
        other->change([&](PresetsDocument &document) {
                 document.append({name, delay(ms)});
             })
            .waitForFinished();
    }
    std::vector<std::string> namesInFile() const
    {
        std::vector<std::string> names;
        for (const Preset &preset : presetsInFile().value_or(std::vector<Preset>{}))
            names.push_back(preset.name);
        return names;
    }
};

TEST_F(PresetLibraryBesideAnotherWriter, EachChangeKeepsWhatTheOtherWrote)
{
    fill({{"Show A", 10}, {"Show B", 20}});
    importElsewhere("Imported 1", 1);

    // Store of a new preset, replace and delete of presets the list showed before the import.
    ASSERT_TRUE(library->store("Show C", delay(30)));
    ASSERT_TRUE(waitForSaves());
    EXPECT_EQ(namesInFile(),
              (std::vector<std::string>{"Show A", "Show B", "Imported 1", "Show C"}));

    importElsewhere("Imported 2", 2);
    ASSERT_TRUE(library->store("Show B", delay(25), 1));
    ASSERT_TRUE(waitForSaves());
    importElsewhere("Imported 3", 3);
    ASSERT_TRUE(library->remove(0));
    ASSERT_TRUE(waitForSaves());
    const std::vector<Preset> expected = presets(
        {{"Show B", 25}, {"Imported 1", 1}, {"Show C", 30}, {"Imported 2", 2}, {"Imported 3", 3}});
    EXPECT_EQ(presetsInFile(), expected);
    // The list shows the file once the saves are done.
    EXPECT_EQ(library->presets(), expected);
}

TEST_F(PresetLibraryBesideAnotherWriter, PresetChangedOutsideIsNeitherReplacedNorDeleted)
{
    fill({{"Show A", 10}, {"Show B", 20}});
    {
        // Both presets keep their names and places and get new values, which is enough for the
        // library not to take them for the ones in its list. No event loop may run between this
        // and the two calls below, or the list could refresh first.
        auto other = PresetStore::load().takeResult();
        other
            ->change([](PresetsDocument &document) {
                document.replace(0, {"Show A", delay(11)});
                document.replace(1, {"Show B", delay(21)});
            })
            .waitForFinished();
    }
    // The list still shows the old values: a replace adds its preset, a delete leaves the file.
    ASSERT_TRUE(library->store("Show A", delay(12), 0));
    ASSERT_TRUE(library->remove(1));
    ASSERT_TRUE(waitForSaves());
    // The replace did not find Show A with 10 in the file and so appended 12; the remove did not
    // find Show B with 20 and so left 21 alone.
    EXPECT_EQ(presetsInFile(), presets({{"Show A", 11}, {"Show B", 21}, {"Show A", 12}}));
}

TEST_F(PresetLibraryBesideAnotherWriter, ChangeOutsideRefreshesTheList)
{
    fill({{"Show A", 10}});
    QSignalSpy changed(library.get(), &PresetLibrary::presetsChanged);
    importElsewhere("Imported 1", 1);
    // The library makes no change itself, so isSaving would tell nothing here; the test waits for
    // the list to take in the second preset. How many signals a refresh sends is left open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return library->presets().size() == 2; }, kWaitMs));
    EXPECT_EQ(library->presets(), presets({{"Show A", 10}, {"Imported 1", 1}}));
    EXPECT_GE(changed.count(), 1);
}

} // namespace
} // namespace ktl
