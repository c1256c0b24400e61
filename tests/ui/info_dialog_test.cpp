#include "info_dialog.h"

#include "main_window_fixture.h"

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
    InfoDialog dialog(nullptr, "Write complete", lines);
    const int lineHeight = dialog.fontMetrics().height();
    EXPECT_LT(dialog.sizeHint().height(), lineHeight * 40);
}

TEST(InfoDialogTest, EnterAndEscapeCloseIt)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        ModalAnswerer answer(ModalAnswerer::key(key));
        showInfoDialog(nullptr, "Not written", {"No KTL connected."});
        EXPECT_EQ(answer.count(), 1);
    }
}

} // namespace
} // namespace ktl::test
