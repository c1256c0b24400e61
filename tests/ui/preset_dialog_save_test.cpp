// What the preset dialog says about the presets file: saves that fail, an unreadable file kept as
// a backup, and the limit on a preset's name.
#include "preset_dialog_fixture.h"

#include "snack_bar.h"
#include "theme.h"

namespace ktl::test {
namespace {

class PresetSaveTest : public PresetDialogTest {
protected:
    // A directory where the temporary file goes makes every save fail, even for root.
    void blockSaves() const { ASSERT_TRUE(QDir().mkpath(presets->path() + ".tmp/blocked")); }
    void unblockSaves() const { ASSERT_TRUE(QDir(presets->path() + ".tmp").removeRecursively()); }
    QString saveNotice() const
    {
        return part("saveNotice")->isVisible() ? labelText("saveNotice") : QString();
    }
};

TEST_F(PresetSaveTest, FailedSaveIsShownUntilASaveSucceeds)
{
    loadPresets({"Show A"});
    const auto before = presetsInFile();
    controller->editor().update([](WorkingSettings &w) { w.encryption = "c0ffee"; });
    open();
    blockSaves();
    typeName("Show B");
    click(button("store"));
    ASSERT_TRUE(waitForSaves());

    // The list shows the preset, and the dialog says the file does not hold it, and why.
    EXPECT_EQ(presets->presets().size(), 2u);
    EXPECT_EQ(dialog->findChildren<QRadioButton *>().size(), 4);
    const QString notice = saveNotice();
    EXPECT_TRUE(notice.startsWith("Not saved: ")) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(presets->path()))) << notice.toStdString();
    EXPECT_FALSE(notice.contains("c0ffee"));
    EXPECT_EQ(part<QLabel>("saveNotice")->palette().color(QPalette::WindowText),
              QColor::fromRgb(kInvalidColour));
    EXPECT_EQ(host->findChild<SnackBar *>(), nullptr);
    EXPECT_EQ(presetsInFile(), before);

    // Still known when the dialog is opened again.
    delete dialog.data();
    open();
    EXPECT_EQ(saveNotice(), notice);

    unblockSaves();
    choose(1);
    click(button("store"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->findChild<SnackBar *>() != nullptr; }, kWaitMs));
    EXPECT_EQ(saveNotice(), "");
    EXPECT_EQ(presetsInFile(), presets->presets());
}

TEST_F(PresetSaveTest, FailureAfterTheDialogClosedIsReportedOnTheWindow)
{
    blockSaves();
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    whenOpen([&](PresetDialog &) {
        typeName("Show A");
        click(button("store"));
        // Closed before the save can have ended.
        QTest::keyClick(field(), Qt::Key_Escape);
    });
    openPresetDialog(host.get(), controller->editor(), *presets);

    ASSERT_TRUE(answer.waitForDialogs(1));
    EXPECT_EQ(answer.seen()[0].title, "Presets not saved");
    const QStringList texts = answer.seen()[0].texts;
    EXPECT_EQ(texts.filter(QDir::toNativeSeparators(presets->path())).size(), 1)
        << texts.join('|').toStdString();
    EXPECT_EQ(presets->presets().size(), 1u);
    unblockSaves();
}

TEST_F(PresetSaveTest, UnreadableFileIsNamedAndThenItsBackup)
{
    loadFile("{ not json");
    open();
    EXPECT_TRUE(part("fileNotice")->isVisible());
    EXPECT_EQ(labelText("fileNotice"),
              "The presets file could not be read, so no stored presets are listed. It will be "
              "kept as a backup in the same folder when the list is next saved.");

    typeName("Show A");
    click(button("store"));
    ASSERT_TRUE(waitForSaves());
    const QString backup =
        QFileInfo(presets->path()).absolutePath() + QStringLiteral("/presets.unreadable.json");
    EXPECT_EQ(labelText("fileNotice"), "The presets file could not be read. It was kept as " +
                                           QDir::toNativeSeparators(backup) + ".");
    QFile kept(backup);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "{ not json");
    EXPECT_EQ(presetsInFile(), presets->presets());
}

TEST_F(PresetSaveTest, NameTakesAtMost64Characters)
{
    open();
    const QString sixty(60, QLatin1Char('a'));
    // An accented letter written with a combining mark and an emoji with a skin tone are one
    // character each, whatever their length in code units.
    const QString accented = QStringLiteral("e\u0301");
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
    const struct {
        const char *what;
        QString start, inserted, expected;
    } cases[] = {
        {"typing stops at the limit", sixty, "bcdefgh", sixty + "bcde"},
        {"a paste keeps what fits", sixty + "b", "cdefgh", sixty + "bcde"},
        {"whole characters count", sixty + "bc", accented + thumb + accented,
         sixty + "bc" + accented + thumb},
        {"nothing fits", sixty + "bcde", "f", sixty + "bcde"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        typeName(c.start);
        field()->insert(c.inserted);
        EXPECT_EQ(field()->text(), c.expected);
        EXPECT_EQ(labelText("nameCounter"), "64/64");
        EXPECT_TRUE(button("store")->isEnabled());
    }
    typeName(QString(70, QLatin1Char('x')));
    EXPECT_EQ(field()->text(), QString(64, QLatin1Char('x')));
    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_EQ(labelText("nameCounter"), "63/64");
}

TEST_F(PresetSaveTest, LongerNameFromTheFileIsShownWholeButNotStored)
{
    const QString longName(70, QLatin1Char('n'));
    loadPresets({longName});
    open();
    choose(0);
    EXPECT_EQ(field()->text(), longName);
    EXPECT_EQ(labelText("nameCounter"), "70/64");
    EXPECT_EQ(part<QLabel>("nameCounter")->palette().color(QPalette::WindowText),
              QColor::fromRgb(kInvalidColour));
    EXPECT_EQ(labelText("nameError"), "A preset name can have at most 64 characters");
    EXPECT_FALSE(button("store")->isEnabled());
    EXPECT_TRUE(button("recall")->isEnabled());

    // Typing cannot make it longer; shortening it to the limit lets it be stored.
    field()->end(false);
    QTest::keyClicks(field(), "zz");
    EXPECT_EQ(field()->text(), longName);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_EQ(labelText("nameError"), "");
    EXPECT_TRUE(button("store")->isEnabled());
}

} // namespace
} // namespace ktl::test
