// "Import…" and "Export…" in the preset dialog: the files they write and read, what they report,
// the files they refuse, and their use by keyboard.
#include "preset_dialog_fixture.h"

#include "file_picker_fixture.h"
#include "preset_exchange.h"
#include "preset_file_actions.h"
#include "snack_bar.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>
#include <regex>

namespace ktl::test {
namespace {

// One filter serves both directions: the tests expect it in the Save request and in the Open
// request. Qt splits the entries at ";;".
const QString kFilter = QStringLiteral("Presets (*.json);;All files (*)");

// Drives the dialog's import and export through a scripted file picker and compares what lands on
// disk, in the snack bar and in the report dialogs. Exchange files live in a folder of their own,
// apart from the one APPDATA points to, so they never mix with the library's presets file.
class PresetExchangeDialogTest : public PresetDialogTest {
protected:
    QString outside(const QString &name) const { return m_files.filePath(name); }
    QAction *action(const char *name) const { return part<QAction>(name); }
    // Empty both when no snack bar exists and when it has no text, so comparing with "" checks
    // that nothing was announced. A bar left by an earlier step is still found, so a test that
    // checks for silence afterwards has to delete it first.
    QString snackText() const
    {
        const auto *bar = host->findChild<SnackBar *>();
        return bar ? bar->text() : QString();
    }
    // A file that cannot be opened reads as empty, so a missing export shows up as a text
    // mismatch.
    static std::string readText(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    // Returns void because ASSERT_TRUE needs that. The file closes on return, so its content is on
    // disk before the dialog reads it.
    static void writeText(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // The bytes exportPresets writes for these presets, at the time the file names.
    static std::string exportedForm(const std::string &text, const std::vector<Preset> &presets)
    {
        // The raw string needs the "re" delimiter because the pattern itself contains )" and would
        // otherwise end there.
        static const std::regex lastUpdatedMember(R"re("lastUpdated": "([^"]+)")re");
        std::smatch lastUpdated;
        // Without a time the result is a longer text than the input, so the comparison fails and
        // its message shows what was written.
        if (!std::regex_search(text, lastUpdated, lastUpdatedMember))
            return "no lastUpdated in: " + text;
        // Only the time is taken from the file; every other byte has to match a fresh encoding of
        // the presets.
        return encodePresetsDocument(presets, lastUpdated[1].str());
    }
    static bool hasLineStarting(const DialogSeen &seen, const QString &start)
    {
        return std::any_of(seen.texts.begin(), seen.texts.end(),
                           [&](const QString &text) { return text.startsWith(start); });
    }
    // Clicks "Import…" and returns what the report said.
    DialogSeen importReport()
    {
        // The answerer has to live before the click, since the report runs its own event loop and
        // is answered from inside it. If no report comes, the wait fails the test and an empty
        // DialogSeen is returned, which keeps the index below from reading an empty vector.
        ModalAnswerer answer(ModalAnswerer::press("OK"));
        click(button("import"));
        EXPECT_TRUE(answer.waitForDialogs(1));
        return answer.seen().empty() ? DialogSeen{} : answer.seen()[0];
    }

private:
    QTemporaryDir m_files;
};

TEST_F(PresetExchangeDialogTest, ExportedPresetImportsBackUnderANumberedName)
{
    loadPresets({"Show", "Other"});
    open();
    choose(0);
    const QString file = outside("show.json");
    ScopedFilePicker picker(file);

    EXPECT_EQ(action("exportChosen")->text(), "Export \"Show\"…");
    action("exportChosen")->trigger();
    ASSERT_EQ(picker.requests().size(), 1u);
    const FileRequest &save = picker.requests()[0];
    EXPECT_EQ(save.purpose, FileRequest::Purpose::Save);
    EXPECT_EQ(save.title, "Export presets");
    EXPECT_EQ(save.suggestedName, "Show.json");
    EXPECT_EQ(save.filter, kFilter);
    const std::string text = readText(file);
    // Expecting only the first preset also shows that "Other" stayed out of the file.
    EXPECT_EQ(text, exportedForm(text, {presets->presets()[0]}));
    EXPECT_EQ(snackText(), "Exported \"Show\" to " + QDir::toNativeSeparators(file));

    // The picker still answers with the file just exported, so this import reads back exactly what
    // the export wrote.
    const DialogSeen report = importReport();
    ASSERT_EQ(picker.requests().size(), 2u);
    EXPECT_EQ(picker.requests()[1].purpose, FileRequest::Purpose::Open);
    EXPECT_EQ(picker.requests()[1].title, "Import presets");
    EXPECT_EQ(picker.requests()[1].filter, kFilter);
    EXPECT_EQ(report.title, "Import presets");
    EXPECT_TRUE(
        report.texts.contains("Imported \"Show\" as \"Show (2)\": that name exists already"))
        << report.texts.join('|').toStdString();

    // The list shows it at once, and the presets file holds it once saved.
    ASSERT_EQ(presets->presets().size(), 3u);
    EXPECT_EQ(presets->presets()[2].name, "Show (2)");
    EXPECT_EQ(presets->presets()[2].values, presets->presets()[0].values);
    ASSERT_NE(entry(2), nullptr);
    EXPECT_EQ(entry(2)->text(), "Show (2)");
    // Saving runs on after the list has changed, so the file can be compared only once the saves
    // are done.
    ASSERT_TRUE(waitForSaves());
    EXPECT_EQ(presetsInFile(), presets->presets());
}

TEST_F(PresetExchangeDialogTest, ExportAllWritesEveryPresetOrSaysWhyNot)
{
    loadPresets({"A", "B", "C"});
    open();
    // No preset has been chosen, so the entry for a single one is hidden.
    EXPECT_FALSE(action("exportChosen")->isVisible());
    const QString file = outside("all.json");
    ScopedFilePicker picker(file);
    action("exportAll")->trigger();
    ASSERT_EQ(picker.requests().size(), 1u);
    EXPECT_EQ(picker.requests()[0].suggestedName, "presets.json");
    const std::string text = readText(file);
    EXPECT_EQ(text, exportedForm(text, presets->presets()));
    EXPECT_EQ(snackText(), "Exported 3 presets to " + QDir::toNativeSeparators(file));

    // A folder in the file's place: the reason is told, nothing is announced.
    delete host->findChild<SnackBar *>();
    // A directory at the target path makes opening it for writing fail without depending on
    // permissions.
    ASSERT_TRUE(QDir().mkpath(outside("folder.json")));
    picker.answer(outside("folder.json"));
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    action("exportAll")->trigger();
    ASSERT_TRUE(answer.waitForDialogs(1));
    EXPECT_EQ(answer.seen()[0].title, "Export presets");
    EXPECT_TRUE(hasLineStarting(answer.seen()[0], "Not exported: "))
        << answer.seen()[0].texts.join('|').toStdString();
    EXPECT_EQ(snackText(), "");
}

TEST_F(PresetExchangeDialogTest, ImportReportsEachPresetAndRefusal)
{
    loadPresets({"Show"});
    open();
    const QString file = outside("mixed.json");
    // One entry per outcome: a taken name, no name, a free name, and a text where a number
    // belongs. The nameless one is reported by its position counted from 1, hence "preset 2". Two
    // of the four are accepted, so the list grows from 1 to 3.
    writeText(file, R"({"presets": [
        {"name": "Show", "ktl": {"delayMs": 5}},
        {"ktl": {"delayMs": 6}},
        {"name": "New", "ktl": {"delayMs": 7}},
        {"name": "<b>Bold</b>", "ktl": {"delayMs": "soon"}}]})");
    ScopedFilePicker picker(file);
    const DialogSeen report = importReport();
    EXPECT_EQ(report.title, "Import presets");
    const QStringList expected{
        "Imported \"Show\" as \"Show (2)\": that name exists already",
        "Imported \"New\"",
        "Refused \"preset 2\": it has no name",
        "Refused \"<b>Bold</b>\": these values are not usable: delayMs",
    };
    for (const QString &line : expected)
        EXPECT_TRUE(report.texts.contains(line))
            << line.toStdString() << " in " << report.texts.join('|').toStdString();
    EXPECT_EQ(presets->presets().size(), 3u);
}

// Files that give nothing to import: the report says why, and the list and the file stay.
TEST_F(PresetExchangeDialogTest, NothingImportedFromAFileThatGivesNothing)
{
    loadPresets({"Show"});
    open();
    // The snapshot below must be of a settled file; a save still running could change it and also
    // upset the isSaving checks.
    ASSERT_TRUE(waitForSaves());
    const std::string before = readText(presets->path());
    writeText(outside("refused.json"), R"({"presets": [{"name": "", "ktl": {}}]})");
    writeText(outside("notes.txt"), "just some notes");
    const QString presetsFile = QDir::toNativeSeparators(presets->path());
    const struct {
        QString path;
        // Only the beginning is compared, because the reason after a missing file's path is not
        // fixed here.
        QString start;
    } cases[] = {
        {outside("refused.json"),
         "Nothing was imported: the file holds no preset that can be used."},
        {outside("notes.txt"), "Nothing was imported: Could not read " +
                                   QDir::toNativeSeparators(outside("notes.txt")) +
                                   ": it is not valid JSON"},
        {outside("missing.json"), "Nothing was imported: Could not read "},
        {presets->path(), "Nothing was imported: " + presetsFile +
                              " is the presets file itself; choose another file."},
    };
    ScopedFilePicker picker({});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        picker.answer(c.path);
        const DialogSeen report = importReport();
        EXPECT_TRUE(hasLineStarting(report, c.start)) << report.texts.join('|').toStdString();
        EXPECT_EQ(presets->presets().size(), 1u);
        // Checked right after each report, so a save that was merely started would be noticed too.
        EXPECT_FALSE(presets->isSaving());
    }
    EXPECT_EQ(readText(presets->path()), before);

    // Nor is the presets file exported over.
    picker.answer(presets->path());
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    action("exportAll")->trigger();
    ASSERT_TRUE(answer.waitForDialogs(1));
    EXPECT_TRUE(answer.seen()[0].texts.contains(
        "Not exported: " + presetsFile + " is the presets file itself; choose another file."))
        << answer.seen()[0].texts.join('|').toStdString();
    EXPECT_EQ(readText(presets->path()), before);
}

TEST_F(PresetExchangeDialogTest, CancelledPickDoesNothing)
{
    loadPresets({"Show"});
    open();
    choose(0);
    // An empty path stands for a cancelled pick.
    ScopedFilePicker picker({});
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    click(button("import"));
    action("exportChosen")->trigger();
    action("exportAll")->trigger();
    // The answerer polls every 5 ms, so this leaves it several chances to catch a dialog that
    // should not open.
    QTest::qWait(50);
    // Three requests show that each command did reach the picker, so the silence below comes from
    // the cancelling.
    EXPECT_EQ(picker.requests().size(), 3u);
    EXPECT_EQ(answer.count(), 0);
    EXPECT_EQ(snackText(), "");
    EXPECT_EQ(presets->presets().size(), 1u);
    EXPECT_FALSE(presets->isSaving());
}

TEST_F(PresetExchangeDialogTest, ExportByKeyboardFromTheButtonMenu)
{
    loadPresets({"Rock & Roll"});
    open();
    EXPECT_EQ(button("export")->accessibleName(), "Export presets");
    EXPECT_EQ(button("import")->accessibleName(), "Import presets");
    // The chosen preset's entry shows its name as it is, "&" included.
    choose(0);
    // Qt takes a single "&" in an action's text as a shortcut mark; doubled, it is shown as one.
    // The suggested file name further down keeps the single "&".
    EXPECT_EQ(action("exportChosen")->text(), "Export \"Rock && Roll\"…");

    // Space opens the menu, Down and Enter take its first entry.
    button("export")->setFocus();
    ScopedFilePicker picker({});
    auto *menu = part<QMenu>("exportMenu");
    // Queued before the key press, because that call may not return until the menu has closed; the
    // steps then run from the menu's event loop.
    QTimer::singleShot(0, menu, [menu] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kWaitMs));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(button("export"), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.requests().empty(); }, kWaitMs));
    EXPECT_EQ(picker.requests()[0].suggestedName, "Rock & Roll.json");

    // With nothing stored there is nothing to export. (The dialog holds the library it was
    // opened with: it goes first.)
    delete dialog.data();
    loadPresets({});
    open();
    // Import stays available with an empty list, since it needs no stored preset.
    EXPECT_FALSE(button("export")->isEnabled());
    EXPECT_TRUE(button("import")->isEnabled());
}

TEST(PresetFileName, KeepsTheNameButWhatFileSystemsRefuse)
{
    // Each of the nine refused characters becomes one underscore, while spaces and "ü" stay. Dots
    // at either end are dropped, so ".hidden." gives "hidden"; "..." leaves nothing and falls back
    // to "preset".
    const struct {
        std::string name;
        QString file;
    } cases[] = {
        {"Show", "Show.json"},
        {"Bühne 2", "Bühne 2.json"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.json"},
        {".hidden.", "hidden.json"},
        {"...", "preset.json"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(presetFileName(c.name), c.file) << c.name;
}

} // namespace
} // namespace ktl::test
