// The preset dialog as a user sees it over the main page: everything inside the window and
// nothing cut short, at whatever scale the run uses (QT_SCALE_FACTOR). With KTL_SCREENSHOT_DIR
// set, the pictures are kept there for a person to look at.
#include "preset_dialog_fixture.h"

#include "main_page.h"
#include "snack_bar.h"

#include <QAbstractButton>
#include <QScreen>

namespace ktl::test {
namespace {

class PresetDialogLook : public PresetDialogTest {
protected:
    void SetUp() override
    {
        PresetDialogTest::SetUp();
        page = std::make_unique<MainPage>(*controller, *presets);
        page->resize(1000, 760);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    void destroyWidgets() override
    {
        PresetDialogTest::destroyWidgets();
        page.reset();
    }

    PresetDialog &openOverPage()
    {
        dialog = new PresetDialog(page.get(), controller->editor(), *presets);
        dialog->show();
        return *dialog;
    }

    // Keeps what the window shows now when pictures were asked for.
    void keep(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("KTL_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        settle();
        const qreal scale = page->screen()->devicePixelRatio();
        const QString file = QStringLiteral("%1/%2@%3x.png").arg(folder, name).arg(qRound(scale));
        EXPECT_TRUE(page->grab().save(file)) << file.toStdString();
    }

    // Lets the layouts finish what they queued (scroll bars come and go one turn later).
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Nothing of the card lies outside the window, and no text is drawn cut short.
    void expectWholeAndReadable() const
    {
        settle();
        const QRect card(dialog->card()->mapTo(page.get(), QPoint(0, 0)), dialog->card()->size());
        EXPECT_TRUE(page->rect().contains(card));
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->wordWrap())
                continue;
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
        for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (qobject_cast<const QRadioButton *>(button))
                continue;
            EXPECT_GE(button->width(), button->minimumSizeHint().width())
                << button->text().toStdString();
            EXPECT_GE(button->height(), button->minimumSizeHint().height())
                << button->text().toStdString();
        }
    }

    std::unique_ptr<MainPage> page;
};

TEST_F(PresetDialogLook, EmptyList)
{
    openOverPage();
    expectWholeAndReadable();
    keep("preset-dialog-empty");

    // Where the keyboard is must show: on the close button, then on the chosen entry.
    QTest::keyClick(field(), Qt::Key_Tab);
    keep("preset-dialog-focus-close");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    keep("preset-dialog-focus-entry");
}

TEST_F(PresetDialogLook, StoredPresetsErrorAndMessage)
{
    loadPresets({"Monday rehearsal", "Tuesday show: stage left & right",
                 "A very long preset name that goes on and on until it reaches sixty-four"});
    openOverPage();
    choose(1);
    typeName(" FACTORY_DEFAULTS ");
    expectWholeAndReadable();
    keep("preset-dialog-reserved");

    choose(0);
    click(button("store"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChild<SnackBar *>() != nullptr; }, kWaitMs));
    expectWholeAndReadable();
    keep("preset-dialog-saved");
}

TEST_F(PresetDialogLook, ManyPresetsScroll)
{
    QStringList names;
    for (int i = 1; i <= 40; ++i)
        names.append(QStringLiteral("Preset %1").arg(i));
    loadPresets(names);
    openOverPage();
    choose(PresetList::kBuiltInEntry);
    expectWholeAndReadable();
    keep("preset-dialog-many");
}

TEST_F(PresetDialogLook, UnreadableFileAndFailedSave)
{
    loadFile("{ not json");
    openOverPage();
    expectWholeAndReadable();
    keep("preset-dialog-unreadable");

    // A directory where the temporary file goes makes the save fail.
    ASSERT_TRUE(QDir().mkpath(presets->path() + ".tmp/blocked"));
    typeName("Show A");
    click(button("store"));
    ASSERT_TRUE(waitForSaves());
    expectWholeAndReadable();
    keep("preset-dialog-not-saved");
}

} // namespace
} // namespace ktl::test
