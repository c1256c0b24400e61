// Choosing, storing, renaming and deleting presets in the preset dialog, and what it shows.
#include "preset_dialog_fixture.h"

#include "lock_mark.h"
#include "plain_radio_button.h"
#include "preset_mapping.h"
#include "snack_bar.h"
#include "theme.h"

namespace ktl::test {
namespace {

// Starts from a library with no stored presets, so every check is about the state the dialog opens
// in, before anything is clicked or typed.
TEST_F(PresetDialogTest, OpensWithOnlyTheBuiltInPresetAndNewPreset)
{
    open();
    const QList<QRadioButton *> entries = dialog->findChildren<QRadioButton *>();
    // Two entries are always there, the built-in preset and New Preset, so later counts are the
    // stored presets plus two: three stored presets give five radio buttons.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entry(PresetList::kBuiltInEntry)->text(), "factory_defaults");
    EXPECT_EQ(entry(PresetList::kNewPresetEntry)->text(), "New Preset");
    EXPECT_TRUE(entry(PresetList::kNewPresetEntry)->isChecked());
    EXPECT_EQ(labelText("builtInNote"), "Built in, cannot be changed");
    EXPECT_NE(dialog->findChild<LockMark *>(), nullptr);
    EXPECT_EQ(labelText("title"), "Presets");
    EXPECT_EQ(labelText("storedIn"), "Stored in " + QDir::toNativeSeparators(presets->path()));
    EXPECT_EQ(labelText("nameLabel"), "New Preset Name");
    EXPECT_EQ(labelText("nameCounter"), "0/64");
    EXPECT_EQ(field()->text(), "");
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_FALSE(part("fileNotice")->isVisible());
    EXPECT_FALSE(part("saveNotice")->isVisible());

    // Buttons in this order, Store emphasised.
    EXPECT_LT(button("delete")->x(), button("recall")->x());
    EXPECT_LT(button("recall")->x(), button("store")->x());
    // The colour group is named so that the result does not depend on whether the window is active
    // at this moment.
    EXPECT_EQ(button("store")->palette().color(QPalette::Active, QPalette::Button),
              QColor::fromRgb(kAccentColour));
    EXPECT_FALSE(button("delete")->isEnabled());
    EXPECT_FALSE(button("recall")->isEnabled());
    EXPECT_FALSE(button("store")->isEnabled());

    // Three spaces leave nothing once trimmed, so there is no name to store, while " x" below
    // still leaves one character.
    typeName("   ");
    EXPECT_FALSE(button("store")->isEnabled());
    typeName(" x");
    EXPECT_TRUE(button("store")->isEnabled());
}

TEST_F(PresetDialogTest, ChoosingAnEntrySetsTheNameAndTheButtons)
{
    // The second name differs from the built-in one in case and by a trailing space, which is
    // enough to show that loading keeps a reserved name exactly as the file has it.
    loadPresets({"Show A", "Factory_Defaults "});
    open();
    const struct {
        int entry;
        QString name, label, error;
        bool fieldEnabled, canDelete, canRecall, canStore;
    } cases[] = {
        {PresetList::kBuiltInEntry, "factory_defaults", "New Preset Name", "", false, false, true,
         false},
        {0, "Show A", "Preset Name", "", true, true, true, true},
        // A reserved name from the file: recalled and deleted, never stored again.
        {1, "Factory_Defaults ", "Preset Name", "This name is reserved for the built-in preset",
         true, true, true, false},
        {PresetList::kNewPresetEntry, "", "New Preset Name", "", true, false, false, false},
    };
    // All rows run on the same dialog, so each choice must also undo the one before: the field
    // disabled by the built-in entry is enabled again by "Show A", and the error of the reserved
    // name is gone once New Preset is chosen.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        choose(c.entry);
        EXPECT_EQ(dialog->selectedEntry(), c.entry);
        EXPECT_EQ(field()->text(), c.name);
        EXPECT_EQ(labelText("nameLabel"), c.label);
        EXPECT_EQ(field()->accessibleName(), c.label);
        EXPECT_EQ(labelText("nameError"), c.error);
        EXPECT_EQ(field()->isEnabled(), c.fieldEnabled);
        EXPECT_EQ(button("delete")->isEnabled(), c.canDelete);
        EXPECT_EQ(button("recall")->isEnabled(), c.canRecall);
        EXPECT_EQ(button("store")->isEnabled(), c.canStore);
    }
}

TEST_F(PresetDialogTest, ReservedNamesAreRefusedAsTheyAreTyped)
{
    open();
    const struct {
        const char *typed;
        bool reserved;
    } cases[] = {
        {"factory_defaults", true},  {"FACTORY_DEFAULTS", true},   {"  Factory_Defaults\t", true},
        {"factory defaults", false}, {"factory_defaults2", false}, {"Show", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        typeName(QString::fromUtf8(c.typed));
        EXPECT_EQ(labelText("nameError"),
                  c.reserved ? "This name is reserved for the built-in preset" : "");
        EXPECT_EQ(button("store")->isEnabled(), !c.reserved);
        // Return in the field acts as Store does, so it must be refused for a reserved name as
        // well: the library stays at 0 presets, and any other name brings it to 1.
        QTest::keyClick(field(), Qt::Key_Return);
        EXPECT_EQ(presets->presets().size(), c.reserved ? 0u : 1u);
        // Removes through the library, which asks no question. Storing has moved the selection to
        // the stored preset, so New Preset is chosen again below; each row then starts with an
        // empty library and a new entry.
        while (!presets->presets().empty())
            presets->remove(0);
        dialog->choose(PresetList::kNewPresetEntry);
    }
}

TEST_F(PresetDialogTest, StoreAppendsATrimmedPresetThenReplacesIt)
{
    open();
    // Gives the working settings a delay of this test's own, so the comparison below shows that
    // the preset took the current values.
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 42; });
    typeName("  Show A  ");
    click(button("store"));

