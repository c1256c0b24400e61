// The rig overview on the main page: its rows and conflict marks, how it follows the working
// copy, and how a row selects its unit with the mouse or the keyboard alone.
#include "main_page.h"

#include "channel_table.h"
#include "frequency_check_line.h"
#include "main_window_fixture.h"
#include "rig_overview_section.h"
#include "theme.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <gmock/gmock.h>

namespace ktl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class RigOverviewSectionTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        page = std::make_unique<MainPage>(*controller, *presets);
        page->resize(1100, 900);
        page->show();
        overview = page->findChild<RigOverviewSection *>("rigOverview");
        ASSERT_NE(overview, nullptr);
    }
    void destroyWidgets() override { page.reset(); }

    QStringList frequencyTexts(int row) const
    {
        QStringList texts;
        for (const auto &f : overview->row(row)->frequencies())
            texts.append(f.value->text() + (f.mark->isVisibleTo(page.get()) ? "⚠" : ""));
        return texts;
    }

    std::unique_ptr<MainPage> page;
    RigOverviewSection *overview = nullptr;
};

TEST_F(RigOverviewSectionTest, ARowPerUnitWithItsFrequenciesAndTheConflictsMarked)
{
    start(threeUnitRig());
    ASSERT_TRUE(overview->isVisibleTo(page.get()));
    ASSERT_EQ(overview->rowCount(), 3);
    EXPECT_EQ(overview->summary()->text(), "3 units, 2 in frequency conflict");
    EXPECT_EQ(frequencyTexts(0), (QStringList{"500.000⚠", "523.000"}));
    EXPECT_EQ(frequencyTexts(1), (QStringList{"500.100⚠", "571.000"}));
    EXPECT_EQ(frequencyTexts(2), (QStringList{"593.000"}));

    RigOverviewRow *bravo = overview->row(1);
    EXPECT_EQ(bravo->nameLabel()->text(), "Bravo");
    EXPECT_EQ(bravo->findChild<QLabel *>("serial")->text(), "4711");
    EXPECT_EQ(bravo->findChild<QLabel *>("range")->text(), "470.000–608.000 MHz");
    EXPECT_EQ(bravo->findChild<QLabel *>("channels")->text(), "2 ch");
    // The mark's tip says why, and a screen reader gets the same from the mark and the row.
    QLabel *mark = bravo->frequencies()[0].mark;
    EXPECT_THAT(mark->toolTip().toStdString(), HasSubstr("Alpha")) << mark->toolTip().toStdString();
    EXPECT_EQ(accessibleName(mark),
              "Frequency conflict: Bravo channel 1, 500.100 MHz, in frequency conflict");
    EXPECT_THAT(mark->accessibleDescription().toStdString(), HasSubstr("Alpha ch 1"));
    EXPECT_EQ(accessibleName(bravo),
              "KTL 2, Bravo, serial 4711, 470.000 to 608.000 MHz, 2 channels, enabled "
              "frequencies: channel 1 500.100 MHz in conflict, channel 2 571.000 MHz");
    // The mark's colour is the channel table's warning amber.
    EXPECT_EQ(textColour(mark), QColor::fromRgb(kWarningColour));
}

TEST_F(RigOverviewSectionTest, TheEditedUnitShowsWhatTheWriteWouldChangeMarkedUnwritten)
{
    start(threeUnitRig());
    RigOverviewRow *alpha = overview->row(0);
    EXPECT_FALSE(alpha->unwrittenLabel()->isVisibleTo(page.get()));
    // Alpha is edited: its first channel moves away from Bravo's.
    controller->editor().update([](WorkingSettings &w) { w.channels[0].frequency = 537000; });
    EXPECT_EQ(frequencyTexts(0), (QStringList{"500.000 → 537.000", "523.000"}));
    EXPECT_EQ(frequencyTexts(1), (QStringList{"500.100", "571.000"}));
    EXPECT_EQ(overview->summary()->text(),
              "3 units, no frequency conflict, 1 with unwritten changes");
    EXPECT_TRUE(alpha->unwrittenLabel()->isVisibleTo(page.get()));
    EXPECT_EQ(alpha->unwrittenLabel()->text(), "UNWRITTEN");
    EXPECT_EQ(textColour(alpha->frequencies()[0].value), QColor::fromRgb(kDifferentColour));
    EXPECT_THAT(accessibleName(alpha).toStdString(), HasSubstr("unwritten changes"));
    EXPECT_THAT(accessibleName(alpha).toStdString(),
                HasSubstr("channel 1 500.000 MHz to be written as 537.000 MHz,"));
    EXPECT_THAT(accessibleName(overview->row(1)).toStdString(), Not(HasSubstr("unwritten")));

    // A unit that goes away takes its row along.
    deliver(DisconnectedEvent{"U3", "Cable pulled"}, {threeUnitRig()[0], threeUnitRig()[1]});
    EXPECT_EQ(overview->rowCount(), 2);
    EXPECT_FALSE(overview->row(2)->isVisibleTo(page.get()));
}

