/*
 * Drives a channel table through a controller's editor and roster and checks what its rows show:
 * number, tip, colours, switches and shading. The fixture builds the table before a test calls
 * start(), so fixture tests that read it see rows brought about by refreshes, not by construction.
 * A test then delivers unit events, selects a unit, applies a preset or simulates mouse and
 * keyboard, and reads back both the widgets and the working settings. Frequencies are whole kHz in
 * the settings and MHz text with three decimals on screen. A few tests need no table and call the
 * colour and reason functions or a lone switch directly.
 */
#include "channel_table.h"

#include "channel_notes.h"
#include "channel_switch.h"
#include "frequency_cell.h"
#include "mhz_text.h"
#include "settings_editor_fixture.h"
#include "theme.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace ktl::test {
namespace {

// The window colour expected of a row whose channel is switched off.
const QColor kShade = QColor::fromRgb(40, 40, 40);

// One row as the user sees it, to compare a refreshed table with a freshly built one.
struct RowView {
    // Includes the trailing asterisk of a channel that some selected unit does not get.
    QString number;
    QColor numberColour;
    QString tip;
    QString frequency;
    QColor frequencyColour;
    // Checked state, on colour and off-thumb colour of each switch, in the order viewOf() appends
    // them: delay, voting, enable.
    std::vector<std::tuple<bool, QColor, QColor>> switches;
    bool shaded;

    // Compares all members, so a field added to the struct takes part at once; viewOf() must then
    // fill it, and PrintTo() should print it to make a mismatch readable.
    bool operator==(const RowView &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowView; without it a failed comparison would print raw bytes. QColor::name() leaves out alpha,
// so two colours can print alike and still compare unequal.
void PrintTo(const RowView &v, std::ostream *out)
{
    *out << v.number.toStdString() << " " << v.numberColour.name().toStdString() << " '"
         << v.tip.toStdString() << "' " << v.frequency.toStdString() << " "
         << v.frequencyColour.name().toStdString() << " shaded " << v.shaded;
    for (const auto &[on, colour, offThumb] : v.switches)
        *out << " [" << on << " " << colour.name().toStdString() << "/"
             << offThumb.name().toStdString() << "]";
}

// Reads the Active colour group explicitly, so the answer does not depend on whether the window
// happens to have the focus.
QColor textOf(const QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::WindowText);
}

RowView viewOf(const ChannelRow &row)
{
    // Aggregate initialisation goes by position, so the values must follow the declaration order
    // of RowView. The empty braces hold the place of the switches, which the loop below fills.
    RowView v{row.numberLabel()->text(),
              textOf(row.numberLabel()),
              row.numberLabel()->toolTip(),
              row.frequencyCell()->name(),
              textOf(row.frequencyCell()),
              {},
              row.isShaded()};
    for (const ChannelSwitch *s : {row.delaySwitch(), row.votingSwitch(), row.enableSwitch()})
        v.switches.emplace_back(s->isChecked(), s->onColour(), s->offThumbColour());
    return v;
}

// Row by row from index 0 up to rowCount(), so comparing two results also compares the number of
// rows.
std::vector<RowView> viewOf(const ChannelTable &table)
{
    std::vector<RowView> rows;
    for (int i = 0; i < table.rowCount(); ++i)
        rows.push_back(viewOf(*table.row(i)));
    return rows;
}

class ChannelTableTest : public SettingsEditorTest {
protected:
    void SetUp() override
    {
        // Has to come first, because the table below takes its editor and roster from the
        // controller.
        SettingsEditorTest::SetUp();
        // Between two buttons, as on the page between the panels around it.
        window = std::make_unique<QWidget>();
        // A layout constructed on the window makes the widgets added to it children of that
        // window, which is why none of them is given a parent here.
        auto *layout = new QVBoxLayout(window.get());
        before = new QPushButton("before");
        layout->addWidget(before);
        table = new ChannelTable(controller->editor(), controller->roster());
        layout->addWidget(table);
        after = new QPushButton("after");
        layout->addWidget(after);
        window->resize(700, 700);
        window->show();
    }
    // Deleting the window deletes the table and both buttons with it, so the raw pointers below
    // must not be used afterwards.
    void destroyWidgets() override { window.reset(); }