    // Nothing is waited for after the click: the library, the list and the selection must change
    // at once, while the file may still be being written.
    ASSERT_EQ(presets->presets().size(), 1u);
    EXPECT_EQ(presets->presets()[0].name, "Show A");
    EXPECT_EQ(presets->presets()[0].values, toPresetValues(controller->editor().working()));
    EXPECT_EQ(dialog->selectedEntry(), 0);
    EXPECT_TRUE(entry(0)->isChecked());
    // Reads the name through plainText because text() holds the form with each "&" doubled. The
    // cast relies on stored entries being PlainRadioButton objects.
    EXPECT_EQ(static_cast<PlainRadioButton *>(entry(0))->plainText(), "Show A");
    // Only the stored name is trimmed; the field keeps the spaces as they were typed.
    EXPECT_EQ(field()->text(), "  Show A  ");
    EXPECT_EQ(labelText("nameLabel"), "Preset Name");
    EXPECT_TRUE(button("delete")->isEnabled());

    // The message comes once the file holds the preset, in the window, for four seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->findChild<SnackBar *>() != nullptr; }, kWaitMs));
    EXPECT_EQ(presetsInFile(), presets->presets());
    const SnackBar *message = host->findChild<SnackBar *>();
    EXPECT_EQ(message->text(), "Saved preset \"Show A\"");
    EXPECT_EQ(message->durationMs(), 4000);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(dialog->isVisible());

    // A second Store replaces the preset just stored.
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 43; });
    // Entry 0 is still selected from the first Store, so this one replaces it: the count stays at
    // 1 and the delay goes from 42 to 43.
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(presets->presets().size(), 1u);
    EXPECT_EQ(presets->presets()[0].values["delayMs"], 43);
    ASSERT_TRUE(waitForSaves());
    EXPECT_EQ(presetsInFile(), presets->presets());

    // findChild also finds hidden children, so this passes only when the message object is gone
    // from the window, not merely hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return host->findChild<SnackBar *>() == nullptr; }, kWaitMs));
}

