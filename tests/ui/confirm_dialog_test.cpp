#include "confirm_dialog.h"

#include "focus_ring_style.h"
#include "main_window_fixture.h"
#include "theme.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace ktl::test {
namespace {

// A window with the page's kind of controls and a button that opens the dialogs, active and
// focused on that button.
struct HostWindow {
    HostWindow()
    {
        window.resize(900, 700);
        auto *layout = new QVBoxLayout(&window);
        opener = new QPushButton("Read KTL");
        layout->addWidget(opener);
        layout->addWidget(new QLabel("GAIN BOOST"));
        layout->addStretch(1);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        opener->setFocus();
    }

    QWidget window;
    QPushButton *opener;
};

// Whether the button is drawn with the theme's focus ring: the highlight colour at its edge with
// a dark band inside.
bool showsFocusRing(QWidget *button)
{
    const QImage image = button->grab().toImage();
    const int ring = FocusRingStyle::ringWidth(button->fontMetrics());
    const int y = image.height() / 2;
    return image.pixelColor(ring / 2, y) == button->palette().color(QPalette::Highlight) &&
           image.pixelColor(ring, y) == button->palette().color(QPalette::Window);
}

// The same answers inside a window as in a window of its own; inside, a click on the dimmed
// backdrop cancels too.
TEST(ConfirmDialogTest, OnlyContinueConfirms)
{
    struct Case {
        const char *what;
        std::function<void(QWidget *)> answer;
        bool expected;
        bool insideOnly = false;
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
        {"a click on the backdrop",
         [](QWidget *dialog) { QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3)); },
         false, true},
    };
    for (const bool inside : {false, true}) {
        for (const Case &c : cases) {
            if (c.insideOnly && !inside)
                continue;
            SCOPED_TRACE(std::string(c.what) + (inside ? ", inside the window" : ", alone"));
            HostWindow host;
            ModalAnswerer answer(c.answer);
            EXPECT_EQ(showConfirmDialog(inside ? host.opener : nullptr, "Read KTL", "Discard?"),
                      c.expected);
            EXPECT_EQ(answer.count(), 1);
        }
    }
}

// Under a plain X server a dialog window of its own cut the page's widgets at its edge; inside
// the window, over a dimmed backdrop, nothing is cut, and the focus goes back where it was.
TEST(ConfirmDialogTest, IsDrawnInsideTheWindowOverADimmedBackdrop)
{
    HostWindow host;
    const QColor background = host.window.grab().toImage().pixelColor(3, 3);
    bool seen = false;
    ModalAnswerer answer([&](QWidget *dialog) {
        seen = true;
        EXPECT_FALSE(dialog->isWindow());
        EXPECT_EQ(dialog->window(), &host.window);
        EXPECT_EQ(dialog->geometry(), host.window.rect());
        const auto *card = dialog->findChild<QWidget *>("card");
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(dialog->rect().contains(card->geometry()));
        for (const QWidget *part : card->findChildren<QWidget *>()) {
            const QRect inCard(part->mapTo(card, QPoint(0, 0)), part->size());
            EXPECT_TRUE(card->rect().contains(inCard)) << part->metaObject()->className();
        }
        const QColor dimmed = host.window.grab().toImage().pixelColor(3, 3);
        EXPECT_LT(dimmed.lightness(), background.lightness());
        EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
        ModalAnswerer::press("Cancel")(dialog);
    });
    EXPECT_FALSE(showConfirmDialog(host.opener, "Read KTL", "Discard?"));
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::focusWidget(), host.opener);
    EXPECT_EQ(host.window.findChild<ConfirmDialog *>(), nullptr);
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
        HostWindow host;
        QString focused;
        QColor continueColour;
        bool continueBold = false;
        bool ringOnFocused = false;
        bool ringOnOther = true;
        ModalAnswerer answer([&](QWidget *dialog) {
            auto *proceed = qobject_cast<QPushButton *>(buttonWithText(dialog, "Continue"));
            auto *cancel = qobject_cast<QPushButton *>(buttonWithText(dialog, "Cancel"));
            ASSERT_TRUE(proceed && cancel);
            continueColour = proceed->palette().color(QPalette::Button);
            continueBold = proceed->font().bold();
            auto *focus = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            focused = focus ? focus->text() : QString();
            // The focused one is plainly marked, whether or not it is the accent button.
            ringOnFocused = showsFocusRing(focus);
            ringOnOther = showsFocusRing(focus == cancel ? proceed : cancel);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(showConfirmDialog(host.opener, "Delete preset", "Delete \"A\"?", c.focus),
                  c.enterConfirms);
        EXPECT_EQ(focused, c.focused);
        EXPECT_EQ(continueColour, QColor::fromRgb(kAccentColour));
        EXPECT_TRUE(continueBold);
        EXPECT_TRUE(ringOnFocused);
        EXPECT_FALSE(ringOnOther);
    }
}

} // namespace
} // namespace ktl::test