    void activate()
    {
        // Keyboard tests need this first: QApplication::focusWidget() reports a widget only while
        // one of the application's windows is active. ASSERT_TRUE works only in a function
        // returning void and leaves just this helper, not the calling test.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Channels count from 1 and table rows from 0: row(8) is table->row(7).
    ChannelRow *row(int channel) const { return table->row(channel - 1); }
    QColor frequencyColour(int channel) const { return textOf(row(channel)->frequencyCell()); }

    // Replaces the working settings as a preset would.
    void applyPreset(const std::function<void(WorkingSettings &)> &change)
    {
        // The change is made in place on the working settings the editor hands over; the empty
        // vector only satisfies the callback's return type.
        controller->editor().applyPreset([&](WorkingSettings &w) {
            change(w);
            return std::vector<std::string>{};
        });
    }

    // Owns the three widgets below, which are its children.
    std::unique_ptr<QWidget> window;
    QPushButton *before = nullptr;
    ChannelTable *table = nullptr;
    QPushButton *after = nullptr;
};

TEST_F(ChannelTableTest, TitleRangeAndHeaderSitAboveTheRows)
{
    // With no unit the table shows the factory defaults, so the range below is theirs.
    start({});
    EXPECT_EQ(table->findChild<QLabel *>("title")->text(), "CHANNELS");
    EXPECT_TRUE(table->findChild<QLabel *>("title")->font().bold());
    EXPECT_EQ(table->rangeLabel()->text(), "Range 500.000 \u2013 700.000 MHz"); // the defaults'
    EXPECT_EQ(textOf(table->rangeLabel()), kGrey);
    QStringList header;
    // findChildren() follows the order in which the labels became children, so this checks their
    // creation order as well as their texts.
    for (const QLabel *label : table->findChild<QWidget *>("header")->findChildren<QLabel *>())
        header.append(label->text());
    EXPECT_EQ(header, QStringList({"CH", "FREQUENCY (MHz)", "DELAY", "VOTING", "ENABLE"}));

    // The last two numbers are the unit's bounds in kHz: 95500 must read 95.500 and 108000 must
    // read 108.000.
    deliver(ConnectedEvent{"U1", "p"}, {unitInfo("U1", editorSettings("FM", 4, 95500, 108000))});
    EXPECT_EQ(table->rangeLabel()->text(), "Range 95.500 \u2013 108.000 MHz");
}

TEST_F(ChannelTableTest, EveryWorkingChannelHasARowComparedWithTheUnit)
{
    start({});
    // The factory defaults: 8 channels, all written, all equal.
    ASSERT_EQ(table->rowCount(), 8);
    for (int channel = 1; channel <= 8; ++channel) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(row(channel)->numberLabel()->text(), QString::number(channel));
        EXPECT_TRUE(row(channel)->numberLabel()->toolTip().isEmpty());
        EXPECT_EQ(row(channel)->frequencyCell()->name(),
                  formatMhz(fake.defaults.channels[channel - 1].frequency));
        EXPECT_EQ(frequencyColour(channel), kCyan);
        EXPECT_EQ(row(channel)->frequencyCell()->accessibleName(),
                  QString("Channel %1 frequency").arg(channel));
        EXPECT_EQ(row(channel)->delaySwitch()->accessibleName(),
                  QString("Channel %1 delay").arg(channel));
        EXPECT_EQ(row(channel)->votingSwitch()->accessibleName(),
                  QString("Channel %1 voting").arg(channel));
        EXPECT_EQ(row(channel)->enableSwitch()->accessibleName(),
                  QString("Channel %1 enable").arg(channel));
    }
    // Kept to show below that a refresh reuses existing row widgets: after the unit with 10
    // channels arrives, channel 1 must still have the same object.
    ChannelRow *first = row(1);

