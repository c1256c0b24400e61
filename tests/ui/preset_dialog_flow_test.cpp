// Opening the preset dialog over a window, recalling presets, closing it every way, and using
// it from the keyboard alone.
#include "preset_dialog_fixture.h"

#include "close_button.h"
#include "preset_mapping.h"
#include "preset_recall.h"

namespace ktl::test {
namespace {

// Exercises the dialog from opening to closing, mostly through openPresetDialog, which has closed
// the dialog by the time it returns. The steps a user takes are therefore handed to whenOpen
// beforehand, and a ModalAnswerer is set up first where a message may appear. What the steps did
// is then read from the controller's editor, the preset list and the host window. The keyboard and
// resize tests use open() instead, which leaves the dialog up for them to inspect directly.
TEST_F(PresetDialogTest, RecallReportsTheValuesThatWereNotUsable)
{
    // The delay is the text "100" rather than a number and led is null, so these two are rejected,
    // while squelch and gainBoost are still applied from the same preset.
    loadFile(R"({"presets": [{"name": "Odd", "ktl": {"delayMs": "100", "squelch": "High",
              "led": null, "gainBoost": true}}]})");
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    whenOpen([&](PresetDialog &) {
        choose(0);
        click(button("recall"));
    });
    openPresetDialog(host.get(), controller->editor(), *presets);

    EXPECT_EQ(controller->editor().working().squelch, "High");
    EXPECT_TRUE(controller->editor().working().gainBoost);
    EXPECT_EQ(controller->editor().working().delayMs, factorySettings().delayMs);
    ASSERT_EQ(answer.count(), 1);
    EXPECT_EQ(answer.seen()[0].title, "Preset partly loaded");
    EXPECT_TRUE(answer.seen()[0].texts.contains("These values were not usable: delayMs, led"));
    // The report comes after the dialog has gone.
    EXPECT_EQ(host->findChild<PresetDialog *>(), nullptr);
}

TEST_F(PresetDialogTest, RecallingUsableValuesClosesWithNoMessage)
{
    // The built-in entry has to stay last, because the checks after the loop read the settings its
    // pass leaves behind.
    const struct {
        const char *what;
        int entry;
    } cases[] = {{"stored preset", 0}, {"built-in preset", PresetList::kBuiltInEntry}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        loadPresets({"Show A"});
        controller->editor().update([](WorkingSettings &w) {
            w.delayMs = 333;
            w.squelch = "Off";
        });
        // Worked out before the dialog opens, since the built-in values are derived from the
        // editor, which the recall is about to change.
        const PresetValues expected = c.entry == PresetList::kBuiltInEntry
                                          ? builtInPresetValues(controller->editor())
                                          : presets->presets()[0].values;
        // A copy with the preset applied on top: settings that a preset does not carry are
        // expected to keep their present value.
        WorkingSettings wanted = controller->editor().working();
        applyPresetValues(wanted, expected);
        // Read after the update above, so that the recall alone accounts for the difference. A
        // rise of exactly 1 means that all values arrive as one change, not one change per value.
        const int generation = controller->editor().generation();

        ModalAnswerer answer(ModalAnswerer::press("OK"));
        whenOpen([&](PresetDialog &) {
            choose(c.entry);
            click(button("recall"));
        });
        openPresetDialog(host.get(), controller->editor(), *presets);

        EXPECT_EQ(controller->editor().working(), wanted);
        EXPECT_EQ(controller->editor().generation(), generation + 1);
        EXPECT_EQ(answer.count(), 0);
        EXPECT_EQ(host->findChild<PresetDialog *>(), nullptr);
    }
    // The built-in preset is the factory defaults, and the charge stays as it was.
    EXPECT_EQ(controller->editor().working().delayMs, factorySettings().delayMs);
    EXPECT_EQ(controller->editor().working().squelch, factorySettings().squelch);
}

