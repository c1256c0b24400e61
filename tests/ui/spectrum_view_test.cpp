// The spectrum on the main page: how it folds and sizes with the window, zooms and pans by key,
// wheel and drag, names what lies under the pointer, moves between carriers for the keyboard and
// for screen readers, selects a carrier's channel in the editor, and follows every change of the
// air.
#include "main_page.h"

#include "channel_switch.h"
#include "channel_table.h"
#include "frequency_cell.h"
#include "main_window_fixture.h"
#include "spectrum_section.h"
#include "spectrum_view.h"

#include <QAccessible>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <gmock/gmock.h>

#include <cmath>

namespace ktl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class SpectrumTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        page = std::make_unique<MainPage>(*controller, *presets);
        page->resize(1100, 900);
        page->show();
        section = page->findChild<SpectrumSection *>("spectrumSection");
        ASSERT_NE(section, nullptr);
        view = section->view();
    }
    void destroyWidgets() override { page.reset(); }

    void focusView()
    {
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        view->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(view->hasFocus());
    }

    // The scene's carriers as "kHz label", by frequency.
    QStringList carriers() const
    {
        QStringList shown;
        for (const SpectrumCarrier &c : view->scene().carriers)
            shown << QString::number(c.kHz) + " " + QString::fromStdString(c.label);
        return shown;
    }
    std::size_t carrierAt(std::uint32_t kHz) const
    {
        const auto &all = view->scene().carriers;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].kHz == kHz)
                return i;
        ADD_FAILURE() << "no carrier at " << kHz;
        return 0;
    }
    QPoint pointOf(std::uint32_t kHz) const { return view->carrierRect(carrierAt(kHz)).center(); }
    double kHzAt(int x) const
    {
        return view->painter().khzAtX(QRectF(view->rect()), view->visibleWindow(), x, view);
    }
    void wheel(QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), angle,
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    }
    // The tip as the reader sees it: what its markup shows.
    QString tipAt(QPoint at) const
    {
        QHelpEvent event(QEvent::ToolTip, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &event);
        if (!QToolTip::isVisible())
            return QString();
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        return shown.toPlainText().replace(QChar::Nbsp, u' ');
    }
    QAccessibleInterface *accessible() const { return QAccessible::queryAccessibleInterface(view); }

    std::unique_ptr<MainPage> page;
    SpectrumSection *section = nullptr;
    SpectrumView *view = nullptr;
};

TEST_F(SpectrumTest, FoldsAsTheRigOverviewDoesAndSumsThePictureUpEitherWay)
{
    start(threeUnitRig());
    QToolButton *toggle = section->toggle();
    EXPECT_EQ(accessibleName(toggle), "Spectrum");
    EXPECT_TRUE(section->isExpanded());
    const QString summary = "5 carriers, 2 in conflict";
    EXPECT_EQ(section->summary()->text(), summary);
    EXPECT_EQ(toggle->accessibleDescription(), summary);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(section->isExpanded());
    EXPECT_FALSE(view->isVisibleTo(page.get()));
    EXPECT_TRUE(section->summary()->isVisibleTo(page.get()));
    // Folded it stays folded while the units change, and the summary follows them.
    deliver(DisconnectedEvent{"U3", "Cable pulled"}, {threeUnitRig()[0], threeUnitRig()[1]});
    EXPECT_FALSE(view->isVisibleTo(page.get()));
    EXPECT_EQ(section->summary()->text(), "4 carriers, 2 in conflict");
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_TRUE(view->isVisibleTo(page.get()));
}

TEST_F(SpectrumTest, ItsHeightFollowsTheWindowsBetweenALeastAndAMost)
{
    start(threeUnitRig());
    const auto heightIn = [&](int windowHeight) {
        page->resize(1100, windowHeight);
        QApplication::processEvents();
        return view->height();
    };
    const int small = heightIn(400);
    const int usual = heightIn(900);
    const int tall = heightIn(1600);
    EXPECT_EQ(heightIn(300), small) << "never shorter than its least";
    EXPECT_LT(small, usual);
    EXPECT_LT(usual, tall);
    EXPECT_EQ(heightIn(6000), heightIn(5000)) << "never taller than its most";
    EXPECT_LT(heightIn(6000), 6000 / 3);
    // The page asks no more of the window than a small screen gives: the column scrolls.
    EXPECT_LE(page->minimumSizeHint().height(), 512);
}

