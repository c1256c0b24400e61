/*
 * Checks that the general settings panel and the controller's working settings stay in step in
 * both directions. An edit in a row goes to the working copy and comes back as the row's colour:
 * cyan when equal to the reference, green when different, red when the text is refused. A preset
 * goes the other way and replaces what the editors show. The fixture builds the panel before
 * start() brings in the units, so the values seen come from refreshes of a living panel. Tests
 * needing several fresh starts call TearDown() and SetUp() themselves.
 */
#include "general_settings_panel.h"

#include "controller_fixture.h"
#include "general_settings_panel_fixture.h"
#include "settings_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <string>
#include <type_traits>

namespace ktl::test {
namespace {

TEST_F(GeneralSettingsPanelTest, RowsComeInOrderWithTheirCaptionsAndEditors)
{
    struct Expected {
        const char *caption;
        const char *editor;
    };
    // The class names include the namespace, as Qt's meta object reports them. The order is
    // written out here only for reading; the comparison with allCaptions() is what checks it.
    const std::vector<Expected> expected = {
        {"Voice Prompts", "ktl::SettingDropdown"},  {"Boot Announce", "ktl::SettingSwitch"},
        {"Gain Boost", "ktl::SettingSwitch"},       {"Delay (ms)", "ktl::NumberField"},
        {"Headphone Mode", "ktl::SettingDropdown"}, {"LED", "ktl::SettingDropdown"},
        {"Squelch", "ktl::SettingDropdown"},        {"A/B Button", "ktl::SettingDropdown"},
        {"* Button", "ktl::SettingDropdown"},       {"RF Mode", "ktl::SettingDropdown"},
        {"Compander", "ktl::SettingDropdown"},      {"Battery Type", "ktl::SettingDropdown"},
        {"Encryption (hex)", "ktl::HexKeyField"},   {"Bass Boost", "ktl::SettingDropdown"},
    };
    start({eightChannels()});
    // Fatal on failure, because the loop looks up each row by its caption and uses it at once.
    ASSERT_EQ(shownCaptions(), allCaptions());
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.caption);
        SettingRow *r = row(e.caption);
        EXPECT_STREQ(r->editor()->metaObject()->className(), e.editor);
        // Stored in mixed case, shown in capitals, grey.
        EXPECT_EQ(r->caption()->font().capitalization(), QFont::AllUppercase);
        EXPECT_EQ(r->caption()->palette().color(QPalette::WindowText), kGrey);
        // Plain text keeps characters in a caption from being read as markup.
        EXPECT_EQ(r->caption()->textFormat(), Qt::PlainText);
        // The caption names the control for screen readers, and Tab reaches it.
        QWidget *control = field(e.caption) ? field(e.caption) : r->editor();
        // For the number and key fields the inner line edit is the control that counts, for the
        // others the editor itself.
        EXPECT_EQ(control->accessibleName(), e.caption);
        // The policy is a set of flags, so a control that also takes focus by click passes too.
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus);
    }
}

TEST_F(GeneralSettingsPanelTest, EachRowIsCyanWhenEqualAndGreenWhenItAloneDiffers)
{
    struct Case {
        const char *what;
        std::vector<UnitInfo> units;
    };
    // The rows are compared with a unit's settings when there is a unit and with the factory
    // defaults otherwise, so both references are walked through.
    for (const Case &c : {Case{"with a unit", {eightChannels()}}, Case{"factory defaults", {}}}) {
        SCOPED_TRACE(c.what);
        // GoogleTest has already run SetUp() once and will run TearDown() once at the end. Calling
        // them in this order keeps the pairs matched and gives each case a new controller and
        // panel.
        TearDown();
        SetUp();
        start(c.units);
        EXPECT_EQ(controller->roster().hasUnitSettings(), !c.units.empty());
        // First everything is equal; without this a row that was green from the start could go
        // unnoticed.
        for (const QString &caption : allCaptions())
            EXPECT_EQ(colourOf(caption), kCyan) << caption.toStdString();

        for (const Difference &d : differences()) {
            SCOPED_TRACE(d.caption.toStdString());
            // Each change starts again from the reference, so the previous one is undone and
            // exactly one row may be green.
            applyOverReference(d.change);
            for (const QString &caption : allCaptions())
                EXPECT_EQ(colourOf(caption), caption == d.caption ? kGreen : kCyan)
                    << caption.toStdString();
        }
    }
}

