/*
 * Checks the channel table's frequency check line, its conflict marks and its buttons in a shown
 * window. Units come in through start() and deliver(), edits through the editor's working copy and
 * distances through the rules; the line, the marks and their tips are read right after each
 * change. A button's dialogs run inside the click, so the ModalAnswerer, and the ScopedFilePicker
 * where a file is asked for, must exist before it. The fixture's rules leave two kinds of conflict
 * on, which keeps the expected counts small enough to work out by hand. The widgets must go before
 * the controller they were built on.
 */
#include "channel_table.h"

#include "file_picker_fixture.h"
#include "find_frequencies_dialog.h"
#include "frequency_carriers.h"
#include "frequency_cell.h"
#include "frequency_check_line.h"
#include "frequency_rules_setting.h"
#include "settings_editor_fixture.h"
#include "snack_bar.h"
#include "theme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

namespace ktl::test {
namespace {

// One channel for each frequency, in kHz. The channels come enabled, so each counts in the line:
// Alpha with {470040, 520000} and Bravo with {478000, 486000} make "among 4 channels".
UnitSettings withFrequencies(const std::string &name, const std::vector<std::uint32_t> &khz)
{
    UnitSettings s = editorSettings(name, static_cast<int>(khz.size()));
    for (std::size_t i = 0; i < khz.size(); ++i)
        s.channels[i].frequency = khz[i];
    return s;
}

// "Find" in the find dialog as it opens, then "OK" on the report.
std::function<void(QWidget *)> findThenOk()
{
    // Keeps no state: each dialog is judged as it comes, so the same function answers the find
    // dialog and then its report.
    return [](QWidget *dialog) {
        const bool isFind = qobject_cast<FindFrequenciesDialog *>(dialog) != nullptr;
        QAbstractButton *button = buttonWithText(dialog, isFind ? "Find" : "OK");
        // A result that leaves conflicts has no OK but a question, and would fail here: use this
        // where the find is expected to come out clean.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

// The Active group is named so that the colour does not depend on whether the test's window
// happens to be the active one.
QColor textOf(const QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::WindowText);
}

// The tip is set as HTML. Going through a document decodes its entities and turns its line breaks
// into "\n", so tests can compare the words the user reads. An empty tip gives an empty string.
QString plainToolTip(const QWidget *w)
{
    QTextDocument document;
    document.setHtml(w->toolTip());
    return document.toPlainText();
}

class FrequencyCheckTest : public SettingsEditorTest {
protected:
    void SetUp() override
    {
        SettingsEditorTest::SetUp();
        window = std::make_unique<QWidget>();
        rules = &controller->frequencies().rules();
        // Third order only, so that the conflicts below are the only ones.
        rules->setRules({350, 100, 0, 0});
        auto *layout = new QVBoxLayout(window.get());
        table =
            new ChannelTable(controller->editor(), controller->roster(), controller->frequencies());
        // Hands the table to the window, which deletes it in destroyWidgets().
        layout->addWidget(table);
        window->resize(900, 700);
        window->show();
    }
    void destroyWidgets() override { window.reset(); }

    // Alpha ch 1 sits 40 kHz from 2 × Bravo ch 1 − Bravo ch 2; Bravo ch 2 sits 40 kHz from
    // 2 × Bravo ch 1 − Alpha ch 1.
    void startWithKnownConflict()
    {
        // In kHz: 2 × 478000 − 486000 = 470000, 40 from Alpha's 470040, and 2 × 478000 − 470040 =
        // 485960, 40 from Bravo's 486000. Both are inside the 100 kHz set for the third order.
        // Bravo ch 1 and Alpha ch 2 are hit by nothing.
        start({unitInfo("U1", withFrequencies("Alpha", {470040, 520000})),
               unitInfo("U2", withFrequencies("Bravo", {478000, 486000}))});
    }

    // Takes the channel number as the user sees it, from 1, while rows count from 0: mark(3) is in
    // row(2).
    QLabel *mark(int channel) const { return table->row(channel - 1)->conflictMark(); }
    QString summary() const { return table->checkLine()->summary()->text(); }

    std::unique_ptr<QWidget> window;
    // The distances are given in kHz in the order of the rules dialog: spacing, two-carrier 3rd
    // order, two-carrier 5th order, three-carrier 3rd order. A 0 turns that check off; a fifth
    // value of true treats each unit's channels as separate transmitters.
    FrequencyRulesSetting *rules = nullptr;
    ChannelTable *table = nullptr;
};

TEST_F(FrequencyCheckTest, AChannelInConflictIsMarkedAndItsTipSaysWhy)
{
    startWithKnownConflict();
    ASSERT_NE(table->checkLine(), nullptr);
    // The line counts over all units, Alpha ch 1 and Bravo ch 2, but the table shows Alpha's rows,
    // so one mark is visible.
    EXPECT_EQ(summary(), "Frequency check: 2 channels in conflict");
    EXPECT_TRUE(mark(1)->isVisible());
    EXPECT_FALSE(mark(2)->isVisible());
    EXPECT_EQ(accessibleName(mark(1)), "Frequency conflict");
    EXPECT_EQ(plainToolTip(mark(1)), "2 \u00d7 478.000 \u2212 486.000 = 470.000 MHz, 0.040 MHz "
                                     "from this channel (Bravo ch 1, Bravo ch 2)");
    // None of the colours that tell values apart.
    const QColor colour = textOf(mark(1));
    for (const QColor &taken : {kCyan, kGreen, kRed, kGrey})
        EXPECT_NE(colour, taken);
    EXPECT_EQ(mark(1)->textFormat(), Qt::PlainText);

    // Every change is checked: moving the channel away clears the mark and the line.
    controller->editor().update([](WorkingSettings &w) { w.channels[0].frequency = 500000; });
    // Alpha ch 1 is now at 500000. Bravo ch 2 is clear as well, because the product that hit it
    // was made with Alpha's old 470040.
    EXPECT_FALSE(mark(1)->isVisible());
    EXPECT_TRUE(mark(1)->toolTip().isEmpty());
    EXPECT_EQ(summary(), "Frequency check: no conflicts among 4 channels");
    // A disabled channel is no carrier.
    controller->editor().update([](WorkingSettings &w) { w.channels[1].channelEnable = false; });
    EXPECT_EQ(summary(), "Frequency check: no conflicts among 3 channels");
}

// Until every unit is read the line says what it waits for, never "no conflicts"; conflicts
// among the units read count "so far" once the unit being edited is one of them.
TEST_F(FrequencyCheckTest, WhileAUnitIsNotReadTheLineSaysWhatItWaitsFor)
{
    // Made now and delivered at the end; until then U3 is in the roster with empty settings, which
    // is what "not read" means here.
    const UnitInfo charlie = unitInfo("U3", withFrequencies("Charlie", {600000}));
    start({unitInfo("U1", withFrequencies("Alpha", {470040, 520000})),
           unitInfo("U2", withFrequencies("Bravo", {478000, 486000})), unitInfo("U3", {})});
    // The "so far" wording depends on the edited unit being read, so the test makes sure that U1
    // is the one selected.
    ASSERT_EQ(controller->roster().selectedUnit()->uuid, "U1");
    EXPECT_EQ(summary(),
              "Frequency check: 2 channels in conflict so far, waiting for the settings of 1 unit");
    // Conflicts already found give the warning colour even while a unit is awaited; waiting alone
    // is muted, as checked further down.
    EXPECT_EQ(textOf(table->checkLine()->summary()), QColor::fromRgb(kWarningColour));
    controller->editor().update([](WorkingSettings &w) { w.channels[0].frequency = 500000; });
    EXPECT_EQ(summary(), "Frequency check: waiting for the settings of 1 unit");
    EXPECT_EQ(textOf(table->checkLine()->summary()), QColor::fromRgb(kMutedColour));
    // A find now could land on the unread unit's channels: it says so, without its dialog.
    const WorkingSettings before = controller->editor().working();
    {
        // One dialog, answered with OK: the find is refused before its own dialog opens.
        ModalAnswerer answer(ModalAnswerer::press("OK"));
        QTest::mouseClick(table->checkLine()->findButton(), Qt::LeftButton);
        ASSERT_EQ(answer.count(), 1);
        EXPECT_EQ(answer.seen()[0].texts,
                  (QStringList{"Find frequencies",
                               "No frequencies placed: waiting for the settings of 1 unit, whose "
                               "channels the new frequencies must keep clear of. Find again once "
                               "they are read."}));
    }
    EXPECT_EQ(controller->editor().working(), before);

    // The roster's Alpha still has 470040, which would clash with Bravo. The line says "no
    // conflicts" because for the edited unit it goes by the working copy, at 500000. The five are
    // 2 + 2 + 1 channels.
    deliver(SettingsEvent{"U3", *charlie.settings},
            {unitInfo("U1", withFrequencies("Alpha", {470040, 520000})),
             unitInfo("U2", withFrequencies("Bravo", {478000, 486000})), charlie});
    EXPECT_EQ(summary(), "Frequency check: no conflicts among 5 channels");
}

// With the unit being edited not read, the working copy holds factory defaults: whatever they
// would clash with is not counted.
TEST_F(FrequencyCheckTest, FactoryDefaultsAreNeverCounted)
{
    // The widgets hold the controller: they go first, and are made again over the new one.
    window.reset();
    // These two defaults are 25 kHz apart, so they clash as soon as they are counted. They are set
    // before the controller is made again, for its working copy to start from them.
    fake.defaults.channels[0].frequency = 478000;
    fake.defaults.channels[1].frequency = 478025;
    recreateController();
    window = std::make_unique<QWidget>();
    // The old pointer went with the old controller, so rules and table are both fetched anew.
    rules = &controller->frequencies().rules();
    auto *layout = new QVBoxLayout(window.get());
    table = new ChannelTable(controller->editor(), controller->roster(), controller->frequencies());
    layout->addWidget(table);
    start({unitInfo("U1", {}), unitInfo("U2", {})});
    const std::vector<ChannelSettings> &working = controller->editor().working().channels;
    ASSERT_TRUE(working[0].channelEnable && working[1].channelEnable);
    // Proves the premise: the same check run straight on the working copy does find conflicts.
    // Without this the line could be quiet just because there was nothing to find.
    ASSERT_GT(checkCarriers(frequencyCarriers(controller->roster(), controller->editor().working()),
                            working.size(), rules->rules())
                  .carriersInConflict,
              0u);
    EXPECT_EQ(summary(), "Frequency check: waiting for the settings of 2 units");
    EXPECT_EQ(textOf(table->checkLine()->summary()), QColor::fromRgb(kMutedColour));
}

TEST_F(FrequencyCheckTest, UnderAllUnitsTheSharedTableIsOneSetOfTransmitters)
{
    // The same working copy goes to both units: their channel 1s share one frequency.
    start({unitInfo("U1", withFrequencies("Alpha", {470000, 520000})),
           unitInfo("U2", withFrequencies("Bravo", {600000}))});
    // Bravo has one channel and so takes part in the first row alone: with Alpha's two that is 3
    // channels, and Bravo's own 600000 no longer counts.
    controller->selectUnit(kAllUnitsKey);
    EXPECT_EQ(summary(), "Frequency check: no conflicts among 3 channels");
    EXPECT_FALSE(mark(1)->isVisible());

    // With each unit's channels as separate transmitters, each clashes with its twin.
    rules->setRules({350, 100, 0, 0, true});
    // Alpha ch 1 and Bravo ch 1 are both at 470000, 0 kHz apart. Channel 2 exists on Alpha alone,
    // so it has no twin to clash with.
    EXPECT_EQ(summary(), "Frequency check: 2 channels in conflict");
    EXPECT_TRUE(mark(1)->isVisible());
    // One row stands for a channel on both units here, so its tip has a line for each, led by the
    // unit it is about.
    EXPECT_EQ(plainToolTip(mark(1)),
              "Alpha ch 1: 470.000 MHz, 0.000 MHz from this channel (Bravo ch 1)\n"
              "Bravo ch 1: 470.000 MHz, 0.000 MHz from this channel (Alpha ch 1)");
    EXPECT_FALSE(mark(2)->isVisible());
}

// Channels 1 and 3 are both at 470000. The later one is marked and counted, so the line says 1
// channel and not 2, and channel 1 stays unmarked.
TEST_F(FrequencyCheckTest, AChannelOnAnEarlierChannelsFrequencyIsMarkedAsARepeat)
{
    start({unitInfo("U1", withFrequencies("Alpha", {470000, 520000, 470000})),
           unitInfo("U2", withFrequencies("Bravo", {600000}))});
    // Bravo has no channel 3, so the repeat is counted once under all units too.
    for (const char *selected : {"U1", kAllUnitsKey}) {
        SCOPED_TRACE(selected);
        controller->selectUnit(selected);
        EXPECT_EQ(summary(), "Frequency check: 1 channel in conflict");
        EXPECT_FALSE(mark(1)->isVisible());
        EXPECT_TRUE(mark(3)->isVisible());
        EXPECT_EQ(plainToolTip(mark(3)), "Channel 3 repeats channel 1's frequency");
    }
}

TEST_F(FrequencyCheckTest, FindFrequenciesFillsTheWorkingCopyWithCleanOnes)
{
    // Back to the default rules, in place of the fixture's shorter set, so that the find is
    // checked against the same rules as the plain FrequencyRules{} used below.
    rules->setRules({});
    // Alpha's four channels all within 75 kHz of each other; Bravo's two stay as they are.
    start({unitInfo("U1", withFrequencies("Alpha", {606000, 606025, 606050, 606075})),
           unitInfo("U2", withFrequencies("Bravo", {478000, 486000}))});
    EXPECT_EQ(summary(), "Frequency check: 4 channels in conflict");

    // The dialog's defaults: every channel, in the whole common range, nothing on the air.
    ModalAnswerer answer(findThenOk());
    QTest::mouseClick(table->checkLine()->findButton(), Qt::LeftButton);
    ASSERT_EQ(answer.count(), 2);
    EXPECT_EQ(answer.seen()[1].title, "Find frequencies");
    // contains() matches a whole entry, so the report must be this sentence alone, with nothing
    // added about exclusions or other systems.
    EXPECT_TRUE(answer.seen()[1].texts.contains("Placed 4 clean frequencies."));

    const std::vector<ChannelSettings> &channels = controller->editor().working().channels;
    // Starts with Bravo's two, which the find had to place around, and gathers the four new ones.
    // The six are then checked by checkFrequencies itself, apart from what the line says.
    std::vector<std::uint32_t> all = {478000, 486000};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(channels[i].frequency, 470000u);
        EXPECT_LE(channels[i].frequency, 698000u);
        // The frequencies found must be whole multiples of 25 kHz.
        EXPECT_EQ(channels[i].frequency % 25, 0u);
        all.push_back(channels[i].frequency);
        // Green is the colour of a value changed in the working copy; one left as it was is cyan,
        // as the import test shows.
        EXPECT_EQ(textOf(table->row(i)->frequencyCell()), kGreen);
        EXPECT_FALSE(mark(i + 1)->isVisible());
    }
    EXPECT_TRUE(checkFrequencies(all, FrequencyRules{}).empty());
    EXPECT_EQ(summary(), "Frequency check: no conflicts among 6 channels");
    // Nothing is written until "Write KTL".
    EXPECT_TRUE(fake.writeUnits.empty());
    EXPECT_TRUE(fake.writeAlls.empty());
}

// Twins on one frequency are either one transmitter or two, by the rule. Find must follow the same
// rule as the line, or it would report clean frequencies that the line then counts as conflicts.
TEST_F(FrequencyCheckTest, UnderAllUnitsFindAndTheLineAgreeUnderEitherRule)
{
    rules->setRules({});
    // Both units' four channels within 75 kHz of each other, the same on both.
    const std::vector<std::uint32_t> crowded = {606000, 606025, 606050, 606075};
    start({unitInfo("U1", withFrequencies("Alpha", crowded)),
           unitInfo("U2", withFrequencies("Bravo", crowded))});
    controller->selectUnit(kAllUnitsKey);
    // Within each unit all four channels are inside 75 kHz, so 4 + 4 are in conflict without
    // counting twins against each other.
    EXPECT_EQ(summary(), "Frequency check: 8 channels in conflict");

    // Each unit with its own transmitters: twins can never be clean, and Find says so.
    rules->setRules({350, 100, 50, 50, true});
    const WorkingSettings before = controller->editor().working();
    {
        ModalAnswerer refused(ModalAnswerer::press("OK"));
        QTest::mouseClick(table->checkLine()->findButton(), Qt::LeftButton);
        ASSERT_EQ(refused.count(), 1);
        // value(1) gives an empty string when the dialog has no second text, so the check fails
        // with a message and does not read past the end.
        EXPECT_TRUE(
            refused.seen()[0].texts.value(1).startsWith("No frequencies placed: the 2 units"))
            << refused.seen()[0].texts.value(1).toStdString();
    }
    EXPECT_EQ(controller->editor().working(), before);
    EXPECT_EQ(summary(), "Frequency check: 8 channels in conflict");

    // Shared: placed once for both units, and the line finds them clean.
    rules->setRules({});
    ModalAnswerer placed(findThenOk());
    QTest::mouseClick(table->checkLine()->findButton(), Qt::LeftButton);
    // Under the shared rule the find dialog does open, and its report follows.
    ASSERT_EQ(placed.count(), 2);
    EXPECT_TRUE(placed.seen()[1].texts.contains("Placed 4 clean frequencies."));
    // Four frequencies were placed but eight channels are checked, as each one is used on both
    // units.
    EXPECT_EQ(summary(), "Frequency check: no conflicts among 8 channels");
    for (int channel = 1; channel <= 4; ++channel)
        EXPECT_FALSE(mark(channel)->isVisible()) << channel;
}

TEST_F(FrequencyCheckTest, TheRulesDialogSetsWhetherEachUnitHasItsOwnTransmitters)
{
    start({unitInfo("U1", withFrequencies("Alpha", {470000})),
           unitInfo("U2", withFrequencies("Bravo", {470000}))});
    // Two units on 470000 are no conflict while channel 1 of both counts as one transmitter. This
    // is the state the box has to change, so it is made sure of first.
    ASSERT_EQ(summary(), "Frequency check: no conflicts among 2 channels");
    QString name;
    ModalAnswerer answer([&](QWidget *dialog) {
        // The keyboard alone: past the four distances to the box, Space, Enter.
        QWidget *focus = dialog->focusWidget();
        // Four Tabs lead from the spacing field over the three order fields to the box. A lost
        // focus ends the loop early, and the null check on the box then reports it.
        for (int i = 0; i < 4 && focus; ++i) {
            QTest::keyClick(focus, Qt::Key_Tab);
            focus = dialog->focusWidget();
        }
        auto *box = qobject_cast<QCheckBox *>(focus);
        ASSERT_NE(box, nullptr);
        name = accessibleName(box);
        EXPECT_EQ(box->text(), name);
        EXPECT_FALSE(box->isChecked());
        // Space ticks the box and Return accepts the dialog; the rules are looked at after the
        // dialog has closed.
        QTest::keyClick(box, Qt::Key_Space);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(table->checkLine()->rulesButton(), Qt::LeftButton);
    ASSERT_EQ(answer.count(), 1);
    EXPECT_EQ(name, "Treat each unit's channels as separate transmitters");
    EXPECT_TRUE(rules->rules().separateUnits);
    EXPECT_EQ(summary(), "Frequency check: 2 channels in conflict");
}

TEST_F(FrequencyCheckTest, TheRulesDialogChangesTheCheck)
{
    startWithKnownConflict();
    ASSERT_EQ(summary(), "Frequency check: 2 channels in conflict");
    QStringList names;
    // Held by pointer so that it can be ended before the answerer for Cancel is made, while the
    // test goes on in the same scope.
    auto answer = std::make_unique<ModalAnswerer>([&](QWidget *dialog) {
        // Drawn inside the main window, not as a window of its own.
        EXPECT_FALSE(dialog->isWindow());
        // The dialog is a child within the table's window, so both have the same top-level widget.
        EXPECT_EQ(dialog->window(), table->window());
        for (QSpinBox *field : dialog->findChildren<QSpinBox *>())
            names << accessibleName(field);
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // The keyboard alone: Tab to the third-order field, type 0, Enter.
        QWidget *focus = dialog->focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), "spacing");
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = dialog->focusWidget();
        ASSERT_EQ(focus->objectName(), "im3");
        // Selects the old value first, so the 0 replaces the 100 and is not typed next to it.
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, "0");
        QTest::keyClick(focus, Qt::Key_Return);
    });
    QTest::mouseClick(table->checkLine()->rulesButton(), Qt::LeftButton);
    ASSERT_EQ(answer->count(), 1);
    answer.reset();
    EXPECT_EQ(names, QStringList({"Fundamental spacing", "Two-carrier 3rd order",
                                  "Two-carrier 5th order", "Three-carrier 3rd order"}));
    // Just the field that was typed into has changed; the spacing is still 350.
    EXPECT_EQ(rules->rules(), (FrequencyRules{350, 0, 0, 0}));
    // Both known conflicts were of the third order, 40 kHz from a product, so turning that check
    // off clears them without moving a channel.
    EXPECT_EQ(summary(), "Frequency check: no conflicts among 4 channels");
    EXPECT_FALSE(mark(1)->isVisible());

