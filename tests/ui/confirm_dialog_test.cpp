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

} // namespace
} // namespace ktl::test