// The channel table, its check line and the rig overview all show the controller's one frequency
// model: an edit of a frequency runs the check once for all of them, and every input of the check
// redraws each of them.
TEST_F(RigOverviewSectionTest, EveryViewShowsTheOneCheckRunOncePerEdit)
{
    start(threeUnitRig());
    auto *table = page->findChild<ChannelTable *>("channelTable");
    ASSERT_NE(table, nullptr);
    const QLabel *line = table->checkLine()->summary();
    const auto marked = [&] { return table->row(0)->conflictMark()->isVisibleTo(page.get()); };
    const FrequencyModel &model = controller->frequencies();
    EXPECT_EQ(line->text(), "Frequency check: 2 channels in conflict");
    EXPECT_TRUE(marked());

    std::uint64_t runs = model.checkRuns();
    controller->editor().update([](WorkingSettings &w) { w.channels[0].frequency = 537000; });
    EXPECT_EQ(model.checkRuns(), runs + 1);
    EXPECT_EQ(line->text(), "Frequency check: no conflicts among 5 channels");
    EXPECT_FALSE(marked());
    EXPECT_EQ(overview->summary()->text(),
              "3 units, no frequency conflict, 1 with unwritten changes");

    // A delay leaves the air as it was: no check, and the views still agree.
    runs = model.checkRuns();
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 40; });
    EXPECT_EQ(model.checkRuns(), runs);
    EXPECT_EQ(line->text(), "Frequency check: no conflicts among 5 channels");

    // An excluded range over Charlie's channel, then the rules, redraw every view.
    controller->frequencies().rules().air().addExcluded({{592000, 594000}});
    EXPECT_EQ(model.checkRuns(), runs + 1);
    EXPECT_EQ(line->text(), "Frequency check: 1 channel in conflict");
    EXPECT_EQ(frequencyTexts(2), (QStringList{"593.000⚠"}));
    FrequencyRules wide = model.rules().rules();
    wide.spacingKhz = 40000;
    controller->frequencies().rules().setRules(wide);
    EXPECT_EQ(model.checkRuns(), runs + 2);
    EXPECT_TRUE(marked());
    EXPECT_EQ(line->text().toStdString(), frequencyReportLine(model.report()));
    EXPECT_EQ(overview->summary()->text(),
              "3 units, 3 in frequency conflict, 1 with unwritten changes");
}

// A unit's name is drawn as it is on the load button: an "&" in it is no shortcut.
TEST_F(RigOverviewSectionTest, TheLoadButtonShowsAUnitNameWithAnAmpersandAsItIs)
{
    start(
        {unitWithFrequencies("U1", "Alpha", {500000}), unitWithFrequencies("U2", "R&D", {571000})});
    controller->selectUnit("U2");
    auto *load = page->findChild<QPushButton *>("loadUnitButton");
    ASSERT_TRUE(load && load->isVisibleTo(page.get()));
    EXPECT_EQ(load->text(), "Load R&&D's settings");
    EXPECT_EQ(accessibleName(load), "Load R&D's settings");
}