// Walks the settings table: every setting with a row shows its own value there and turns only
// its own row green; a setting without a row has none.
TEST_F(GeneralSettingsPanelTest, EverySettingOfTheTableHasItsRowOrNone)
{
    start({eightChannels()});
    QStringList captions;
    for (const GeneralSetting &setting : generalSettings()) {
        const QString caption = QString::fromUtf8(setting.caption);
        SCOPED_TRACE(setting.key);
        // No widget may exist for such a setting, not even a hidden one.
        if (setting.panelRow == GeneralSetting::kNoRow) {
            EXPECT_EQ(panel->findChild<SettingRow *>("setting-" + caption), nullptr);
            continue;
        }
        captions.append(caption);
        QString shown;
        applyOverReference([&](WorkingSettings &w) {
            // The visitor receives the member with its real type, and the branches are chosen at
            // compile time. Each must produce a value that differs from the reference and note how
            // the row should show it.
            visitSetting(setting, w, [&](auto &value) {
                using T = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>) {
                    value = !value;
                    shown = value ? "on" : "off";
                } else if constexpr (std::is_same_v<T, std::string>) {
                    // A key has to stay six hex digits, with a second one ready in case the first
                    // is already the value. Other texts get a "Z" in front, which takes them out
                    // of the choices and keeps them from being numbers. "Normal" becomes "ZNormal"
                    // and is shown as it stands, where a number would appear as "Unknown (7)".
                    if (setting.kind == SettingKind::HexKey)
                        value = value == "ABCDEF" ? "123456" : "ABCDEF";
                    else
                        value = "Z" + value;
                    shown = QString::fromStdString(value);
                } else {
                    // Takes the maximum, or the minimum if the value is already there, so the
                    // result stays within the bounds and still differs as long as the two are not
                    // the same.
                    value = static_cast<T>(value == setting.maximum ? setting.minimum
                                                                    : setting.maximum);
                    shown = QString::number(value);
                }
            });
        });
        QWidget *e = row(caption)->editor();
        if (auto *toggle = qobject_cast<SettingSwitch *>(e))
            EXPECT_EQ(toggle->isChecked() ? "on" : "off", shown);
        else if (auto *dropdown = qobject_cast<SettingDropdown *>(e))
            EXPECT_EQ(dropdown->currentText(), shown);
        else
            EXPECT_EQ(field(caption)->text(), shown);
        // Green anywhere else would mean that a row compares the wrong member.
        for (const QString &other : allCaptions())
            EXPECT_EQ(colourOf(other), other == caption ? kGreen : kCyan) << other.toStdString();
    }
    // Both lists are sorted because the table need not follow the order of the panel. A row
    // without a table entry fails the comparison just as an entry without its row does.
    captions.sort();
    QStringList shownRows = shownCaptions();
    shownRows.sort();
    EXPECT_EQ(captions, shownRows);
}

TEST_F(GeneralSettingsPanelTest, SwitchesShowTheirValueInTheColoursOfTheComparison)
{
    start({eightChannels()}); // Boot Announce on, Gain Boost off
    auto *boot = editor<SettingSwitch>("Boot Announce");
    auto *gain = editor<SettingSwitch>("Gain Boost");
    EXPECT_TRUE(boot->isChecked());
    EXPECT_FALSE(gain->isChecked());
    // Both equal the reference, one on and one off, so the colours do not depend on the position
    // of the switch.
    for (SettingSwitch *s : {boot, gain}) {
        EXPECT_EQ(s->onColour(), kCyan);
        EXPECT_EQ(s->offThumbColour(), kGrey);
        // The track has the colour of the comparison at 0.4 opacity.
        EXPECT_EQ(s->onTrackColour(), QColor::fromRgbF(0.0f, 210 / 255.0f, 1.0f, 0.4f));
    }

    // The click must reach the working copy, and the refresh that follows must bring back the new
    // colour.
    QTest::mouseClick(gain, Qt::LeftButton);
    EXPECT_TRUE(controller->editor().working().gainBoost);
    EXPECT_TRUE(gain->isChecked());
    EXPECT_EQ(gain->onColour(), kGreen);
    EXPECT_EQ(gain->offThumbColour(), kGreen);
    // rgb() leaves out the opacity, which is compared separately with a small tolerance because
    // QColor rounds it when storing it.
    EXPECT_EQ(gain->onTrackColour().rgb(), kGreen.rgb());
    EXPECT_NEAR(gain->onTrackColour().alphaF(), 0.4, 0.01);

    // Space and Enter toggle it from the keyboard, and the focus stays on it.
    activate();
    gain->setFocus();
    QTest::keyClick(gain, Qt::Key_Space);
    EXPECT_FALSE(controller->editor().working().gainBoost);
    EXPECT_EQ(gain->onColour(), kCyan);
    // Space has just switched it off, so this turns it on again.
    QTest::keyClick(gain, Qt::Key_Return);
    EXPECT_TRUE(controller->editor().working().gainBoost);
    EXPECT_EQ(QApplication::focusWidget(), gain);

    // This switch differs by being off, which only the thumb can show, so the thumb turns green as
    // well.
    QTest::mouseClick(boot, Qt::LeftButton);
    EXPECT_FALSE(controller->editor().working().bootAnnounce);
    EXPECT_FALSE(boot->isChecked());
    EXPECT_EQ(boot->onColour(), kGreen);
    EXPECT_EQ(boot->offThumbColour(), kGreen);
}

