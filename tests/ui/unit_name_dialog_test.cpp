/*
 * Drives the dialog that asks for a unit's name with key, paste and mouse events, and reads back
 * its text, its message line, its Enter button and the name it gives. Most tests first put a
 * dialog into m_dialog, through open() or directly, because field(), line() and enter() look
 * inside whatever it holds. The tests of the static ask() can't do so, since the call returns only
 * once the dialog is answered. They queue a zero timer beforehand, which finds and answers the
 * dialog from within that call.
 */
#include "unit_name_dialog.h"

#include "field_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace ktl {
namespace {

using namespace ktl::test;

// The message line shows this text in grey while the name can be entered, and kError in red when
// the name breaks the rules. A refusal by the owner's check shows its own text instead.
const QString kHint = QStringLiteral("Up to 15 letters, digits, - or _");
const QString kError = QStringLiteral("Enter 1 to 15 letters, digits, - or _");

class UnitNameDialogTest : public ::testing::Test {
protected:
    // Destroys the dialog of an earlier call, so a reference or widget pointer kept from before
    // must not be used after it. One test may therefore open several dialogs in turn.
    UnitNameDialog &open(const QString &initial)
    {
        m_dialog = std::make_unique<UnitNameDialog>(nullptr, initial);
        showActive(m_dialog.get());
        return *m_dialog;
    }

    // These three search the current dialog at each call, so they stay right after open() has
    // replaced it.
    QLineEdit *field() const { return fieldOf(m_dialog.get()); }
    QLabel *line() const { return lineOf(m_dialog.get()); }
    QPushButton *enter() const { return buttonOf(m_dialog.get(), "enter"); }