// Choosing another unit keeps the working copy, compared with the new unit; every row still shows
// its unit's own frequencies, the page says where the working copy came from, and one press loads
// the chosen unit's own settings, asking only about what was typed.
TEST_F(RigOverviewSectionTest, AnotherUnitChosenShowsItsOwnFrequenciesAndOffersItsSettings)
{
    start(threeUnitRig());
    auto *text = page->findChild<QLabel *>("workingCopyText");
    auto *load = page->findChild<QPushButton *>("loadUnitButton");
    ASSERT_TRUE(text && load);
    EXPECT_EQ(text->text(), "Working copy of Alpha");
    EXPECT_FALSE(load->isVisibleTo(page.get()));

    controller->selectUnit("U2");
    EXPECT_EQ(frequencyTexts(0), (QStringList{"500.000", "523.000"}));
    EXPECT_EQ(frequencyTexts(1), (QStringList{"500.100 → 500.000", "571.000 → 523.000"}));
    EXPECT_TRUE(overview->row(1)->unwrittenLabel()->isVisibleTo(page.get()));
    EXPECT_EQ(text->text(), "Working copy from Alpha, compared with Bravo");
    EXPECT_EQ(accessibleName(text), text->text());
    ASSERT_TRUE(load->isVisibleTo(page.get()));
    EXPECT_EQ(load->text(), "Load Bravo's settings");
    EXPECT_EQ(accessibleName(load), "Load Bravo's settings");

    {
        // Nothing was typed since Alpha's settings were loaded: nothing to ask.
        ModalAnswerer answer(ModalAnswerer::press("Cancel"));
        QTest::mouseClick(load, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !load->isVisibleTo(page.get()); }));
        EXPECT_EQ(answer.count(), 0);
    }
    EXPECT_EQ(frequencyTexts(1), (QStringList{"500.100⚠", "571.000"}));
    EXPECT_EQ(text->text(), "Working copy of Bravo");
    EXPECT_EQ(fake.reads.back().args, "U2");

    // What is typed is asked about, also after another unit was chosen.
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 7; });
    controller->selectUnit("U3");
    EXPECT_EQ(text->text(), "Working copy from Bravo, compared with Charlie");
    ModalAnswerer cancel(ModalAnswerer::press("Cancel"));
    QTest::mouseClick(load, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel.count() == 1; }));
    EXPECT_EQ(controller->editor().working().delayMs, 7);
    EXPECT_EQ(text->text(), "Working copy from Bravo, compared with Charlie");

    controller->selectUnit(kAllUnitsKey);
    EXPECT_EQ(text->text(), "Working copy from Bravo, compared with all 3 units");
    EXPECT_EQ(load->text(), "Load Alpha's settings");
}

TEST_F(RigOverviewSectionTest, ARowClickedSelectsItsUnitAsTheUnitDropDownDoes)
{
    start(threeUnitRig());
    ASSERT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U1"));
    QTest::mouseClick(overview->row(2), Qt::LeftButton);
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U3"));
    EXPECT_TRUE(overview->row(2)->row().edited);
    EXPECT_FALSE(overview->row(0)->row().edited);
    // A click on a frequency inside the row counts as a click on the row.
    QTest::mouseClick(overview->row(1)->frequencies()[0].mark, Qt::LeftButton);
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U2"));
}

TEST_F(RigOverviewSectionTest, KeyboardAloneTabsInMovesWithArrowsAndSelectsWithEnterOrSpace)
{
    start(threeUnitRig());
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    // After the rig actions (the last usable one without a rig file), one Tab stop: the row of
    // the unit in the editor.
    auto *lastAction = overview->findChild<QWidget *>("reportButton");
    ASSERT_NE(lastAction, nullptr);
    lastAction->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lastAction, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overview->row(0)->hasFocus(); }, kWaitMs));
    QTest::keyClick(overview->row(0), Qt::Key_Down);
    ASSERT_TRUE(overview->row(1)->hasFocus());
    QTest::keyClick(overview->row(1), Qt::Key_Down);
    QTest::keyClick(overview->row(2), Qt::Key_Down); // stays on the last
    ASSERT_TRUE(overview->row(2)->hasFocus());
    // Moving does not select; Return does.
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U1"));
    QTest::keyClick(overview->row(2), Qt::Key_Return);
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U3"));
    QTest::keyClick(overview->row(2), Qt::Key_Home);
    ASSERT_TRUE(overview->row(0)->hasFocus());
    QTest::keyClick(overview->row(0), Qt::Key_Space);
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U1"));
    // Tab leaves the overview for the channel table rather than visiting every row.
    QTest::keyClick(overview->row(0), Qt::Key_Tab);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(overview->isAncestorOf(focus)) << focus->objectName().toStdString();
}