    // A unit with more channels: its rows join; with fewer, the extra rows go.
    deliver(ConnectedEvent{"U1", "p"}, {unitInfo("U1", editorSettings("Ten", 10))});
    ASSERT_EQ(table->rowCount(), 10);
    EXPECT_EQ(row(10)->frequencyCell()->name(), "606.225");
    EXPECT_EQ(frequencyColour(10), kCyan);
    EXPECT_EQ(row(1), first);
    deliver(DisconnectedEvent{"U1", "unplugged"}, {});
    applyPreset([](WorkingSettings &w) { w.channels.resize(3); });
    EXPECT_EQ(table->rowCount(), 3);
    // Two different countings meet here. table->row(3) is index 3, the row of channel 4 and the
    // first one beyond the count; it still exists but is hidden. The fixture's row(3) is channel
    // 3, the last one left.
    EXPECT_TRUE(table->row(3)->isHidden());
    EXPECT_FALSE(row(3)->isHidden());
}

TEST_F(ChannelTableTest, UnderAllUnitsTheChannelsBeyondTheSmallerCountAreMarkedAndGrey)
{
    start({eightChannels(), sixChannels()});
    // The working settings have 8 channels and Bravo takes 6, so channels 7 and 8 do not reach
    // every selected unit.
    controller->selectUnit(kAllUnitsKey);
    ASSERT_EQ(table->rowCount(), 8);
    for (int channel = 1; channel <= 8; ++channel) {
        SCOPED_TRACE(channel);
        const bool written = channel <= 6;
        const QLabel *number = row(channel)->numberLabel();
        EXPECT_EQ(number->text(), QString::number(channel) + (written ? "" : "*"));
        // A written number has the table's own text colour, not a fixed one.
        EXPECT_EQ(textOf(number), written ? textOf(table) : kGrey);
        EXPECT_EQ(number->toolTip(),
                  written
                      ? QString()
                      : QString("Channel %1 is not written to Bravo (6 channels)").arg(channel));
        EXPECT_EQ(frequencyColour(channel), written ? kCyan : kGrey);
    }

    // Back to the unit with 8 channels: every row is written again.
    controller->selectUnit("U1");
    // The row widgets are kept between selections, so an asterisk, tip or grey left over from the
    // previous one would show up here.
    EXPECT_EQ(row(8)->numberLabel()->text(), "8");
    EXPECT_TRUE(row(8)->numberLabel()->toolTip().isEmpty());
    EXPECT_EQ(frequencyColour(8), kCyan);
}

TEST_F(ChannelTableTest, FrequenciesOutsideTheRangeAreRedUnlessTheRowIsNotWritten)
{
    UnitSettings alpha = editorSettings("Alpha", 8);
    alpha.channels[0].frequency = 698005; // 5 kHz above the top, the unit's own value
    // 5 kHz below the lower bound of 470000.
    alpha.channels[1].frequency = 469995;
    alpha.channels[2].frequency = 698000; // the bounds themselves are usable
    alpha.channels[3].frequency = 470000;
    alpha.channels[7].frequency = 698005;
    start({unitInfo("U1", alpha), sixChannels()});
    EXPECT_EQ(frequencyColour(1), kRed);
    EXPECT_EQ(frequencyColour(2), kRed);
    EXPECT_EQ(frequencyColour(3), kCyan);
    EXPECT_EQ(frequencyColour(4), kCyan);
    EXPECT_EQ(frequencyColour(8), kRed);
    controller->selectUnit(kAllUnitsKey);
    EXPECT_EQ(frequencyColour(1), kRed);
    // Its frequency is still 698005, but Bravo has only 6 channels, so the grey of a channel that
    // is not written takes the place of red.
    EXPECT_EQ(frequencyColour(8), kGrey);
}

// A red or grey frequency says why, in its tip and after its value to a screen reader; the
// range is the unit's own, or under all units the one they share.
TEST_F(ChannelTableTest, RedAndGreyFrequenciesSayWhy)
{
    UnitSettings alpha = editorSettings("Alpha", 8);
    alpha.channels[0].frequency = 698005;
    alpha.channels[7].frequency = 698005;
    UnitSettings bravo = editorSettings("Bravo", 6, 480000, 600000);
    UnitSettings charlie = editorSettings("Charlie", 7);
    start({unitInfo("U1", alpha), unitInfo("U2", bravo), unitInfo("U3", charlie)});
    const auto tip = [this](int channel) { return row(channel)->frequencyCell()->toolTip(); };
    const auto spoken = [this](int channel) {
        // The interface belongs to Qt's accessibility cache and must not be deleted here.
        QAccessibleInterface *cell =
            QAccessible::queryAccessibleInterface(row(channel)->frequencyCell());
        return cell->text(QAccessible::Description);
    };
    const QString outsideAlpha = "Outside this unit's range 470.000\u2013698.000 MHz";
    EXPECT_EQ(tip(1), outsideAlpha);
    EXPECT_EQ(spoken(1), "698.005. " + outsideAlpha);
    // Without a reason the tip is a plain invitation, while the spoken description is the value
    // alone, with nothing added after it.
    EXPECT_EQ(tip(2), "Change the frequency");
    EXPECT_EQ(spoken(2), row(2)->frequencyCell()->name());
    EXPECT_EQ(tip(8), outsideAlpha);

    controller->selectUnit(kAllUnitsKey);
    // The common range runs from the highest lower bound to the lowest upper bound: 470000 and
    // 480000 give 480.000, 698000 and 600000 give 600.000.
    const QString outsideAll = "Outside the common range of all units 480.000\u2013600.000 MHz";
    EXPECT_EQ(tip(1), outsideAll);
    EXPECT_EQ(spoken(1), "698.005. " + outsideAll);
    // Charlie has 7 channels and so does take this one; only Bravo is named.
    const QString seventh = "Channel 7 is not written to Bravo (6 channels)";
    EXPECT_EQ(tip(7), seventh);
    EXPECT_EQ(spoken(7), row(7)->frequencyCell()->name() + ". " + seventh);
    // Not written wins over out of range, as grey wins over red.
    const QString eighth =
        "Channel 8 is not written to Bravo (6 channels) and Charlie (7 channels)";
    EXPECT_EQ(tip(8), eighth);
    EXPECT_EQ(row(8)->numberLabel()->toolTip(), eighth);

    // One unit again: its own range, and the reason goes with the colour.
    controller->selectUnit("U2");
    EXPECT_EQ(tip(1), "Outside this unit's range 480.000\u2013600.000 MHz");
    // There is still a row 7 although Bravo has 6 channels: selecting a unit changes what the rows
    // are judged against, but does not cut the working settings down to that unit's channel count.
    EXPECT_EQ(tip(7), "This unit has 6 channels; channel 7 is not written");
    controller->selectUnit("U1");
    EXPECT_EQ(tip(7), "Change the frequency");
    EXPECT_EQ(spoken(7), row(7)->frequencyCell()->name());
}

TEST(ChannelReasonTest, ManyUnitsWithoutAChannelAreCountedAfterTheFirstFour)
{
    std::vector<UnitInfo> units;
    // Units 1 to 6 get 6 channels each and unit 7 gets 10, so one target does have the channel
    // asked about.
    for (int i = 1; i <= 7; ++i)
        units.push_back(unitInfo("U" + std::to_string(i),
                                 editorSettings("Unit" + std::to_string(i), i < 7 ? 6 : 10)));
    // Filled in a second loop because growing the vector of units may move its elements, which
    // would leave pointers taken earlier dangling.
    std::vector<const UnitInfo *> targets;
    for (const UnitInfo &unit : units)
        targets.push_back(&unit);
    // The first argument is an index from 0, so 7 means channel 8. Six of the seven units lack it:
    // four are named and 6 - 4 = 2 are counted. Unit7 has 10 channels and is left out.
    EXPECT_EQ(notWrittenReason(7, targets, true),
              "Channel 8 is not written to Unit1 (6 channels), Unit2 (6 channels), Unit3 (6 "
              "channels), Unit4 (6 channels) and 2 more units");
    // Index 5 is channel 6, which all seven units have; an empty text means there is no reason to
    // give.
    EXPECT_EQ(notWrittenReason(5, targets, true), "");
    // A lower bound above the upper one is what units without a common range produce, and it gets
    // its own wording instead of an impossible range.
    EXPECT_EQ(outsideRangeReason(600000, 500000, true),
              "No frequency is inside the range of every unit");
}

TEST_F(ChannelTableTest, FrequencyColourTakesGreyThenRedThenCyanThenGreen)
{
    struct Case {
        const char *what;
        std::uint32_t frequency;
        // Empty when there is no channel to compare with.
        std::optional<std::uint32_t> comparison;
        bool written;
        QRgb colour;
    };
    // Several cases meet more than one condition, which is what pins the order. The first is
    // unwritten, out of range and equal, yet grey; the third is out of range and equal, yet red.
    // The sixth differs by only 5 kHz, so the comparison has no tolerance.
    const std::vector<Case> cases = {
        {"not written, out of range", 800000, 800000, false, kMutedColour},
        {"not written, different", 500000, 510000, false, kMutedColour},
        {"above, equal", 800000, 800000, true, kInvalidColour},
        {"below, no comparison", 400000, std::nullopt, true, kInvalidColour},
        {"equal", 500000, 500000, true, kEqualColour},
        {"different", 500000, 500005, true, kDifferentColour},
        {"no comparison", 500000, std::nullopt, true, kDifferentColour},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FrequencyCell::colourFor(c.frequency, c.comparison, c.written, 470000, 698000),
                  c.colour)
            << c.what;
}

TEST_F(ChannelTableTest, SwitchColoursFollowTheComparisonEntry)
{
    struct Case {
        bool value;
        std::optional<bool> comparison;
        QColor on;
        QColor offThumb;
    };
    // Only the relation between value and comparison counts, not the value itself: equal gives
    // cyan with a grey thumb, different gives green for both, and no comparison gives grey for
    // both.
    const std::vector<Case> cases = {
        {true, true, kCyan, kGrey},         {false, false, kCyan, kGrey},
        {true, false, kGreen, kGreen},      {false, true, kGreen, kGreen},
        {true, std::nullopt, kGrey, kGrey}, {false, std::nullopt, kGrey, kGrey},
    };
    // One switch goes through all the cases, so each setState() must fully replace the colours of
    // the one before.
    ChannelSwitch toggle("Channel 1 delay");
    for (const Case &c : cases) {
        toggle.setState(c.value, c.comparison);
        EXPECT_EQ(toggle.isChecked(), c.value);
        EXPECT_EQ(toggle.onColour(), c.on) << c.value << " " << c.comparison.value_or(2);
        EXPECT_EQ(toggle.offThumbColour(), c.offThumb)
            << c.value << " " << c.comparison.value_or(2);
        // rgb() ignores alpha, so the hue is checked here and the opacity of 40 percent separately
        // below, with room for rounding.
        EXPECT_EQ(toggle.onTrackColour().rgb(), c.on.rgb());
        EXPECT_NEAR(toggle.onTrackColour().alphaF(), 0.4, 0.01);
    }
}

TEST_F(ChannelTableTest, ChannelsBeyondTheUnitsAreGreenWithGreySwitches)
{
    start({});
    applyPreset([](WorkingSettings &w) {
        // Channels 9 and 10 lie beyond the 8 defaults and have nothing to be compared with. The
        // second value is the delay flag, read back at the end of the test.
        w.channels.push_back({520000, true, false, true});
        w.channels.push_back({530000, false, true, false});
    });
    ASSERT_EQ(table->rowCount(), 10);
    for (int channel : {9, 10}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(row(channel)->numberLabel()->text(), QString::number(channel));
        EXPECT_EQ(frequencyColour(channel), kGreen);
        for (const ChannelSwitch *s : {row(channel)->delaySwitch(), row(channel)->votingSwitch(),
                                       row(channel)->enableSwitch()}) {
            // A missing comparison counts as different for a frequency, hence green, but leaves a
            // switch neutral grey while it still shows its value.
            EXPECT_EQ(s->onColour(), kGrey);
            EXPECT_EQ(s->offThumbColour(), kGrey);
        }
    }
    EXPECT_TRUE(row(9)->delaySwitch()->isChecked());
    EXPECT_FALSE(row(10)->delaySwitch()->isChecked());
}

TEST_F(ChannelTableTest, TheSwitchesEditTheirFlagAndADisabledRowIsShaded)
{
    start({eightChannels()}); // delay off, voting on, enabled
    ChannelRow *second = row(2);
    EXPECT_FALSE(second->isShaded());

    QTest::mouseClick(second->enableSwitch(), Qt::LeftButton);
    EXPECT_FALSE(controller->editor().working().channels[1].channelEnable);
    EXPECT_TRUE(second->isShaded());
    EXPECT_EQ(second->palette().color(QPalette::Window), kShade);
    // The switch is now off, so its thumb carries the comparison: the unit has the channel
    // enabled, the working settings do not, hence green.
    EXPECT_EQ(second->enableSwitch()->offThumbColour(), kGreen);
    EXPECT_FALSE(row(1)->isShaded());

    QTest::mouseClick(second->delaySwitch(), Qt::LeftButton);
    EXPECT_TRUE(controller->editor().working().channels[1].delayEnable);
    EXPECT_EQ(second->delaySwitch()->onColour(), kGreen);
    QTest::mouseClick(second->votingSwitch(), Qt::LeftButton);
    EXPECT_FALSE(controller->editor().working().channels[1].votingEnable);

    // From the keyboard too; the focus stays where it was.
    activate();
    second->enableSwitch()->setFocus();
    QTest::keyClick(second->enableSwitch(), Qt::Key_Space);
    EXPECT_TRUE(controller->editor().working().channels[1].channelEnable);
    EXPECT_FALSE(second->isShaded());
    // Space brought the flag back to the unit's value, so the colour returns from green to cyan.
    EXPECT_EQ(second->enableSwitch()->onColour(), kCyan);
    QTest::keyClick(second->enableSwitch(), Qt::Key_Return);
    EXPECT_FALSE(controller->editor().working().channels[1].channelEnable);
    // The edit refreshes the table, and a row rebuilt in the process would have lost the focus.
    EXPECT_EQ(QApplication::focusWidget(), second->enableSwitch());
}

// Screen readers and voice control toggle a switch through its "Toggle" action, which changes
// the switch without a click; the working copy must follow all the same.
TEST_F(ChannelTableTest, ASwitchToggledByAssistiveTechnologyEditsItsFlag)
{
    start({eightChannels()}); // delay off, voting on, enabled
    ChannelRow *second = row(2);
    // A copy, not a reference, so that the end of the test can show that edits in the second row
    // left channel 1 alone.
    const ChannelSettings first = controller->editor().working().channels[0];
    // Pairs each switch with a pointer to the member it edits, so a switch wired to the wrong flag
    // fails under its own name.
    const struct {
        ChannelSwitch *toggle;
        bool ChannelSettings::*flag;
    } cases[] = {
        {second->delaySwitch(), &ChannelSettings::delayEnable},
        {second->votingSwitch(), &ChannelSettings::votingEnable},
        {second->enableSwitch(), &ChannelSettings::channelEnable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.toggle->accessibleName().toStdString());
        // Hides the fixture's button of the same name inside this loop.
        const bool before = controller->editor().working().channels[1].*c.flag;
        toggleByAssistiveTechnology(c.toggle);
        EXPECT_EQ(controller->editor().working().channels[1].*c.flag, !before);
        EXPECT_EQ(c.toggle->isChecked(), !before);
        // The value now differs from the unit's, which gives green whether the switch went on or
        // off.
        EXPECT_EQ(c.toggle->onColour(), kGreen);
        // Toggling back restores the unit's value, so the next case starts from an unedited row.
        toggleByAssistiveTechnology(c.toggle);
        EXPECT_EQ(controller->editor().working().channels[1].*c.flag, before);
        EXPECT_EQ(c.toggle->isChecked(), before);
    }
    EXPECT_EQ(controller->editor().working().channels[0], first);
}

// A refresh that changes what the switches show is the program's doing, not an edit.
TEST_F(ChannelTableTest, ARefreshThatFlipsTheSwitchesEditsNothing)
{
    start({eightChannels()});
    // Created after start(), so that only signals caused by the preset are counted.
    QSignalSpy changes(&controller->editor(), &SettingsEditor::changed);
    applyPreset([](WorkingSettings &w) {
        for (ChannelSettings &c : w.channels) {
            c.delayEnable = !c.delayEnable;
            c.votingEnable = !c.votingEnable;
            c.channelEnable = !c.channelEnable;
        }
    });
    // The one signal is the preset's own. Were setting a switch from the program taken for an
    // edit, further changes would be reported here.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(row(2)->delaySwitch()->isChecked(),
              controller->editor().working().channels[1].delayEnable);
    // Delay starts off in this unit, so this shows that the flip really reached the switch; the
    // comparison above would also hold if nothing had changed.
    EXPECT_TRUE(row(2)->delaySwitch()->isChecked());
}

TEST_F(ChannelTableTest, TheFrequencyDialogEditsTheChannelWithinTheRange)
{
    start({eightChannels()});
    FrequencyCell *cell = row(3)->frequencyCell();
    {
        // Must exist before the click, since the dialog is answered while the click is still being
        // handled.
        ModalAnswerer answer([](QWidget *dialog) {
            auto *field = dialog->findChild<QLineEdit *>("field");
            EXPECT_EQ(field->text(), "606.050");
            // The whole value is selected on opening, so the first typing replaces it without a
            // selectAll(). The second attempt needs one, or its digits would be added to 698.005.
            EXPECT_EQ(field->selectedText(), "606.050");
            QTest::keyClicks(field, "698.005");
            EXPECT_FALSE(buttonWithText(dialog, "Enter")->isEnabled());
            EXPECT_EQ(dialog->findChild<QLabel *>("line")->text(),
                      "Must be between 470.000 and 698.000");
            field->selectAll();
            QTest::keyClicks(field, "612.5");
            QTest::keyClick(field, Qt::Key_Return);
        });
        QTest::mouseClick(cell, Qt::LeftButton);
        ASSERT_EQ(answer.count(), 1);
        EXPECT_EQ(answer.seen()[0].title, "Enter Frequency");
    }
    // 612.5 typed in MHz is stored as 612500 kHz and shown padded to three decimals.
    EXPECT_EQ(controller->editor().working().channels[2].frequency, 612500u);
    EXPECT_EQ(cell->name(), "612.500");
    EXPECT_EQ(frequencyColour(3), kGreen);

    // Space and Enter open it from the keyboard; Cancel changes nothing.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        // A new answerer for each key, so its count starts again and must be 1 both times.
        ModalAnswerer answer(ModalAnswerer::press("Cancel"));
        cell->setFocus();
        QTest::keyClick(cell, key);
        EXPECT_EQ(answer.count(), 1) << key;
        EXPECT_EQ(controller->editor().working().channels[2].frequency, 612500u);
    }
}