    std::unique_ptr<UnitNameDialog> m_dialog;
};

TEST_F(UnitNameDialogTest, OpensWithTheCaretAfterTheNameAndNothingSelected)
{
    UnitNameDialog &dialog = open("Stage-L");

    EXPECT_EQ(dialog.windowTitle(), "Name");
    EXPECT_TRUE(hasLabel(&dialog, "Unit Name"));
    EXPECT_EQ(field()->accessibleName(), "Unit Name");
    EXPECT_EQ(field()->text(), "Stage-L");
    EXPECT_FALSE(field()->hasSelectedText());
    // "Stage-L" has 7 characters, so 7 is the position after the last one.
    EXPECT_EQ(field()->cursorPosition(), 7);
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(line()->text(), kHint);
    EXPECT_EQ(windowTextColourOf(line()), kGrey);
    EXPECT_EQ(buttonOf(&dialog, "cancel")->text(), "Cancel");
    EXPECT_EQ(enter()->text(), "Enter");
    EXPECT_TRUE(enter()->isDefault());
    EXPECT_TRUE(enter()->isEnabled());

    // Had the name been selected, this key would have replaced it and left only "R".
    QTest::keyClicks(field(), "R");
    EXPECT_EQ(field()->text(), "Stage-LR");
}

TEST_F(UnitNameDialogTest, FiltersWhatIsTypedAndChecksWhatIsLeft)
{
    struct Case {
        const char *typed;
        const char *shown;
        bool valid;
    };
    // A space becomes an underscore, any other character outside the rules vanishes without a gap,
    // and the result is cut to 15. In the sixth row 17 typed characters give eight letters and
    // seven underscores, and the "i" with the underscore before it is lost. "!?." leaves nothing,
    // so it counts as empty.
    const Case cases[] = {
        {"a b", "a_b", true},
        {"Stage Left!", "Stage_Left", true},
        {"x.y@z/1", "xyz1", true},
        {"-_-", "-_-", true},
        {"abcdefghijklmnopq", "abcdefghijklmno", true},
        {"a b c d e f g h i", "a_b_c_d_e_f_g_h", true},
        {"!?.", "", false},
        {"", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each row needs a new dialog, because Return closes the one whose name was valid.
        open("KTL");
        retype(field(), QString::fromUtf8(c.typed));
        EXPECT_EQ(field()->text(), c.shown);
        EXPECT_EQ(enter()->isEnabled(), c.valid);
        EXPECT_EQ(line()->text(), c.valid ? kHint : kError);
        EXPECT_EQ(windowTextColourOf(line()), c.valid ? kGrey : kRed);

        // Return must obey the same check as the button: with an invalid name the dialog stays
        // open and name() stays empty.
        QTest::keyClick(field(), Qt::Key_Return);
        EXPECT_EQ(m_dialog->isVisible(), !c.valid);
        EXPECT_EQ(m_dialog->name(), c.valid ? std::optional<QString>(c.shown) : std::nullopt);
    }
}

// The owner's check: a name that another unit's number or serial number already is.
TEST_F(UnitNameDialogTest, ANameTheOwnersCheckRefusesShowsWhyAndCannotBeEntered)
{
    const std::string why = "\"1\" is the number of unit 1 (Stage Left)";
    // The check returns the reason for a refusal, or nullopt to accept the name.
    m_dialog = std::make_unique<UnitNameDialog>(
        nullptr, "Stage", [&](const std::string &name) -> std::optional<std::string> {
            return name == "1" ? std::optional(why) : std::nullopt;
        });
    showActive(m_dialog.get());
    retype(field(), "1");
    EXPECT_EQ(line()->text(), QString::fromStdString(why));
    EXPECT_EQ(windowTextColourOf(line()), kRed);
    // The reason is also the field's accessible description, so that a screen reader can give it.
    EXPECT_EQ(field()->accessibleDescription(), QString::fromStdString(why));
    EXPECT_FALSE(enter()->isEnabled());
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(m_dialog->isVisible());

    // The check sees the whole text again after a change: "1" has become "12", which it accepts,
    // so the hint returns.
    QTest::keyClicks(field(), "2");
    EXPECT_EQ(line()->text(), kHint);
    EXPECT_TRUE(enter()->isEnabled());
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(m_dialog->name(), "12");
}

TEST_F(UnitNameDialogTest, LettersOutsideAsciiAreDropped)
{
    open("");
    QTest::keyClicks(field(), "B");
    // A key of a German layout; QTest only types ASCII.
    QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Udiaeresis, Qt::NoModifier, QStringLiteral("ü"));
    QApplication::sendEvent(field(), &umlaut);
    QTest::keyClicks(field(), "hne 2");
    // The ü is dropped although it is a letter, while the space typed later still becomes an
    // underscore.
    EXPECT_EQ(field()->text(), "Bhne_2");
}

TEST_F(UnitNameDialogTest, AnInitialNameOutsideTheRulesIsShownAsItIsUntilCorrected)
{
    // At 13 characters the length is allowed; the spaces and the "#" are what break the rules.
    open("Stage Left #1");
    EXPECT_EQ(field()->text(), "Stage Left #1");
    EXPECT_EQ(line()->text(), kError);
    EXPECT_FALSE(enter()->isEnabled());
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(m_dialog->isVisible());

    // The first change runs the whole text through the filter.
    QTest::keyClick(field(), Qt::Key_Backspace);
    // Backspace took the "1" and left "Stage Left #". Both spaces then became underscores and the
    // "#" was dropped.
    EXPECT_EQ(field()->text(), "Stage_Left_");
    EXPECT_TRUE(enter()->isEnabled());
    EXPECT_EQ(line()->text(), kHint);
}

TEST_F(UnitNameDialogTest, AnInitialNameTooLongIsShownWholeAndRefused)
{
    // These 20 letters are not cut to 15 on opening, so the user sees the full name and why it
    // can't be entered.
    open("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(field()->text(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_FALSE(enter()->isEnabled());
}

TEST_F(UnitNameDialogTest, TheCaretStaysAfterWhatWasTyped)
{
    open("abcd");
    // The caret stands between "b" and "c". An edit in the middle shows whether filtering keeps
    // the caret's place, which QLineEdit::setText() alone would move to the end.
    field()->setCursorPosition(2);
    QTest::keyClicks(field(), " ");
    EXPECT_EQ(field()->text(), "ab_cd");
    EXPECT_EQ(field()->cursorPosition(), 3);

    // A dropped character must not move the caret, neither one step on nor to the end.
    QTest::keyClicks(field(), "!");
    EXPECT_EQ(field()->text(), "ab_cd");
    EXPECT_EQ(field()->cursorPosition(), 3);

    // Five pasted characters shrink to the four of "x_yz", so the caret goes from 3 to 7, counted
    // in what was kept and not in what was pasted.
    paste(field(), "x y!z");
    EXPECT_EQ(field()->text(), "ab_x_yzcd");
    EXPECT_EQ(field()->cursorPosition(), 7);

    QTest::keyClicks(field(), "Q");
    EXPECT_EQ(field()->text(), "ab_x_yzQcd");
}

TEST_F(UnitNameDialogTest, TypingIntoAFullNameCutsItsEnd)
{
    // The name already has 15 letters. The new "x" is taken at the caret and the last letter, "O",
    // falls off; a plain maximum length on the field would refuse the key instead.
    open("ABCDEFGHIJKLMNO");
    field()->setCursorPosition(3);
    QTest::keyClicks(field(), "x");
    EXPECT_EQ(field()->text(), "ABCxDEFGHIJKLMN");
    EXPECT_EQ(field()->cursorPosition(), 4);
}

TEST_F(UnitNameDialogTest, CancelEscapeAndClosingGiveNoName)
{
    open("KTL");
    // Changes the text first, so that there is an edit for Cancel to discard.
    QTest::keyClicks(field(), "2");
    QTest::mouseClick(buttonOf(m_dialog.get(), "cancel"), Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->name(), std::nullopt);

    open("KTL");
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_EQ(m_dialog->name(), std::nullopt);

    open("KTL");
    m_dialog->close();
    EXPECT_EQ(m_dialog->name(), std::nullopt);

    // The counterpart: a click on Enter gives the name even though nothing was changed.
    open("KTL");
    QTest::mouseClick(enter(), Qt::LeftButton);
    EXPECT_EQ(m_dialog->name(), "KTL");
}

TEST_F(UnitNameDialogTest, AskReturnsTheEnteredNameOrNothing)
{
    // Must be queued before ask(), which blocks; the timer fires once the dialog's event loop
    // runs.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<UnitNameDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Typed straight after opening, so "Stage_2" also depends on the caret being at the end of
        // "Stage".
        QTest::keyClicks(fieldOf(dialog), " 2");
        QTest::keyClick(fieldOf(dialog), Qt::Key_Return);
    });
    EXPECT_EQ(UnitNameDialog::ask(nullptr, "Stage"), "Stage_2");

    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<UnitNameDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(fieldOf(dialog), Qt::Key_Escape);
    });
    EXPECT_EQ(UnitNameDialog::ask(nullptr, "Stage"), std::nullopt);
}

