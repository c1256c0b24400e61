/*
 * Opens the info dialog through showInfoDialog or directly and checks its text, its size and the
 * keys that close it. showInfoDialog returns once the dialog is closed, so a ModalAnswerer has to
 * exist before the call, and checks on the open dialog run inside its callback.
 */
#include "info_dialog.h"

#include "main_window_fixture.h"

#include <QPushButton>
#include <QScrollArea>

namespace ktl::test {
namespace {

TEST(InfoDialogTest, ShowsTheTitleAndEveryLineAsPlainTextAndOkCloses)
{
    QWidget context;
    context.show();
    ModalAnswerer answer([](QWidget *dialog) {
        const auto labels = dialog->findChildren<QLabel *>();
        for (const QLabel *label : labels)
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(dialog->findChild<QScrollArea *>());
        ModalAnswerer::press("OK")(dialog);
    });
    showInfoDialog(&context, "Write problem", {"Stage: saved and confirmed", "<b>Side</b>: busy"});
    ASSERT_EQ(answer.count(), 1);
    EXPECT_EQ(answer.seen()[0].title, "Write problem");
    EXPECT_EQ(answer.seen()[0].texts,
              QStringList({"Write problem", "Stage: saved and confirmed", "<b>Side</b>: busy"}));
}

TEST(InfoDialogTest, ManyLinesScrollInsteadOfGrowingPastTheScreen)
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QString("Unit %1: saved and confirmed").arg(i);
    // One row per line would need at least 300 line heights; the size hint must stay below 40.
    InfoDialog dialog(nullptr, "Write complete", lines);
    const int lineHeight = dialog.fontMetrics().height();
    EXPECT_LT(dialog.sizeHint().height(), lineHeight * 40);
}

// Inside the window as alone: Enter and Escape close it, a held Enter does not.
TEST(InfoDialogTest, EnterAndEscapeCloseItAHeldEnterDoesNot)
{
    QWidget window;
    window.resize(800, 600);
    // Passed as the context, the button leads the dialog into its window; a null context gives a
    // separate window.
    auto *opener = new QPushButton("Write KTL", &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (QWidget *context : {static_cast<QWidget *>(nullptr), static_cast<QWidget *>(opener)}) {
        SCOPED_TRACE(context ? "inside the window" : "alone");
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            ModalAnswerer answer(ModalAnswerer::key(key));
            showInfoDialog(context, "Not written", {"No KTL connected."});
            EXPECT_EQ(answer.count(), 1);
        }
        bool stayed = false;
        ModalAnswerer held([&](QWidget *dialog) {
            EXPECT_EQ(dialog->isWindow(), context == nullptr);
            pressRepeated(dialog->focusWidget(), Qt::Key_Return);
            // Recorded before OK is pressed, because afterwards the dialog is closed in either
            // case.
            stayed = dialog->isVisible();
            // The repeats leave the dialog open, so a real press has to end it before
            // showInfoDialog can return.
            ModalAnswerer::press("OK")(dialog);
        });
        showInfoDialog(context, "Not written", {"No KTL connected."});
        EXPECT_TRUE(stayed);
    }
}

} // namespace
} // namespace ktl::test