TEST_F(GeneralSettingsPanelTest, DropDownsOfferTheLibrarysChoicesByTheirLabels)
{
    start({eightChannels()});
    struct Case {
        const char *caption;
        QStringList entries;
        QString shown;
    };
    // These are the labels the user reads. The stored value can be another text, as with the RF
    // mode "DIGITAL" and its label "Digital".
    const std::vector<Case> cases = {
        {"Voice Prompts", {"On", "Off"}, "On"},
        {"Headphone Mode", {"Stereo", "Mono"}, "Stereo"},
        {"LED", {"Normal", "Dim"}, "Normal"},
        // Fixed, whatever squelchOptions holds.
        {"Squelch", {"LOW", "MEDIUM", "HIGH"}, "MEDIUM"},
        // One list for both buttons.
        {"A/B Button", {"Channel", "Mute", "Volume"}, "Channel"},
        {"* Button", {"Channel", "Mute", "Volume"}, "Mute"},
        {"RF Mode", {"Wide", "FM Analog", "Digital"}, "Wide"},
        {"Compander", {"On", "Off"}, "On"},
        {"Battery Type", {"NiMH", "Alkaline"}, "NiMH"},
        {"Bass Boost", {"Flat", "+3", "+6"}, "Flat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        auto *dropdown = editor<SettingDropdown>(c.caption);
        QStringList entries;
        for (int i = 0; i < dropdown->count(); ++i)
            entries.append(dropdown->itemText(i));
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(dropdown->currentText(), c.shown);
    }
    // The label "MEDIUM" stands for the stored "MED", while the other two are stored as they are
    // shown.
    EXPECT_EQ(editor<SettingDropdown>("Squelch")->values(), QStringList({"LOW", "MED", "HIGH"}));
}

TEST_F(GeneralSettingsPanelTest, AValueNotAmongTheChoicesIsAnExtraLastEntry)
{
    start({eightChannels()});
    // One number, one word and one negative number: the numbers are shown as "Unknown (7)" and
    // "Unknown (-2)", the word "Loud" as it is.
    applyOverReference([](WorkingSettings &w) {
        w.led = "7";
        w.voicePromptsEnable = "Loud";
        w.hphMode = "-2";
    });
    auto *led = editor<SettingDropdown>("LED");
    // The extra entry carries the stored value itself, so showing an unknown setting does not
    // change it.
    EXPECT_EQ(led->values(), QStringList({"Normal", "Dim", "7"}));
    EXPECT_EQ(led->itemText(2), "Unknown (7)");
    EXPECT_EQ(led->currentText(), "Unknown (7)");
    EXPECT_EQ(colourOf("LED"), kGreen);
    EXPECT_EQ(editor<SettingDropdown>("Voice Prompts")->currentText(), "Loud");
    EXPECT_EQ(editor<SettingDropdown>("Headphone Mode")->currentText(), "Unknown (-2)");

    // Choosing a real value from the keyboard stores it, and the extra entry goes.
    led->setFocus();
    // Up moves from the extra entry at index 2 to "Dim" at index 1. The refresh after that edit
    // rebuilds the list without the entry nobody needs any more.
    QTest::keyClick(led, Qt::Key_Up);
    EXPECT_EQ(controller->editor().working().led, "Dim");
    EXPECT_EQ(led->values(), QStringList({"Normal", "Dim"}));
    EXPECT_EQ(led->currentText(), "Dim");
    QTest::keyClick(led, Qt::Key_Up);
    EXPECT_EQ(controller->editor().working().led, "Normal");
    // "Normal" is what the reference holds, so the row counts as equal again.
    EXPECT_EQ(colourOf("LED"), kCyan);
}

TEST_F(GeneralSettingsPanelTest, DelayPastItsBoundsReportsAndKeepsTheLastValidValue)
{
    start({eightChannels()}); // delay 120
    QLineEdit *delay = field("Delay (ms)");
    delay->setFocus();
    delay->selectAll();
    // Pasted, so that "401" arrives in one piece. Typed, it would pass through 4 and 40, which are
    // valid and would be stored.
    QGuiApplication::clipboard()->setText("401");
    QTest::keyClick(delay, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(delay->text(), "401");
    // The refused number stays visible in the field while the working copy keeps 120.
    EXPECT_EQ(controller->editor().working().delayMs, 120);
    EXPECT_EQ(errorOf("Delay"), "must be 0 to 400");
    EXPECT_EQ(colourOf("Delay (ms)"), kRed);
    EXPECT_TRUE(invalidLineShown("Delay (ms)"));

    // Removing the last digit leaves 40, which is valid: it is stored, and error, colour and line
    // all recover in the same step.
    QTest::keyClick(delay, Qt::Key_Backspace);
    EXPECT_EQ(delay->text(), "40");
    EXPECT_EQ(controller->editor().working().delayMs, 40);
    EXPECT_TRUE(controller->editor().fieldErrors().empty());
    EXPECT_EQ(colourOf("Delay (ms)"), kGreen);
    EXPECT_FALSE(invalidLineShown("Delay (ms)"));

    // Typed digit by digit: 4 and 40 are stored on the way, 401 is refused.
    delay->selectAll();
    QTest::keyClicks(delay, "401");
    EXPECT_EQ(controller->editor().working().delayMs, 40);
    EXPECT_EQ(errorOf("Delay"), "must be 0 to 400");
    delay->selectAll();
    // The steps 1, 12 and 120 are all within 0 to 400, so no error remains, and 120 equals the
    // reference again.
    QTest::keyClicks(delay, "120");
    EXPECT_EQ(controller->editor().working().delayMs, 120);
    EXPECT_EQ(colourOf("Delay (ms)"), kCyan);
    EXPECT_TRUE(controller->editor().fieldErrors().empty());
}

TEST_F(GeneralSettingsPanelTest, EncryptionStoresSixHexDigitsAndReportsAnythingElse)
{
    start({eightChannels()}); // "a1b2c3"
    QLineEdit *key = field("Encryption (hex)");
    // A stored key is shown in the case it was stored in; only typed text is turned into capitals.
    EXPECT_EQ(key->text(), "a1b2c3");
    key->setFocus();
    key->selectAll();
    // Four digits are too few, so the text stays and is reported while the working copy keeps the
    // old key.
    QTest::keyClicks(key, "12ab");
    EXPECT_EQ(key->text(), "12AB");
    EXPECT_EQ(controller->editor().working().encryption, "a1b2c3");
    EXPECT_EQ(errorOf("Encryption"), "must be exactly 6 hex digits");
    EXPECT_EQ(colourOf("Encryption (hex)"), kRed);

    // The "z" is dropped, and "3" and "4" complete "12AB" to six digits, which are stored at once.
    QTest::keyClicks(key, "3z4");
    EXPECT_EQ(key->text(), "12AB34");
    EXPECT_EQ(controller->editor().working().encryption, "12AB34");
    EXPECT_TRUE(controller->editor().fieldErrors().empty());
    EXPECT_EQ(colourOf("Encryption (hex)"), kGreen);
}

TEST_F(GeneralSettingsPanelTest, TypedTextStaysUntilThePresetReplacesTheSettings)
{
    start({eightChannels()});
    QLineEdit *delay = field("Delay (ms)");
    QLineEdit *key = field("Encryption (hex)");
    delay->selectAll();
    // 999 exceeds the bound of 400 and "AB" is too short, so two errors are open and neither text
    // has reached the working copy.
    QTest::keyClicks(delay, "999");
    key->selectAll();
    QTest::keyClicks(key, "AB");
    ASSERT_EQ(controller->editor().fieldErrors().size(), 2u);

    // Other edits notify, but the fields keep what was typed.
    QTest::mouseClick(editor<SettingSwitch>("Gain Boost"), Qt::LeftButton);
    EXPECT_EQ(delay->text(), "999");
    EXPECT_EQ(key->text(), "AB");
    EXPECT_EQ(colourOf("Delay (ms)"), kRed);

    // Read after the click, so the increase by one below is owed to the preset alone.
    const int generation = controller->editor().generation();
    // Both values differ from the reference, so the fields must go from red to green and not to
    // cyan.
    applyOverReference([](WorkingSettings &w) {
        w.delayMs = 250;
        w.encryption = "C0FFEE";
    });
    EXPECT_EQ(controller->editor().generation(), generation + 1);
    EXPECT_EQ(delay->text(), "250");
    EXPECT_EQ(key->text(), "C0FFEE");
    EXPECT_TRUE(controller->editor().fieldErrors().empty());
    EXPECT_EQ(colourOf("Delay (ms)"), kGreen);
    EXPECT_EQ(colourOf("Encryption (hex)"), kGreen);
    EXPECT_FALSE(invalidLineShown("Delay (ms)"));
    EXPECT_FALSE(invalidLineShown("Encryption (hex)"));
}

// Screen readers and voice control change a switch through its "Toggle" action and a field
// through its editable text, without clicks or key presses; each must edit the working copy
// exactly as the mouse and the keyboard do, through the same filters and checks.
TEST_F(GeneralSettingsPanelTest, AssistiveTechnologyEditsAsTheMouseAndKeyboardDo)
{
    struct Case {
        const char *what;
        std::function<void()> act;
        std::function<void(const WorkingSettings &)> expect;
        // Looked up with errorOf(), which gives an empty text when there is no error.
        std::string error; // under the field's label, none when empty
    };
    // Returns a function that looks up the field when it runs. The panel is rebuilt for each case,
    // so a field pointer taken while the table is built would dangle.
    const auto setText = [this](const char *caption, const char *text) {
        return [this, caption, text] { setTextByAssistiveTechnology(field(caption), text); };
    };
    // The texts take the same way as typed ones: "2x5" is filtered to 25, "c0ffee" becomes
    // "C0FFEE", and 401 is refused and leaves 120. The whole text is set at once, so no shorter
    // valid number is stored on the way.
    const std::vector<Case> cases = {
        {"toggle Gain Boost",
         [this] { toggleByAssistiveTechnology(editor<SettingSwitch>("Gain Boost")); },
         [](const WorkingSettings &w) { EXPECT_TRUE(w.gainBoost); }, ""},
        {"toggle Boot Announce",
         [this] { toggleByAssistiveTechnology(editor<SettingSwitch>("Boot Announce")); },
         [](const WorkingSettings &w) { EXPECT_FALSE(w.bootAnnounce); }, ""},
        {"Delay 250", setText("Delay (ms)", "250"),
         [](const WorkingSettings &w) { EXPECT_EQ(w.delayMs, 250); }, ""},
        {"Delay through the filter", setText("Delay (ms)", "2x5"),
         [](const WorkingSettings &w) { EXPECT_EQ(w.delayMs, 25); }, ""},
        {"Delay past its bounds", setText("Delay (ms)", "401"),
         [](const WorkingSettings &w) { EXPECT_EQ(w.delayMs, 120); }, "must be 0 to 400"},
        {"Delay set as the value",
         [this] {
             // A second way in: this sets the text of the control's value instead of editing its
             // text.
             QAccessible::queryAccessibleInterface(field("Delay (ms)"))
                 ->setText(QAccessible::Value, "300");
         },
         [](const WorkingSettings &w) { EXPECT_EQ(w.delayMs, 300); }, ""},
        {"Encryption in capitals", setText("Encryption (hex)", "c0ffee"),
         [](const WorkingSettings &w) { EXPECT_EQ(w.encryption, "C0FFEE"); }, ""},
        {"Encryption too short", setText("Encryption (hex)", "12"),
         [](const WorkingSettings &w) { EXPECT_EQ(w.encryption, "a1b2c3"); },
         "must be exactly 6 hex digits"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The actions keep only the test object and the literals, so they stay usable when
        // controller and panel are replaced here.
        TearDown();
        SetUp();
        start({eightChannels()}); // Gain Boost off, Boot Announce on, delay 120, key a1b2c3
        c.act();
        c.expect(controller->editor().working());
        // The toggle cases fall to "Encryption" too, where they expect no error.
        const std::string label = QString(c.what).startsWith("Delay") ? "Delay" : "Encryption";
        EXPECT_EQ(errorOf(label), c.error);
    }
}

// What a refresh puts into the editors comes from the controller; it is no edit and goes
// nowhere, even when it is not valid.
TEST_F(GeneralSettingsPanelTest, ARefreshThatChangesTheEditorsEditsNothing)
{
    start({eightChannels()});
    // Created after start(), so the preset is the only change it can count. An editor writing its
    // new value back would add a second one.
    QSignalSpy changes(&controller->editor(), &SettingsEditor::changed);
    // 999 and "zz" could not be entered by hand, as the delay would be refused and the letters
    // dropped. A preset stores them unchecked, and the fields show them unfiltered and without an
    // error.
    applyOverReference([](WorkingSettings &w) {
        w.gainBoost = true;
        w.bootAnnounce = false;
        w.delayMs = 999;
        w.encryption = "zz";
    });
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(controller->editor().fieldErrors().empty());
    EXPECT_EQ(field("Delay (ms)")->text(), "999");
    EXPECT_EQ(field("Encryption (hex)")->text(), "zz");
    EXPECT_TRUE(editor<SettingSwitch>("Gain Boost")->isChecked());
    EXPECT_FALSE(editor<SettingSwitch>("Boot Announce")->isChecked());
}

TEST_F(GeneralSettingsPanelTest, DropDownsAreNamedByTheirCaptionsAndReadTheirShownEntry)
{
    start({eightChannels()});
    int dropdowns = 0;
    for (const QString &caption : allCaptions()) {
        if (auto *dropdown = qobject_cast<SettingDropdown *>(row(caption)->editor())) {
            ++dropdowns;
            SCOPED_TRACE(caption.toStdString());
            EXPECT_EQ(accessibleName(dropdown), caption);
            EXPECT_FALSE(dropdown->currentText().isEmpty());
            // All three readings must give the shown entry.
            EXPECT_EQ(dropdownReading(dropdown), QStringList(3, dropdown->currentText()));
        }
    }
    // Guards the loop: if no row were a drop-down, it would pass without checking anything.
    EXPECT_GT(dropdowns, 0);
}

TEST_F(GeneralSettingsPanelTest, WithoutRfModeTheRowsAfterItMoveUp)
{
    // The panel's callback points at the controller, so the panel goes first. The flag is changed
    // before the new controller is made, and the panel is built last.
    destroyWidgets();
    fake.flags.showRfMode = false;
    recreateController();
    makePanel();
    start({eightChannels()});
    QStringList expected = allCaptions();
    expected.removeAll("RF Mode");
    EXPECT_EQ(shownCaptions(), expected);

    panel->resize(1250, 600); // four columns: Compander takes RF Mode's place
    // Lets the resize and the new layout take effect before the cells are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->columnCount(), 4);
    EXPECT_EQ(cellOf(*panel, row("Compander")), std::make_pair(2, 1));
    EXPECT_EQ(cellOf(*panel, row("Bass Boost")), std::make_pair(3, 0));
}

TEST_F(GeneralSettingsPanelTest, ColumnsFollowTheWidthOneFor300PixelsUpToFour)
{
    // The pairs sit on both sides of each step: 599 still gives one column and 600 gives two.
    // Below 300 there is still one column, and 5000 gives four although sixteen would fit.
    const std::vector<std::pair<int, int>> cases = {{0, 1},    {299, 1}, {300, 1}, {599, 1},
                                                    {600, 2},  {899, 2}, {900, 3}, {1199, 3},
                                                    {1200, 4}, {5000, 4}};
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(GeneralSettingsPanel::columnsForWidth(width), columns) << width;

    start({eightChannels()});
    panel->resize(650, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->columnCount(), 2);
    EXPECT_EQ(cellOf(*panel, row("Voice Prompts")), std::make_pair(0, 0));
    EXPECT_EQ(cellOf(*panel, row("Boot Announce")), std::make_pair(0, 1));
    EXPECT_EQ(cellOf(*panel, row("Gain Boost")), std::make_pair(1, 0));
    EXPECT_EQ(shownCaptions(), allCaptions());
    // Equal columns.
    EXPECT_EQ(row("Voice Prompts")->width(), row("Boot Announce")->width());
}

TEST_F(GeneralSettingsPanelTest, OptionsAreAskedOnEveryRefreshAndAFailureKeepsTheLastLists)
{
    start({eightChannels()});
    // start() may already have asked, so only the increase is compared.
    const int calls = library.optionCalls;
    QTest::mouseClick(editor<SettingSwitch>("Gain Boost"), Qt::LeftButton);
    EXPECT_EQ(library.optionCalls, calls + 1);

    library.failOptions = true;
    // Two refreshes fail in a row, but the failure may be reported only once.
    testing::internal::CaptureStderr();
    QTest::mouseClick(editor<SettingSwitch>("Gain Boost"), Qt::LeftButton);
    QTest::mouseClick(editor<SettingSwitch>("Gain Boost"), Qt::LeftButton);
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(reported, "fetching the setting options failed"), 1u) << reported;
    // The last good list stays, so the drop-down neither empties nor marks its value as unknown.
    EXPECT_EQ(editor<SettingDropdown>("LED")->values(), QStringList({"Normal", "Dim"}));
    // Three clicks from off leave it on: edits go through even while the options cannot be
    // fetched.
    EXPECT_TRUE(controller->editor().working().gainBoost);

    library.failOptions = false;
    library.options.ledOptions = {"Normal", "Dim", "Off"};
    // A new list in the library is not announced to the panel; the click causes the refresh that
    // fetches it.
    QTest::mouseClick(editor<SettingSwitch>("Gain Boost"), Qt::LeftButton);
    EXPECT_EQ(editor<SettingDropdown>("LED")->values(), QStringList({"Normal", "Dim", "Off"}));
}

TEST_F(GeneralSettingsPanelTest, TabVisitsTheEditorsInRowOrder)
{
    start({eightChannels()});
    // Without an active window there is no focus widget to follow.
    activate();
    const QStringList captions = allCaptions();
    row(captions.first())->editor()->setFocus();
    for (const QString &caption : captions) {
        SCOPED_TRACE(caption.toStdString());
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // In a text row the focus is on the line edit inside the editor, so the row is checked as
        // its ancestor.
        EXPECT_TRUE(row(caption)->isAncestorOf(focus));
        // Tab is pressed after the check, so each round looks at where the previous one led; where
        // the last press goes is not checked.
        QTest::keyClick(focus, Qt::Key_Tab);
    }
}

TEST_F(GeneralSettingsPanelTest, ARefreshedPanelShowsWhatAFreshOneShows)
{
    // The panel goes through several states before the comparison, so anything left over from an
    // earlier one would show up as a difference.
    start({eightChannels(), unitInfo("U2", std::nullopt)});
    applyOverReference([](WorkingSettings &w) {
        w.led = "7";
        w.gainBoost = true;
        w.delayMs = 300;
    });
    // Starts from the reference again, so the extra entry for "7", the switch and the delay of the
    // first preset must all have gone.
    applyOverReference([](WorkingSettings &w) { w.audioEq = "BOOST_LOW"; });
    // The new list is reordered and lacks "Mute", so both panels have to cope with the same
    // changed choices.
    library.options.buttonOptions = {"Volume", "Channel"};
    controller->selectUnit("*");
    // Both panels get the same width, 950 for three columns, because line and column are part of
    // the comparison.
    panel->resize(950, 600);
    QCoreApplication::processEvents();

    // Uses the same controller, so only the history of the two panels differs. As a local it is
    // destroyed at the end of the test, before the fixture lets go of the controller.
    GeneralSettingsPanel fresh(controller->editor(), controller->roster(),
                               [c = controller.get()] { return c->settingOptions(); });
    fresh.resize(950, 600);
    fresh.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(viewOf(*panel), viewOf(fresh));
}

} // namespace
} // namespace ktl::test