TEST_F(ChannelTableTest, AChannelThatGoesWhileItsDialogIsOpenTakesNoFrequency)
{
    start({});
    // Runs while the dialog of channel 8 is open, so the table is refreshed underneath it and the
    // channel being edited disappears.
    ModalAnswerer answer([this](QWidget *dialog) {
        // A unit with 6 channels arrives and its settings replace the 8 default channels.
        deliver(ConnectedEvent{"U2", "p"}, {sixChannels()});
        auto *field = dialog->findChild<QLineEdit *>("field");
        field->selectAll();
        // Inside the defaults' range of 500 to 700 MHz that the dialog was opened with.
        QTest::keyClicks(field, "512.5");
        QTest::keyClick(field, Qt::Key_Return);
    });
    QTest::mouseClick(row(8)->frequencyCell(), Qt::LeftButton);
    ASSERT_EQ(answer.count(), 1);
    // Accepting the dialog must neither bring channel 8 back nor enlarge the working settings to
    // hold its value.
    EXPECT_EQ(table->rowCount(), 6);
    EXPECT_EQ(controller->editor().working().channels.size(), 6u);
    EXPECT_TRUE(controller->roster().hasUnitSettings());
}

TEST_F(ChannelTableTest, RowsThatJoinLaterFollowTheRowsAboveInTabOrder)
{
    start({});
    ASSERT_EQ(table->rowCount(), 8);
    // Rows 9 and 10 are created after the button that follows the table. Qt puts new widgets at
    // the end of the tab chain, so unless the table orders them they would come after that button.
    deliver(ConnectedEvent{"U1", "p"}, {unitInfo("U1", editorSettings("Ten", 10))});
    ASSERT_EQ(table->rowCount(), 10);
    activate();
    before->setFocus();
    std::vector<QWidget *> expected;
    for (int channel = 1; channel <= 10; ++channel)
        for (QWidget *control : row(channel)->controls())
            if (!control->isHidden()) // "Use a spare" only shows for a channel in conflict
                expected.push_back(control);
    // Reaching this button last shows that the new rows did not end up behind it.
    expected.push_back(after);
    for (QWidget *control : expected) {
        // The key goes to whatever has the focus now, so each step continues from the last. A
        // wrong stop would shift all later ones, which is why the check ends the test.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control) << control->accessibleName().toStdString();
    }
}