    // Cancel keeps the rules.
    ModalAnswerer cancel(ModalAnswerer::press("Cancel"));
    QTest::mouseClick(table->checkLine()->rulesButton(), Qt::LeftButton);
    ASSERT_EQ(cancel.count(), 1);
    EXPECT_EQ(rules->rules(), (FrequencyRules{350, 0, 0, 0}));
}

// Gives the path back so the call can stand where the path is needed. The file is closed by then
// and can be read at once.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A file that cannot be opened reads as "(missing)", so a failed comparison tells it apart from
// one that was written empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST_F(FrequencyCheckTest, AnImportedListFillsTheChannelsAndSaysWhatWasNotTaken)
{
    // Alpha tunes 470–542 MHz, which is what puts the list's 560,000 out of reach. Its channels
    // start disabled, so an enabled one afterwards can be put down to the import.
    UnitSettings alpha = editorSettings("Alpha", 4, 470000, 542000);
    for (std::size_t i = 0; i < alpha.channels.size(); ++i)
        alpha.channels[i] = {500000 + 10000 * static_cast<std::uint32_t>(i), false, false, false};
    start({unitInfo("U1", alpha), unitInfo("U2", withFrequencies("Bravo", {600000}))});
    QTemporaryDir folder;
    const QString list =
        writeFile(folder.filePath("show.csv"),
                  "Channel;MHz\nVox;470,125\nIEM;560,000\nGtr;481.002\nBass;485.25\n");

    ScopedFilePicker picker(list);
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    QTest::mouseClick(table->checkLine()->importButton(), Qt::LeftButton);
    ASSERT_EQ(picker.requests().size(), 1u);
    EXPECT_EQ(picker.requests()[0].purpose, FileRequest::Purpose::Open);
    EXPECT_EQ(picker.requests()[0].title, "Import frequencies");
    ASSERT_EQ(answer.count(), 1);
    EXPECT_EQ(answer.seen()[0].title, "Import frequencies");
    // A refused entry still uses up its channel: Bass goes to channel 4, its place in the list,
    // and does not move up into 2 or 3.
    EXPECT_EQ(answer.seen()[0].texts,
              QStringList({"Import frequencies", "From " + QDir::toNativeSeparators(list) + ":",
                           "Took 2 frequencies:", "Vox: 470.125 MHz into channel 1",
                           "Bass: 485.250 MHz into channel 4", "Not taken:",
                           "line 3 (IEM): 560.000 MHz is outside 470.000\u2013542.000 MHz; "
                           "channel 2 is left as it was",
                           "line 4 (Gtr): 481.002 MHz is not on the 5 kHz grid; channel 3 is left "
                           "as it was"}));

    // Each frequency is in the channel of its place in the list; the refused ones' are as they
    // were.
    const std::vector<ChannelSettings> &channels = controller->editor().working().channels;
    EXPECT_EQ(channels[0].frequency, 470125u);
    EXPECT_EQ(channels[3].frequency, 485250u);
    // Taking a frequency also enables its channel; the refused ones stay disabled.
    EXPECT_TRUE(channels[0].channelEnable && channels[3].channelEnable);
    EXPECT_FALSE(channels[1].channelEnable || channels[2].channelEnable);
    EXPECT_EQ(channels[1].frequency, alpha.channels[1].frequency);
    EXPECT_EQ(textOf(table->row(0)->frequencyCell()), kGreen);
    EXPECT_EQ(textOf(table->row(1)->frequencyCell()), kCyan);
    // The carriers are Alpha's channels 1 and 4 and Bravo's one. The two still disabled do not
    // count.
    EXPECT_EQ(summary(), "Frequency check: no conflicts among 3 channels");
    EXPECT_TRUE(fake.writeUnits.empty());
    EXPECT_TRUE(fake.writeAlls.empty());
}

TEST_F(FrequencyCheckTest, AnImportThatCannotReadTheFileChangesNothing)
{
    start({unitInfo("U1", withFrequencies("Alpha", {470000, 480000}))});
    const WorkingSettings before = controller->editor().working();
    QTemporaryDir folder;
    // One byte over the limit, taken from the constant so the file stays just too large if the
    // limit is changed.
    const QString big = writeFile(folder.filePath("big.csv"),
                                  QByteArray(FrequencyCheckLine::kMaxListBytes + 1, '1'));
    const QString missing = folder.filePath("missing.csv");
    struct Case {
        QString path;
        QString startsWith; // the report's one line
    };
    // For the file that is not there the text is checked up to the colon; the reason after it is
    // left open. The empty path stands for a cancelled dialog.
    for (const Case &c :
         {Case{big, "Nothing was imported from " + QDir::toNativeSeparators(big) +
                        ": it is larger than 1 MB, far more than a frequency list"},
          Case{missing, "Nothing was imported from " + QDir::toNativeSeparators(missing) + ": "},
          Case{QString(), QString()}}) {
        SCOPED_TRACE(c.path.toStdString());
        ScopedFilePicker picker(c.path); // empty: the user cancelled
        ModalAnswerer answer(ModalAnswerer::press("OK"));
        QTest::mouseClick(table->checkLine()->importButton(), Qt::LeftButton);
        // Cancelling is no failure, so it must bring no message at all.
        if (c.path.isEmpty()) {
            EXPECT_EQ(answer.count(), 0);
        } else {
            ASSERT_EQ(answer.count(), 1);
            // The size is asserted first because texts[1] is read next.
            ASSERT_EQ(answer.seen()[0].texts.size(), 2); // the title and the line
            EXPECT_TRUE(answer.seen()[0].texts[1].startsWith(c.startsWith))
                << answer.seen()[0].texts[1].toStdString();
        }
        EXPECT_EQ(controller->editor().working(), before);
    }
}

TEST_F(FrequencyCheckTest, ExportWritesTheEnabledChannelsOfTheEditedUnit)
{
    start({unitInfo("U1", withFrequencies("Alpha", {470125, 480000, 490000})),
           unitInfo("U2", withFrequencies("Bravo", {600000}))});
    controller->editor().update([](WorkingSettings &w) { w.channels[1].channelEnable = false; });
    QTemporaryDir folder;
    const QString path = folder.filePath("list.csv");

    ScopedFilePicker picker(path);
    QTest::mouseClick(table->checkLine()->exportButton(), Qt::LeftButton);
    ASSERT_EQ(picker.requests().size(), 1u);
    EXPECT_EQ(picker.requests()[0].purpose, FileRequest::Purpose::Save);
    EXPECT_EQ(picker.requests()[0].suggestedName, "frequencies.csv");
    // The names keep the channel numbers of the table, so with channel 2 disabled the second line
    // is "ch 3". Bravo is not in the list, as the export is of the unit being edited.
    EXPECT_EQ(readFile(path), "Alpha ch 1;470.125\nAlpha ch 3;490.000\n");
    // Success is told in the snack bar and not in a dialog, which is why that first click needed
    // no answerer.
    const SnackBar *bar = window->findChild<SnackBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), "Exported 2 frequencies to " + QDir::toNativeSeparators(path));

    // A file that cannot be written is said so.
    picker.answer(folder.filePath("no such folder/list.csv"));
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    QTest::mouseClick(table->checkLine()->exportButton(), Qt::LeftButton);
    // Opening a file for writing does not create its folder, so the export fails and says so in a
    // dialog.
    ASSERT_EQ(answer.count(), 1);
    EXPECT_TRUE(answer.seen()[0].texts.value(1).startsWith("Not exported to "));

    // No enabled channel: nothing to ask a file for.
    controller->editor().update([](WorkingSettings &w) {
        for (ChannelSettings &c : w.channels)
            c.channelEnable = false;
    });
    QTest::mouseClick(table->checkLine()->exportButton(), Qt::LeftButton);
    // The same answerer is still counting: the failed export was its first dialog, this is its
    // second.
    ASSERT_EQ(answer.count(), 2);
    EXPECT_EQ(answer.seen()[1].texts,
              QStringList({"Export frequencies", "No enabled channels to export."}));
    // The two requests are from the first two exports; the third click ended before a file was
    // asked for.
    EXPECT_EQ(picker.requests().size(), 2u);
}

} // namespace
} // namespace ktl::test