// Asked from a control of a window, the dialog is drawn inside that window, takes the focus
// and gives it back when it closes.
TEST_F(UnitNameDialogTest, AskedFromAWindowItIsDrawnInsideIt)
{
    QWidget window;
    window.resize(800, 600);
    auto *opener = new QPushButton("Stage", &window);
    showActive(&window);
    opener->setFocus();
    // ASSERT_NE leaves only the lambda, not the test, so this flag shows that the steps inside ran
    // to their end.
    bool checked = false;
    QTimer::singleShot(0, [&] {
        // The dialog is a child widget here and not a window of its own, so it is looked up among
        // the window's children.
        auto *dialog = window.findChild<UnitNameDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isWindow());
        EXPECT_TRUE(dialog->isVisible());
        // It covers the whole 800 x 600 area of the window.
        EXPECT_EQ(dialog->geometry(), window.rect());
        EXPECT_EQ(QApplication::focusWidget(), fieldOf(dialog));
        EXPECT_FALSE(fieldOf(dialog)->hasSelectedText());
        // A held Enter does not answer it; a fresh one does.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        // The last argument of the event marks it as an auto-repeat, as from a key still held
        // since the dialog was opened.
        QApplication::sendEvent(fieldOf(dialog), &held);
        EXPECT_TRUE(dialog->isVisible());
        QTest::keyClicks(fieldOf(dialog), "-2");
        QTest::keyClick(fieldOf(dialog), Qt::Key_Return);
        checked = true;
    });
    EXPECT_EQ(UnitNameDialog::ask(opener, "Stage"), "Stage-2");
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::focusWidget(), opener);
}

TEST_F(UnitNameDialogTest, AskOpensWithTheCaretAtTheEnd)
{
    // exec() shows the dialog its own way; the name must still not be selected.
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<UnitNameDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(fieldOf(dialog)->hasSelectedText());
        EXPECT_EQ(fieldOf(dialog)->cursorPosition(), 5);
        checked = true;
        // Ends the dialog so that ask() can return; its result doesn't matter here.
        dialog->reject();
    });
    UnitNameDialog::ask(nullptr, "Stage");
    EXPECT_TRUE(checked);
}

} // namespace
} // namespace ktl