TEST_F(PresetDialogTest, ClosingChangesNothingAndGivesTheFocusBack)
{
    auto *presetsButton = new QPushButton("Presets", host.get());
    // Covers x 10 to 129 and y 640 to 679, so the outside click at (30, 660) lands on it. The two
    // positions have to be changed together.
    presetsButton->setGeometry(10, 640, 120, 40);
    presetsButton->show();
    const struct {
        const char *what;
        std::function<void(PresetDialog &)> close;
    } cases[] = {
        {"close button", [this](PresetDialog &) { click(part<CloseButton>("close")); }},
        {"Escape", [this](PresetDialog &) { QTest::keyClick(field(), Qt::Key_Escape); }},
        // Where the window's own button lies: the dimmed layer takes the click.
        {"click outside",
         [this](PresetDialog &) {
             // Sent to the native window rather than to a widget, so that Qt itself decides which
             // widget under the point receives it.
             QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, QPoint(30, 660));
         }},
    };
    int buttonClicks = 0;
    QObject::connect(presetsButton, &QPushButton::clicked, [&] { ++buttonClicks; });
    loadPresets({"Show A"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The button needs the focus before the dialog opens, as this is the focus that closing
        // must give back.
        presetsButton->setFocus();
        const WorkingSettings before = controller->editor().working();
        const int generation = controller->editor().generation();
        whenOpen([&](PresetDialog &opened) {
            // A changed choice and an unsaved name give each way of closing something to discard.
            choose(0);
            typeName("Changed");
            // A click inside the card, away from any control, keeps it open.
            QTest::mouseClick(opened.card(), Qt::LeftButton, {}, QPoint(2, 2));
            ASSERT_TRUE(opened.isVisible());
            c.close(opened);
        });
        openPresetDialog(host.get(), controller->editor(), *presets);

        EXPECT_EQ(host->findChild<PresetDialog *>(), nullptr);
        EXPECT_EQ(presets->presets().size(), 1u);
        EXPECT_EQ(presets->presets()[0].name, "Show A");
        EXPECT_EQ(controller->editor().working(), before);
        EXPECT_EQ(controller->editor().generation(), generation);
        EXPECT_FALSE(presets->isSaving());
        EXPECT_EQ(buttonClicks, 0);
        EXPECT_TRUE(presetsButton->hasFocus());
    }
}

TEST_F(PresetDialogTest, TabGoesRoundTheDialogsControlsOnly)
{
    loadPresets({"Show A", "Show B"});
    open();
    choose(0);
    field()->setFocus();
    // Starts after the field and ends on it, so the last step proves that Tab wraps round. Preset
    // 0 is chosen to have delete, recall and store enabled. Of the four entries just the chosen
    // one is a stop; the others are reached with the arrow keys.
    const QList<QWidget *> forward = {button("delete"), button("import"), button("export"),
                                      button("recall"), button("store"),  part("close"),
                                      entry(0),         field()};
    for (QWidget *expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << QApplication::focusWidget()->objectName().toStdString();
    }
    // The focus is now on index 7, the field, so the way back begins at index 6, entry(0), and
    // finishes at index 0, the delete button.
    for (qsizetype i = forward.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), forward[i]);
    }

    // Disabled controls are passed over.
    choose(PresetList::kNewPresetEntry);
    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button("import"));
}

TEST_F(PresetDialogTest, ArrowKeysMoveTheChoice)
{
    loadPresets({"Show A"});
    open();
    choose(0);
    entry(0)->setFocus();
    // With one stored preset the order is built-in, Show A, New Preset. Down from Show A therefore
    // reaches New Preset, and two steps Up pass Show A again and end on the built-in entry.
    QTest::keyClick(entry(0), Qt::Key_Down);
    EXPECT_EQ(dialog->selectedEntry(), PresetList::kNewPresetEntry);
    EXPECT_EQ(field()->text(), "");
    EXPECT_TRUE(entry(PresetList::kNewPresetEntry)->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(dialog->selectedEntry(), PresetList::kBuiltInEntry);
    EXPECT_EQ(field()->text(), "factory_defaults");
    EXPECT_FALSE(field()->isEnabled());
}

TEST_F(PresetDialogTest, EnterOnAnEntryRecallsItAndEnterInTheFieldStores)
{
    loadPresets({"Show A"});
    whenOpen([&](PresetDialog &) {
        typeName("Show B");
        QTest::keyClick(field(), Qt::Key_Return);
        // Return in the field stores and leaves the dialog open. The list grows at once, so no
        // wait for the file is needed here.
        EXPECT_EQ(presets->presets().size(), 2u);
        choose(0);
        QTest::keyClick(entry(0), Qt::Key_Return);
    });
    openPresetDialog(host.get(), controller->editor(), *presets);
    // The delay that loadPresets gave Show A, which shows that Return on the entry recalled it.
    EXPECT_EQ(controller->editor().working().delayMs, 10);
}

TEST_F(PresetDialogTest, CoversTheWindowAtEverySize)
{
    open();
    EXPECT_EQ(dialog->geometry(), host->rect());
    host->resize(640, 520);
    EXPECT_EQ(dialog->geometry(), host->rect());
    // The dialog fills the host from (0, 0), so the card's position in the dialog can be compared
    // with the host's rectangle without mapping.
    EXPECT_TRUE(host->rect().contains(QRect(dialog->card()->pos(), dialog->card()->size())));
}

} // namespace
} // namespace ktl::test
