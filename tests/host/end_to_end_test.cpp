// The whole tool: the engine layer runs the real module, the stand-in device library simulates
// its two units, and the user writes to all of them through the main page.
#include "module_fixture.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <gmock/gmock.h>

#include <map>

using namespace ktl::test;
using ::testing::Contains;

namespace {

QAbstractButton *buttonNamed(const QWidget *within, const QString &name)
{
    for (QAbstractButton *button : within->findChildren<QAbstractButton *>())
        if (button->accessibleName() == name || button->text() == name)
            return button;
    return nullptr;
}

// Answers the modal dialogs as they open, as the user would, and keeps what each one said.
class DialogDriver {
public:
    explicit DialogDriver(std::map<QString, QString> answers) : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(20);
    }

    struct Seen {
        QString title;
        QStringList texts;
    };
    const std::vector<Seen> &seen() const { return m_seen; }

private:
    // A dialog window, or else the last dialog drawn inside a window, as the program shows its
    // questions over the page.
    static QWidget *openDialog()
    {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
            return modal;
        QWidget *top = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                for (QDialog *inner : window->findChildren<QDialog *>())
                    if (!inner->isWindow() && inner->isVisible())
                        top = inner;
        return top;
    }

    void answer()
    {
        QWidget *dialog = openDialog();
        if (!dialog)
            return;
        Seen seen{dialog->windowTitle(), {}};
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            seen.texts << label->text();
        const auto answer = m_answers.find(seen.title);
        QAbstractButton *button =
            answer == m_answers.end() ? nullptr : buttonNamed(dialog, answer->second);
        m_seen.push_back(std::move(seen));
        if (button)
            button->click();
        else
            dialog->close(); // unexpected: closing counts as "Cancel"
    }

    std::map<QString, QString> m_answers;
    std::vector<Seen> m_seen;
    QTimer m_timer;
};

class EndToEnd : public ModuleFixture {};

TEST_F(EndToEnd, WritingToAllSimulatedUnitsEndsWithWriteComplete)
{
    qputenv("KTL_SIMULATE", "1");
    control(); // fast simulation steps before the library starts
    ASSERT_TRUE(start("data/app.so"));
    FrameLog log;
    ASSERT_TRUE(waitForFrame(log));
    ASSERT_EQ(className(page()), "ktl::MainPage");
    // Shown on its first frame, as the host does.
    uihost_view_show(uihost_view_controller_get_view(m_controller));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));

    // Both simulated units connected and read: the selector shows them by name.
    QComboBox *selector = unitSelector();
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return selector->count() == 3 && selector->itemText(0).contains("Stage") &&
                   selector->itemText(1).contains("Stage");
        },
        kWaitMs));

    // All units, chosen with the keyboard.
    selector->setFocus();
    for (int i = 0; i < selector->count() && selector->currentData().toString() != "*"; ++i)
        QTest::keyClick(selector, Qt::Key_Down);
    ASSERT_EQ(selector->currentData().toString(), "*");

    QAbstractButton *write = buttonNamed(page(), "Write KTL");
    ASSERT_NE(write, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return write->isEnabled(); }, kWaitMs));

    DialogDriver dialogs({{"Review write", "Write"},
                          {"Some channels will not be written", "Continue"},
                          {"Write complete", "OK"},
                          {"Write problem", "OK"}});
    QTimer::singleShot(0, write, &QAbstractButton::click);
    auto resultShown = [&] {
        for (const auto &seen : dialogs.seen())
            if (seen.title == "Write complete" || seen.title == "Write problem")
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(resultShown, kWaitMs));

    const DialogDriver::Seen &result = dialogs.seen().back();
    EXPECT_EQ(result.title, "Write complete");
    EXPECT_THAT(result.texts, Contains(QString("Stage Left: saved and confirmed")));
    EXPECT_THAT(result.texts, Contains(QString("Stage Right: saved and confirmed")));
}

TEST_F(EndToEnd, ThirtyTwoSimulatedUnitsStartAndAreListedInTheWindow)
{
    qputenv("KTL_SIMULATE", "1");
    qputenv("KTL_SIMULATE_UNITS", "32");
    control();
    ASSERT_TRUE(start("data/app.so"));
    FrameLog log;
    ASSERT_TRUE(waitForFrame(log));
    ASSERT_EQ(className(page()), "ktl::MainPage");
    QComboBox *selector = unitSelector();
    ASSERT_NE(selector, nullptr);
    // Every unit in the drop-down and a row for each in the rig overview, all read.
    QWidget *overview = page()->findChild<QWidget *>("rigOverview");
    ASSERT_NE(overview, nullptr);
    const auto rowsRead = [&] {
        int read = 0;
        for (const QAbstractButton *row :
             overview->findChildren<QAbstractButton *>("rigOverviewRow"))
            read += row->accessibleName().contains("serial") ? 1 : 0;
        return read;
    };
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return selector->count() == 33 && rowsRead() == 32; }, kWaitMs))
        << selector->count() << " " << rowsRead();
    EXPECT_EQ(selector->itemText(0), "KTL 1. Stage Left");
    EXPECT_EQ(selector->itemText(31), "KTL 32. Choir 2");
    EXPECT_EQ(selector->itemText(32), "All 32 units");
    qunsetenv("KTL_SIMULATE_UNITS");
}

} // namespace