// With more presets than the list shows and a window barely taller than the dialog, the new
// preset is chosen and scrolled into view, and the message covers nothing of the dialog.
TEST_F(PresetDialogTest, AStoredPresetIsScrolledToAndItsMessageCoversNothingOfTheDialog)
{
    QStringList names;
    for (int i = 1; i <= 30; ++i)
        names.append(QStringLiteral("Show %1").arg(i));
    loadPresets(names);
    // The library is kept between the two sizes, so the list grows: the first round stores at
    // index 30, the second at index 31.
    for (const QSize size : {QSize(900, 700), QSize(900, 520)}) {
        SCOPED_TRACE(size.height());
        host->resize(size);
        open();
        typeName(QStringLiteral("New %1").arg(size.height()));
        click(button("store"));
        const int stored = dialog->selectedEntry();
        EXPECT_EQ(stored, static_cast<int>(presets->presets().size()) - 1);
        auto *list = dialog->findChild<PresetList *>();
        // Scrolling may need some turns of the event loop for the layout to settle, so the
        // position is polled. The entry counts as shown only when its whole rectangle lies inside
        // the viewport.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QRect shown(entry(stored)->mapTo(list->viewport(), QPoint(0, 0)),
                                  entry(stored)->size());
                return list->viewport()->rect().contains(shown);
            },
            kWaitMs));
        EXPECT_TRUE(entry(stored)->isChecked());

        ASSERT_TRUE(
            QTest::qWaitFor([&] { return host->findChild<SnackBar *>() != nullptr; }, kWaitMs));
        const SnackBar *message = host->findChild<SnackBar *>();
        // Every control, the list and what the dialog says; the title line may be covered when
        // the dialog leaves no room.
        QList<QWidget *> parts{dialog->findChild<PresetList *>(), part<QLabel>("storedIn")};
        for (QWidget *control : dialog->findChildren<QWidget *>())
            if ((qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)) &&
                control->objectName() != "close" && control->isVisible())
                parts.append(control);
        // The visible region is in the widget's own coordinates and is moved into the window's,
        // which the message's geometry uses. A widget scrolled fully out of view gives an empty
        // rectangle, and that intersects nothing.
        for (QWidget *shown : parts) {
            // What shows of it: list entries scrolled out of view show nothing.
            const QRect place = shown->visibleRegion().boundingRect().translated(
                shown->mapTo(host.get(), QPoint(0, 0)));
            EXPECT_FALSE(message->geometry().intersects(place))
                << shown->objectName().toStdString();
        }
        // The close button was left out of the loop because it is in the title line, but it must
        // stay reachable, so its whole rectangle is checked here.
        const QWidget *close = part<QWidget>("close");
        EXPECT_FALSE(message->geometry().intersects(
            QRect(close->mapTo(host.get(), QPoint(0, 0)), close->size())));
        EXPECT_TRUE(host->rect().contains(message->geometry()));
        ASSERT_TRUE(waitForSaves());
        delete dialog;
        // A message left over would satisfy the next round's wait at once, and the checks would
        // then look at the old message instead of the new one.
        delete host->findChild<SnackBar *>();
    }
}

TEST_F(PresetDialogTest, StoringAStoredPresetRenamesItInPlace)
{
    loadPresets({"Show A", "Show B", "Show C"});
    // A copy, as the library changes below. loadPresets gives the three presets delays of 10, 20
    // and 30, so a neighbour overwritten or swapped by mistake would compare unequal.
    const std::vector<Preset> before = presets->presets();
    open();
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 77; });
    choose(1);
    typeName("Show B late");
    click(button("store"));

    ASSERT_EQ(presets->presets().size(), 3u);
    EXPECT_EQ(presets->presets()[0], before[0]);
    EXPECT_EQ(presets->presets()[1].name, "Show B late");
    EXPECT_EQ(presets->presets()[1].values, toPresetValues(controller->editor().working()));
    EXPECT_EQ(presets->presets()[2], before[2]);
    EXPECT_EQ(static_cast<PlainRadioButton *>(entry(1))->plainText(), "Show B late");
    EXPECT_EQ(dialog->findChildren<QRadioButton *>().size(), 5);
    EXPECT_EQ(dialog->selectedEntry(), 1);
    ASSERT_TRUE(waitForSaves());
    EXPECT_EQ(presetsInFile(), presets->presets());
}

// New Preset is selected when the dialog opens, and the selection decides between adding and
// replacing, not the name; two presets may therefore share one.
TEST_F(PresetDialogTest, StoringUnderATakenNameAddsASecondPreset)
{
    loadPresets({"Show A"});
    open();
    typeName("Show A");
    click(button("store"));
    ASSERT_EQ(presets->presets().size(), 2u);
    EXPECT_EQ(presets->presets()[1].name, "Show A");
    EXPECT_EQ(dialog->selectedEntry(), 1);
}

