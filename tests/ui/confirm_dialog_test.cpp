#include "confirm_dialog.h"

#include "main_window_fixture.h"
#include "theme.h"

#include <QPushButton>

namespace ktl::test {
namespace {

TEST(ConfirmDialogTest, OnlyContinueConfirms)
{
    struct Case {
        const char *what;
        std::function<void(QWidget *)> answer;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"Continue", ModalAnswerer::press("Continue"), true},
        {"Cancel", ModalAnswerer::press("Cancel"), false},
        {"Enter takes the default", ModalAnswerer::key(Qt::Key_Return), true},
        {"Escape", ModalAnswerer::key(Qt::Key_Escape), false},
        {"closed", [](QWidget *dialog) { dialog->close(); }, false},
        {"an Enter held since before it opened does nothing",
         [](QWidget *dialog) {
             pressRepeated(dialog->focusWidget(), Qt::Key_Return);
             if (dialog->isVisible())
                 QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ModalAnswerer answer(c.answer);
        EXPECT_EQ(showConfirmDialog(nullptr, "Read KTL", "Discard?"), c.expected);
        EXPECT_EQ(answer.count(), 1);
    }
}

TEST(ConfirmDialogTest, ShowsTitleAndPlainMessageWithContinueEmphasised)
{
    ConfirmDialog dialog(nullptr, "Some channels will not be written",
                         "<b>Stage</b> has 6 channels\n\nWrite the rest?");
    const DialogSeen seen = dialogSeen(&dialog);
    EXPECT_EQ(seen.title, "Some channels will not be written");
    EXPECT_TRUE(seen.texts.contains("<b>Stage</b> has 6 channels\n\nWrite the rest?"));
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    auto *cancel = qobject_cast<QPushButton *>(buttonWithText(&dialog, "Cancel"));
    auto *proceed = qobject_cast<QPushButton *>(buttonWithText(&dialog, "Continue"));
    ASSERT_TRUE(cancel && proceed);
    EXPECT_TRUE(proceed->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_EQ(proceed->palette().color(QPalette::Button), QColor::fromRgb(kAccentColour));
    dialog.show();
    EXPECT_LT(cancel->x(), proceed->x());
}

// Where continuing destroys work, a reflexive Enter must not: the focus starts on "Cancel", and
// "Continue" still looks like the way on.
TEST(ConfirmDialogTest, ADestructiveConfirmationStartsOnCancel)
{
    struct Case {
        const char *what;
        ConfirmFocus focus;
        QString focused;
        bool enterConfirms;
    };
    for (const Case &c : {Case{"ordinary", ConfirmFocus::Continue, "Continue", true},
                          Case{"destructive", ConfirmFocus::Cancel, "Cancel", false}}) {
        SCOPED_TRACE(c.what);
        QString focused;
        QColor continueColour;
        bool continueBold = false;
        ModalAnswerer answer([&](QWidget *dialog) {
            auto *proceed = qobject_cast<QPushButton *>(buttonWithText(dialog, "Continue"));
            ASSERT_NE(proceed, nullptr);
            continueColour = proceed->palette().color(QPalette::Button);
            continueBold = proceed->font().bold();
            auto *focus = qobject_cast<QAbstractButton *>(dialog->focusWidget());
            focused = focus ? focus->text() : QString();
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(showConfirmDialog(nullptr, "Delete preset", "Delete \"A\"?", c.focus),
                  c.enterConfirms);
        EXPECT_EQ(focused, c.focused);
        EXPECT_EQ(continueColour, QColor::fromRgb(kAccentColour));
        EXPECT_TRUE(continueBold);
    }
}

} // namespace
} // namespace ktl::test
