/*
 * Drives the frequency dialog with key, mouse, paste and accept() calls and checks the field text,
 * the error line, the Enter button and the frequency that comes out. Frequencies are whole kHz in
 * the interface and MHz in the field, so 216025 appears as "216.025". The fixture owns one dialog
 * at a time: open() must run first, because field(), enter() and error() search the current
 * dialog. The test of ask() goes another way, acting from a timer while the modal call blocks.
 */
#include "frequency_dialog.h"

#include "field_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <memory>

namespace ktl {
namespace {

using namespace ktl::test;

// Both bounds are in kHz and inclusive: "216.0" and "220" are accepted, "215.995" is refused.
constexpr std::uint32_t kLower = 216000;
constexpr std::uint32_t kUpper = 220000;

class FrequencyDialogTest : public ::testing::Test {
protected:
    // The new dialog is built before the old one is destroyed by the assignment. A reference or
    // widget pointer taken from an earlier open() dangles afterwards.
    FrequencyDialog &open(std::uint32_t initial, std::uint32_t lower = kLower,
                          std::uint32_t upper = kUpper)
    {
        m_dialog = std::make_unique<FrequencyDialog>(nullptr, initial, lower, upper);
        showActive(m_dialog.get());
        return *m_dialog;
    }

    // Searched anew on each call, so the result belongs to the latest open().
    QLineEdit *field() const { return fieldOf(m_dialog.get()); }
    QPushButton *enter() const { return buttonOf(m_dialog.get(), "enter"); }
    QString error() const { return lineOf(m_dialog.get())->text(); }

    std::unique_ptr<FrequencyDialog> m_dialog;
};

TEST_F(FrequencyDialogTest, OpensWithTheInitialFrequencySelectedForReplacing)
{
    FrequencyDialog &dialog = open(216025);

    EXPECT_EQ(dialog.windowTitle(), "Enter Frequency");
    EXPECT_TRUE(hasLabel(&dialog, "Frequency (MHz)"));
    EXPECT_EQ(field()->accessibleName(), "Frequency (MHz)");
    EXPECT_EQ(field()->text(), "216.025");
    // The selection spans the whole text, which is what makes the first key replace it.
    EXPECT_EQ(field()->selectedText(), "216.025");
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(error(), "");
    EXPECT_EQ(buttonOf(&dialog, "cancel")->text(), "Cancel");
    EXPECT_EQ(enter()->text(), "Enter");
    EXPECT_TRUE(enter()->isDefault());
    EXPECT_TRUE(enter()->isEnabled());

    // Typed without selecting anything first: were the initial text not selected, "217.5" would be
    // added to it instead of taking its place.
    QTest::keyClicks(field(), "217.5");
    EXPECT_EQ(field()->text(), "217.5");
}

TEST_F(FrequencyDialogTest, ChecksEveryTextAndConfirmsOnlyValidOnesWithTheEnterKey)
{
    struct Case {
        const char *typed;
        const char *shown;
        const char *error;
        // Empty means the text is refused, so the Enter key must leave the dialog open.
        std::optional<std::uint32_t> result;
    };
    // Missing decimals count as zeros, so "216." gives 216000 and "216.02" gives 216020. "216.021"
    // lies inside the bounds but off the 5 kHz grid, while "215.995" is on the grid but below the
    // lower bound. A comma serves as the decimal point, but "216,.05" has two separators.
    // "217.12345" is cut to "217.123" first and then fails on its last digit.
    const Case cases[] = {
        {"216.02", "216.02", "", 216020},
        {"216.0", "216.0", "", 216000},
        {"216.", "216.", "", 216000},
        {"220", "220", "", 220000},
        {"216.021", "216.021", "The last digit must be 0 or 5", std::nullopt},
        {"215.995", "215.995", "Must be between 216.000 and 220.000", std::nullopt},
        {"1000", "1000", "Must be between 216.000 and 220.000", std::nullopt},
        {"1000.5", "1000.5", "Must be between 216.000 and 220.000", std::nullopt},
        {"", "", "Enter MHz, e.g. 216.025", std::nullopt},
        {"216,05", "216,05", "", 216050},
        {"216,.05", "216,.05", "Enter MHz, e.g. 216.025", std::nullopt},
        // Only digits, "." and "," get in, and at most seven characters.
        {"2a1 6.0-5", "216.05", "", 216050},
        {"217.12345", "217.123", "The last digit must be 0 or 5", std::nullopt},
        // A number in kHz by mistake is no frequency in MHz.
        {"1234567890", "1234567", "Looks like kHz: write 1234.567", std::nullopt},
        {"216050", "216050", "Looks like kHz: write 216.050", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh dialog for each case, as a valid one has closed the dialog before it.
        open(216025);
        retype(field(), QString::fromLatin1(c.typed));
        EXPECT_EQ(field()->text(), c.shown);
        EXPECT_EQ(error(), c.error);
        EXPECT_EQ(enter()->isEnabled(), c.result.has_value());

        // The key goes to the field and not to the button, so a disabled button alone does not
        // explain a refusal.
        QTest::keyClick(field(), Qt::Key_Return);
        EXPECT_EQ(m_dialog->isVisible(), !c.result.has_value());
        EXPECT_EQ(m_dialog->frequency(), c.result);
    }
}

TEST_F(FrequencyDialogTest, TheErrorLineIsRed)
{
    open(216025);
    // This text is refused for its last digit, so the error line has something to show.
    retype(field(), "216.021");
    EXPECT_EQ(windowTextColourOf(lineOf(m_dialog.get())), kRed);
}

TEST_F(FrequencyDialogTest, EnterButtonConfirmsAndCancelOrEscapeGiveNothing)
{
    open(216025);
    retype(field(), "218.5");
    QTest::mouseClick(enter(), Qt::LeftButton);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->frequency(), 218500u);

    // The same valid text again, so only the way of closing can account for the empty result.
    open(216025);
    retype(field(), "218.5");
    QTest::mouseClick(buttonOf(m_dialog.get(), "cancel"), Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->frequency(), std::nullopt);

    open(216025);
    retype(field(), "218.5");
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->frequency(), std::nullopt);