TEST_F(ChannelTableTest, ARefreshedTableShowsWhatAFreshOneShows)
{
    UnitSettings alpha = editorSettings("Alpha", 8);
    alpha.channels[0].frequency = 698005;
    start({unitInfo("U1", alpha), sixChannels()});
    // The steps from here to the preset each change what rows show, such as shading, asterisks,
    // grey and red, so anything a refresh fails to reset stays visible in the old table.
    QTest::mouseClick(row(2)->enableSwitch(), Qt::LeftButton);
    controller->selectUnit(kAllUnitsKey);
    controller->selectUnit("U2");
    controller->selectUnit(kAllUnitsKey);
    applyPreset([](WorkingSettings &w) {
        // The given values fill only the channels that resize() adds; existing ones keep theirs.
        w.channels.resize(9, {600000, true, true, false});
        w.channels[3].delayEnable = true;
    });

    // Built directly from the final state, with none of the steps above behind it, so it serves as
    // the reference.
    ChannelTable fresh(controller->editor(), controller->roster());
    EXPECT_EQ(viewOf(*table), viewOf(fresh));
    // The range label belongs to no row, so the comparison of rows does not cover it.
    EXPECT_EQ(table->rangeLabel()->text(), fresh.rangeLabel()->text());
}

} // namespace
} // namespace ktl::test