TEST_F(RigOverviewSectionTest, FoldedStaysFoldedWhileUnitsComeAndGoAndHidesForASingleUnit)
{
    start(threeUnitRig());
    ASSERT_TRUE(overview->isExpanded());
    QTest::mouseClick(overview->toggle(), Qt::LeftButton);
    EXPECT_FALSE(overview->isExpanded());
    QWidget *body = overview->findChild<QScrollArea *>("rigOverviewBody");
    EXPECT_FALSE(body->isVisibleTo(page.get()));
    // The summary still tells of conflicts while folded.
    EXPECT_TRUE(overview->summary()->isVisibleTo(page.get()));
    deliver(DisconnectedEvent{"U3", "Cable pulled"}, {threeUnitRig()[0], threeUnitRig()[1]});
    deliver(ConnectedEvent{"U3", "ttyUSB2"}, threeUnitRig());
    EXPECT_FALSE(overview->isExpanded());
    EXPECT_FALSE(body->isVisibleTo(page.get()));
    QTest::keyClick(overview->toggle(), Qt::Key_Space);
    EXPECT_TRUE(body->isVisibleTo(page.get()));

    deliver(DisconnectedEvent{"U2", "Cable pulled"}, {threeUnitRig()[0]});
    deliver(DisconnectedEvent{"U3", "Cable pulled"}, {threeUnitRig()[0]});
    EXPECT_FALSE(overview->isVisibleTo(page.get()));
}

std::vector<UnitInfo> manyUnits(int count)
{
    std::vector<UnitInfo> many;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(10 + i);
        many.push_back(unitWithFrequencies("U" + n, "Unit " + n,
                                           {470000u + 2000u * static_cast<std::uint32_t>(i)}));
    }
    return many;
}

TEST_F(RigOverviewSectionTest, ManyUnitsScrollInsideTheSectionAndTheFocusedRowIsScrolledTo)
{
    start(manyUnits(32));
    ASSERT_EQ(overview->rowCount(), 32);
    auto *body = overview->findChild<QScrollArea *>("rigOverviewBody");
    // The editor stays in view: the rows take far less than the page's height.
    EXPECT_LT(body->height(), page->height() / 2);
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    overview->row(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(overview->row(0), Qt::Key_End);
    ASSERT_TRUE(overview->row(31)->hasFocus());
    const QRect shown = body->viewport()->rect();
    const QRect last(overview->row(31)->mapTo(body->viewport(), QPoint(0, 0)),
                     overview->row(31)->size());
    EXPECT_TRUE(shown.contains(last)) << last.y() << " " << shown.height();
}

TEST_F(RigOverviewSectionTest, TheRowsTakeTheRoomATallerWindowHasUpToAllOfThemAndNoMore)
{
    start(manyUnits(32));
    auto *body = overview->findChild<QScrollArea *>("rigOverviewBody");
    // The spectrum follows the overview.
    auto *below = page->findChild<QWidget *>("spectrumSection");
    ASSERT_NE(below, nullptr);
    const int spacing = overview->parentWidget()->layout()->spacing();
    // What follows the section comes at the column's spacing, whatever the section's height: the
    // room left over goes below the settings, never inside the section.
    const auto gapBelow = [&] { return below->y() - overview->geometry().bottom() - 1; };
    const int least = body->height();
    EXPECT_GT(body->verticalScrollBar()->maximum(), 0);

    page->resize(1100, 2400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return body->height() > least; }));
    EXPECT_EQ(body->verticalScrollBar()->maximum(), 0) << "every row is in view";
    EXPECT_EQ(gapBelow(), spacing);

    const int unfolded = below->y();
    QTest::mouseClick(overview->toggle(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return below->y() < unfolded; }));
    EXPECT_EQ(gapBelow(), spacing);

    // A few units in a tall window: the section is as tall as its rows.
    QTest::mouseClick(overview->toggle(), Qt::LeftButton);
    deliver(DisconnectedEvent{"U13", "Cable pulled"}, manyUnits(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return body->height() < least; }));
    EXPECT_EQ(body->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(gapBelow(), spacing);
}

} // namespace
} // namespace ktl::test