    open(216025);
    // The untouched text is valid here, and closing the window must still count as giving nothing.
    m_dialog->close();
    EXPECT_EQ(m_dialog->frequency(), std::nullopt);
}

TEST_F(FrequencyDialogTest, AnInvalidTextCannotBeConfirmedAnyWay)
{
    open(216025);
    retype(field(), "216.021");
    // Calling accept() directly goes round the disabled button, so the check has to hold there as
    // well.
    m_dialog->accept();
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->frequency(), std::nullopt);
}

TEST_F(FrequencyDialogTest, ArrowKeysStepOnTheFiveKilohertzGridWithinTheBounds)
{
    struct Case {
        std::uint32_t initial;
        const char *typed; // nullptr: keep the initial text
        Qt::Key key;
        const char *stepped;
    };
    // A step goes to the next multiple of 5 kHz, not 5 kHz further: from 216.027, Up gives 216.030
    // and Down 216.020. At a bound the value stays but the text is rewritten with three decimals,
    // "220" becoming "220.000". An empty text is not the same as nullptr: it clears the field, so
    // 217000 steps to "217.005".
    const Case cases[] = {
        {216025, nullptr, Qt::Key_Up, "216.030"},
        {216025, nullptr, Qt::Key_Down, "216.020"},
        {216025, "216.027", Qt::Key_Up, "216.030"},
        {216025, "216.027", Qt::Key_Down, "216.020"},
        {216025, "220", Qt::Key_Up, "220.000"},
        {216025, "216", Qt::Key_Down, "216.000"},
        // Outside the bounds the step lands on the nearer bound.
        {216025, "100", Qt::Key_Up, "216.000"},
        {216025, "999", Qt::Key_Down, "220.000"},
        {216025, "1000", Qt::Key_Down, "220.000"},
        // A text without a value steps from the initial frequency.
        {216025, ".5", Qt::Key_Down, "216.020"},
        {217000, "", Qt::Key_Up, "217.005"},
        {216027, "216025", Qt::Key_Up, "216.030"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "initial");
        open(c.initial);
        if (c.typed)
            retype(field(), QString::fromLatin1(c.typed));
        QTest::keyClick(field(), c.key);
        EXPECT_EQ(field()->text(), c.stepped);
        // Whatever was typed before, the stepped text is valid here, so an earlier error must be
        // gone.
        EXPECT_EQ(error(), "");
        EXPECT_TRUE(enter()->isEnabled());
        EXPECT_TRUE(m_dialog->isVisible());
    }
}