TEST_F(PresetDialogTest, DeleteAsksFirstAndOnlyContinueDeletes)
{
    const struct {
        const char *what;
        std::function<void(QWidget *)> answer;
        bool deleted;
    } cases[] = {
        {"Continue", ModalAnswerer::press("Continue"), true},
        {"Cancel", ModalAnswerer::press("Cancel"), false},
        {"Escape", ModalAnswerer::key(Qt::Key_Escape), false},
        {"Enter, with the focus on Cancel", ModalAnswerer::key(Qt::Key_Return), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round needs both presets back, as Continue removes one. This replaces the library
        // object, so it has to come before open(), which hands the dialog a reference to it.
        loadPresets({"Show A", "Show B"});
        const std::vector<Preset> before = presets->presets();
        open();
        choose(0);
        {
            // Must exist before the click, because the question is expected to have been asked and
            // answered by the time the click returns: the count is read with no wait.
            ModalAnswerer answer(c.answer);
            click(button("delete"));
            ASSERT_EQ(answer.count(), 1);
            EXPECT_EQ(answer.seen()[0].title, "Delete preset");
            EXPECT_TRUE(answer.seen()[0].texts.contains("Delete \"Show A\"?"));
        }
        ASSERT_TRUE(waitForSaves());
        if (c.deleted) {
            EXPECT_EQ(presets->presets(), std::vector<Preset>{before[1]});
            EXPECT_EQ(dialog->selectedEntry(), PresetList::kNewPresetEntry);
            EXPECT_TRUE(entry(PresetList::kNewPresetEntry)->isChecked());
            EXPECT_EQ(field()->text(), "");
            EXPECT_EQ(dialog->findChildren<QRadioButton *>().size(), 3);
            EXPECT_EQ(presetsInFile(), presets->presets());
        } else {
            EXPECT_EQ(presets->presets(), before);
            EXPECT_EQ(dialog->selectedEntry(), 0);
            EXPECT_EQ(field()->text(), "Show A");
        }
        EXPECT_TRUE(dialog->isVisible());
        // Deleting says nothing more.
        EXPECT_EQ(host->findChild<SnackBar *>(), nullptr);
        // The dialog must go before the next round's loadPresets destroys the library it refers
        // to.
        delete dialog.data();
    }
}

TEST_F(PresetDialogTest, DeletingTheLastPresetWritesAnEmptyList)
{
    loadPresets({"Show A"});
    open();
    choose(0);
    ModalAnswerer answer(ModalAnswerer::press("Continue"));
    click(button("delete"));
    ASSERT_TRUE(waitForSaves());
    // presetsInFile gives nullopt when the file cannot be opened, which is not equal to an empty
    // vector, so the file must still exist and hold a list with no entries.
    EXPECT_EQ(presetsInFile(), std::vector<Preset>{});
}

TEST_F(PresetDialogTest, NamesAreShownAsPlainText)
{
    // One name that would turn bold if taken as rich text, and one whose "&" would become a
    // shortcut mark on a button.
    loadPresets({"<b>x</b>", "R&B"});
    open();
    for (int i = 0; i < 2; ++i) {
        const auto *button = static_cast<PlainRadioButton *>(entry(i));
        EXPECT_EQ(button->accessibleName(), QString::fromStdString(presets->presets()[i].name));
        choose(i);
        EXPECT_EQ(field()->text(), QString::fromStdString(presets->presets()[i].name));
    }
    // "&" is drawn, not taken as a keyboard shortcut.
    EXPECT_EQ(entry(1)->text(), "R&&B");
    // A QLabel guesses the format from its text by default, so each label has to be set to plain
    // text explicitly, including those that show no preset name now.
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();

    ModalAnswerer answer(ModalAnswerer::press("Cancel"));
    // The loop above left entry 1 selected, and the question must quote the name with the tags.
    choose(0);
    click(button("delete"));
    ASSERT_EQ(answer.count(), 1);
    EXPECT_TRUE(answer.seen()[0].texts.contains("Delete \"<b>x</b>\"?"));
}

} // namespace
} // namespace ktl::test