TEST_F(SpectrumTest, KeysZoomPanAndShowTheWholeBand)
{
    start(threeUnitRig());
    focusView();
    const SpectrumWindow whole = view->visibleWindow();
    ASSERT_TRUE(view->showsWholeBand());
    const auto width = [&] { return view->visibleWindow().widthKhz(); };

    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_NEAR(width(), whole.widthKhz() / 1.5, 1);
    // The marker starts on the lowest carrier in view, and + keeps it where it is.
    const double marked = view->scene().carriers[*view->currentCarrier()].kHz;
    QTest::keyClick(view, Qt::Key_Plus);
    QTest::keyClick(view, Qt::Key_Equal); // + without Shift
    EXPECT_NEAR(width(), whole.widthKhz() / std::pow(1.5, 3), 1);
    EXPECT_TRUE(view->carrierRect(*view->currentCarrier()).isValid());
    EXPECT_EQ(view->scene().carriers[*view->currentCarrier()].kHz, marked);

    struct Pan {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double share; // of the window's width, upwards
    };
    for (const Pan &pan :
         {Pan{Qt::Key_Right, Qt::ShiftModifier, 0.1}, Pan{Qt::Key_Left, Qt::ShiftModifier, -0.1},
          Pan{Qt::Key_PageDown, Qt::NoModifier, 0.9}, Pan{Qt::Key_PageUp, Qt::NoModifier, -0.9}}) {
        const SpectrumWindow before = view->visibleWindow();
        QTest::keyClick(view, pan.key, pan.modifiers);
        EXPECT_NEAR(view->visibleWindow().lowKhz - before.lowKhz, pan.share * before.widthKhz(), 1)
            << pan.key;
        EXPECT_NEAR(width(), before.widthKhz(), 1e-6) << "a pan keeps the zoom";
        EXPECT_EQ(view->currentCarrier().has_value(), true) << "a pan keeps the marker";
    }
    // Panning stops at the band's end.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_NEAR(view->visibleWindow().highKhz, whole.highKhz, 1e-6);

    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_NEAR(width(), whole.widthKhz() / std::pow(1.5, 2), 1);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(view->visibleWindow(), whole);
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_EQ(view->visibleWindow(), whole) << "never wider than the whole band";
}

TEST_F(SpectrumTest, TheWheelZoomsAtThePointerAndADragOrShiftWheelPans)
{
    start(threeUnitRig());
    const QPoint at = pointOf(571000);
    const double under = kHzAt(at.x());
    wheel(at, QPoint(0, 360));
    EXPECT_LT(view->visibleWindow().widthKhz(), view->painter().fullWindow().widthKhz() / 1.9);
    EXPECT_NEAR(kHzAt(at.x()), under, 1) << "the frequency under the pointer stays there";
    wheel(at, QPoint(0, -120));
    EXPECT_NEAR(kHzAt(at.x()), under, 1);

    // Shift and the wheel pan; a wheel turned sideways does too.
    SpectrumWindow before = view->visibleWindow();
    wheel(at, QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_NEAR(view->visibleWindow().lowKhz - before.lowKhz, -0.1 * before.widthKhz(), 1);
    EXPECT_NEAR(view->visibleWindow().widthKhz(), before.widthKhz(), 1e-6);
    wheel(at, QPoint(-120, 0));
    EXPECT_NEAR(view->visibleWindow().lowKhz, before.lowKhz, 1);

    // A drag takes the frequency under the pointer along; it is no click on a carrier.
    const QPoint from = at + QPoint(0, view->height() / 4);
    const double grabbed = kHzAt(from.x());
    const QPoint to = from + QPoint(view->width() / 8, 0);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view, from + QPoint(10, 0));
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_LT(view->visibleWindow().lowKhz, before.lowKhz);
    EXPECT_NEAR(kHzAt(to.x()), grabbed, 1);
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U1"));
}

TEST_F(SpectrumTest, TheTipNamesTheCarrierUnderThePointerAndItsConflictsOrTellsTheKeys)
{
    std::vector<UnitInfo> units = threeUnitRig();
    units[2] = unitWithFrequencies("U3", "<i>Charlie</i>", {593000});
    start(units);
    const QString tip = tipAt(pointOf(571000));
    EXPECT_THAT(tip.toStdString(), StartsWith("571.000 MHz, Bravo, channel 2, no conflicts"));
    // A unit's name is shown as it is, never read as markup.
    EXPECT_THAT(tipAt(pointOf(593000)).toStdString(), StartsWith("593.000 MHz, <i>Charlie</i>,"));
    // 100 kHz apart, the two carriers part only when zoomed in.
    view->zoom(100, 500050);
    const QString inConflict = tipAt(pointOf(500100));
    EXPECT_THAT(inConflict.toStdString(), StartsWith("500.100 MHz, Bravo, channel 1, 1 conflict"));
    EXPECT_THAT(inConflict.toStdString(), HasSubstr("(Alpha ch 1)"));
    // Outside the plot nothing is named: the tip tells the keys.
    EXPECT_EQ(view->textAt(QPoint(1, 1)), QString());
    EXPECT_THAT(tipAt(QPoint(1, 1)).toStdString(), HasSubstr("Shift+Left"));
}