TEST_F(FrequencyDialogTest, SteppingNeverWrapsAroundTheEndsOfTheNumberRange)
{
    // The values are unsigned: 0 - 5 would wrap to 4294967291 and then be limited to the upper
    // bound instead of staying at 0.
    open(0, 0, 999999);
    QTest::keyClick(field(), Qt::Key_Down);
    EXPECT_EQ(field()->text(), "0.000");

    // The upper bound is itself off the grid. Up stays on it, and its text is still refused for
    // the last digit.
    open(999999, 0, 999999);
    QTest::keyClick(field(), Qt::Key_Up);
    EXPECT_EQ(field()->text(), "999.999");
    EXPECT_EQ(error(), "The last digit must be 0 or 5");
}

TEST_F(FrequencyDialogTest, RepeatedStepsFollowEachOtherAndReEnableEnter)
{
    open(216025);
    retype(field(), "216.021");
    ASSERT_FALSE(enter()->isEnabled());
    // The first step goes from 216.021 to 216.025, the second from there to 216.030.
    QTest::keyClick(field(), Qt::Key_Up);
    QTest::keyClick(field(), Qt::Key_Up);
    EXPECT_EQ(field()->text(), "216.030");
    EXPECT_TRUE(enter()->isEnabled());
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(m_dialog->frequency(), 216030u);
}

TEST_F(FrequencyDialogTest, DroppedCharactersLeaveTheCaretAfterWhatWasTyped)
{
    open(216025);
    // Placing the caret also drops the initial selection, which the next key would otherwise act
    // on.
    field()->setCursorPosition(3);
    QTest::keyClicks(field(), "x");
    EXPECT_EQ(field()->text(), "216.025");
    EXPECT_EQ(field()->cursorPosition(), 3);

    retype(field(), "21");
    field()->setCursorPosition(1);
    // Pasted between "2" and "1", the text is filtered to "75.", giving "275.1". The caret moves
    // by the three characters kept, from 1 to 4, and not by the five pasted.
    paste(field(), "x7 5.");
    EXPECT_EQ(field()->text(), "275.1");
    EXPECT_EQ(field()->cursorPosition(), 4);
    QTest::keyClicks(field(), "9");
    EXPECT_EQ(field()->text(), "275.91");
}

TEST_F(FrequencyDialogTest, AskReturnsTheEnteredFrequencyOrNothing)
{
    // ask() blocks in its own event loop, so the timer is set beforehand and fires once the dialog
    // is the active modal widget.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<FrequencyDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(fieldOf(dialog), "219.9");
        QTest::keyClick(fieldOf(dialog), Qt::Key_Return);
    });
    EXPECT_EQ(FrequencyDialog::ask(nullptr, 216025, kLower, kUpper), 219900u);

    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<FrequencyDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(fieldOf(dialog), Qt::Key_Escape);
    });
    EXPECT_EQ(FrequencyDialog::ask(nullptr, 216025, kLower, kUpper), std::nullopt);
}

// Held down since the cell that opened the dialog, Enter must not confirm at once.
TEST_F(FrequencyDialogTest, AHeldEnterKeyNeitherConfirmsNorCancels)
{
    // The key goes to the focused widget, and a focused button could react to it by itself, so
    // each of the three is tried.
    for (const char *focus : {"field", "cancel", "enter"}) {
        SCOPED_TRACE(focus);
        open(216025);
        QWidget *target = m_dialog->findChild<QWidget *>(focus);
        ASSERT_NE(target, nullptr);
        target->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            // The last argument marks the press as auto-repeat, which is how a held key arrives.
            QKeyEvent held(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(target, &held);
        }
        EXPECT_TRUE(m_dialog->isVisible());
        // A dialog that has not finished also reports Rejected, so only the visibility above rules
        // out a cancel.
        EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    }
    // A fresh press on the last dialog does confirm: the repeat is ignored, not the key.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
}

TEST_F(FrequencyDialogTest, TabMovesFromTheFieldToCancelThenEnter)
{
    open(216025);
    QTest::keyClick(field(), Qt::Key_Tab);
    EXPECT_TRUE(buttonOf(m_dialog.get(), "cancel")->hasFocus());
    // Sent to whichever widget has the focus now, so the order is followed as a user would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(enter()->hasFocus());
}

} // namespace
} // namespace ktl