TEST_F(SpectrumTest, AClickedCarrierSelectsItsUnitAndPutsTheFocusOnItsFrequency)
{
    start(threeUnitRig());
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    ASSERT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U1"));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pointOf(571000));
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U2"));
    auto *table = page->findChild<ChannelTable *>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), table->row(1)->frequencyCell());
    // Bravo is edited now: its channels in the picture are the working copy's (Alpha's
    // frequencies, Bravo's two channels). A click between carriers selects nothing.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                      QPoint((pointOf(523000).x() + pointOf(593000).x()) / 2, pointOf(593000).y()));
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U2"));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pointOf(593000));
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U3"));
    EXPECT_EQ(QApplication::focusWidget(), table->row(0)->frequencyCell());

    // Under all units every unit is in the editor, each with the working copy's channels: a
    // click keeps them together.
    controller->selectUnit(kAllUnitsKey);
    table->row(0)->enableSwitch()->setFocus();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pointOf(523000));
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>(kAllUnitsKey));
    EXPECT_EQ(QApplication::focusWidget(), table->row(1)->frequencyCell());
}

TEST_F(SpectrumTest, LeftAndRightMoveBetweenCarriersEachReadWithItsConflicts)
{
    start(threeUnitRig());
    QAccessibleInterface *chart = accessible();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_EQ(chart->text(QAccessible::Name), "Spectrum");
    EXPECT_EQ(chart->text(QAccessible::Description), "5 carriers, 2 in conflict");
    EXPECT_EQ(chart->childCount(), 5);

    focusView();
    const auto reading = [&] {
        QAccessibleInterface *focused = chart->focusChild();
        return focused ? focused->text(QAccessible::Name) + " | " +
                             focused->text(QAccessible::Description)
                       : QString();
    };
    EXPECT_THAT(reading().toStdString(),
                StartsWith("500.000 MHz, Alpha, channel 1, 1 conflict | "));
    EXPECT_THAT(reading().toStdString(), HasSubstr("Bravo ch 1"));
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_THAT(reading().toStdString(), StartsWith("500.100 MHz, Bravo, channel 1, 1 conflict"));
    EXPECT_TRUE(chart->focusChild()->state().focused);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(reading(), "593.000 MHz, Charlie, channel 1, no conflicts | ")
        << "Right stops at the last";
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_THAT(reading().toStdString(), StartsWith("571.000 MHz, Bravo, channel 2"));

    // Zoomed in on the low end, Right pans the next carrier into view.
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(view, Qt::Key_Left);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(view, Qt::Key_Plus);
    ASSERT_TRUE(view->carrierRect(carrierAt(523000)).isEmpty());
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_THAT(reading().toStdString(), StartsWith("523.000 MHz, Alpha, channel 2"));
    EXPECT_FALSE(view->carrierRect(carrierAt(523000)).isEmpty());

    // Return chooses the marked carrier as a click does.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U2"));
}

TEST_F(SpectrumTest, EveryChangeOfTheAirRedrawsItAndNothingElseDoes)
{
    start(threeUnitRig());
    const std::uint64_t built = section->scenesBuilt();
    // A frequency edit moves its carrier; the marker goes with its channel.
    focusView();
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right); // Alpha ch 2 at 523.000
    controller->editor().update([](WorkingSettings &w) { w.channels[1].frequency = 530000; });
    EXPECT_EQ(section->scenesBuilt(), built + 1);
    EXPECT_TRUE(carriers().contains("530000 Alpha ch 2")) << carriers().join(", ").toStdString();
    EXPECT_EQ(view->scene().carriers[*view->currentCarrier()].kHz, 530000u);
    // A change that leaves the air as it was builds nothing.
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 40; });
    EXPECT_EQ(section->scenesBuilt(), built + 1);

    // A unit read anew.
    UnitInfo charlie = unitWithFrequencies("U3", "Charlie", {597000});
    deliver(SettingsEvent{"U3", *charlie.settings},
            {threeUnitRig()[0], threeUnitRig()[1], charlie});
    EXPECT_TRUE(carriers().contains("597000 Charlie ch 1")) << carriers().join(", ").toStdString();

    // What else is on the air: an excluded range, a TV channel, a scan and the spares.
    AirInputsSetting &air = controller->frequencies().rules().air();
    air.addExcluded({{540000, 544000}});
    air.setTv(TvExclusion{TvRegion::Eu, {55}});
    QTemporaryDir folder;
    QFile scan(folder.filePath("scan.csv"));
    ASSERT_TRUE(scan.open(QIODevice::WriteOnly));
    scan.write("580.000;-60\n580.500;-95\n");
    scan.close();
    ASSERT_EQ(air.loadScan(scan.fileName()), std::nullopt);
    controller->frequencies().setSpares({560000});
    const SpectrumScene &scene = view->scene();
    EXPECT_EQ(scene.count(SpectrumBandKind::Excluded), 1u);
    EXPECT_EQ(scene.count(SpectrumBandKind::TvChannel), 1u);
    EXPECT_EQ(scene.scan.size(), 2u);
    EXPECT_EQ(scene.spares, std::vector<std::uint32_t>{560000});
    EXPECT_THAT(section->summary()->text().toStdString(),
                HasSubstr("1 excluded range, 1 TV channel"));
    EXPECT_EQ(accessible()->text(QAccessible::Description), section->summary()->text());
}

} // namespace
} // namespace ktl::test
