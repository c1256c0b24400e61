/*
 * Drives the main page with simulated clicks and keys and checks what it shows, what it sends and
 * where the focus goes. Tests put units in place with start() and feed later events through
 * deliver(); the page reacts through the controller, whose editor holds the unwritten changes,
 * while the fake records each call and leaves it open until the test answers it. A write thus runs
 * from click through review, recorded call, answer and finish event to the result dialog. Dialogs
 * are answered by helpers that must exist before the action that opens them. The last group of
 * tests answers the write review itself.
 */
#include "main_page.h"

#include "busy_ring.h"
#include "channel_table.h"
#include "connection_panel.h"
#include "general_settings_panel.h"
#include "info_dialog.h"
#include "main_window_fixture.h"
#include "preset_dialog.h"
#include "theme.h"
#include "write_review_dialog.h"

#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace ktl::test {
namespace {

// The banner tests compare these texts in full, so a change of wording in the page has to be made
// here as well.
const QString kNoKtlText =
    "No KTL connected. You can prepare settings or presets now; connect a KTL with its USB cable "
    "and press Write KTL. Differences from the unit show in green.";
// Expected when a problem is about permissions and the APPIMAGE environment variable is set;
// without the variable the package hint below takes its place.
const QString kAppImageHint =
    "Run this AppImage once with --install-udev-rule and reconnect the unit, or add your user to "
    "the \"dialout\" group and log in again.";
const QString kPackageHint = "Reinstall the Morvel KTL package and reconnect the unit, or add "
                             "your user to the \"dialout\" group and log in again.";
// Expected for a problem that does not contain the permission phrase, whether or not the app runs
// as an AppImage.
const QString kOtherProgramHint = "Close any other program using the KTL (or another copy of this "
                                  "app) and reconnect the unit.";

// Puts a shown page on top of the controller and presets that the base fixture provides. Several
// tests call TearDown() and SetUp() in a loop to get a fresh page for each case, so whatever is
// added here must survive being built more than once in a test.
class MainPageTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base has to run first, because the page is constructed from the controller and
        // presets.
        MainWindowTest::SetUp();
        page = std::make_unique<MainPage>(*controller, *presets);
        // A fixed size gives the layout checks a known start, and the page must be shown because
        // isVisible() is false for children of a hidden window.
        page->resize(1100, 900);
        page->show();
        approver.emplace();
    }
    void destroyWidgets() override
    {
        // The page was given references to the controller and presets, so it has to go while they
        // still exist.
        approver.reset();
        page.reset();
    }

    // Finds a descendant by object name at any depth. It uses EXPECT because gtest's ASSERT macros
    // need a function that returns void; the failure message gives the name that was not found.
    template <typename T> T *child(const char *name) const
    {
        T *widget = page->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLabel *banner() const { return child<QLabel>("statusBanner"); }
    // Asks whether the banner would show if the page did, so the answer does not depend on the
    // page itself being on the screen.
    bool bannerShown() const { return banner()->isVisibleTo(page.get()); }
    QToolButton *button(const char *name) const { return child<QToolButton>(name); }
    // True when the indicator has replaced the button. If both show, or neither does, this is
    // false, so a half-finished swap does not pass as writing.
    bool writing() const
    {
        QWidget *indicator = child<QWidget>("writingIndicator");
        return indicator->isVisible() && !button("writeButton")->isVisible();
    }

    // A working copy that differs from the unit, so that a write has something to send.
    void changeDelay() const
    {
        // The sample unit has a delay of 120, as the review rows further down show, so 20 is a
        // real difference.
        controller->editor().update([](WorkingSettings &w) { w.delayMs = 20; });
    }

    // As startBatch, with Return on a focused "Write KTL" in the active window.
    void startKeyboardBatch()
    {
        start({unitAlpha()});
        // Focus set in an inactive window does not become the application's focus, so the window
        // is activated before the button gets it.
        activate();
        QToolButton *write = button("writeButton");
        changeDelay();
        write->setFocus();
        QTest::keyClick(write, Qt::Key_Return);
        // The review has been approved by the approver at this point, so the call is already
        // recorded. A failing ASSERT leaves this helper, not the test that called it.
        ASSERT_EQ(fake.writeUnits.size(), 1u);
        fake.answerWriteUnit();
        ASSERT_TRUE(writing());
    }

    // Starts with Alpha selected and loaded, presses "Write KTL" and lets the unit accept.
    void startBatch()
    {
        start({unitAlpha()});
        changeDelay();
        QTest::mouseClick(button("writeButton"), Qt::LeftButton);
        ASSERT_EQ(fake.writeUnits.size(), 1u);
        fake.answerWriteUnit();
        // Accepting the call does not end the batch: the unit stays pending until a
        // WriteFinishedEvent for it arrives.
        ASSERT_FALSE(controller->batch().pendingWrites().empty());
    }

    void activate()
    {
        QApplication::setActiveWindow(page.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }

    // Held by pointer so that a test can destroy the page early while the controller lives on.
    std::unique_ptr<MainPage> page;
    // Answers the review before a write with "Write" unless a test resets it.
    std::optional<WriteReviewApprover> approver;
};

TEST_F(MainPageTest, WithoutUnitsTheBannerSaysNoKtlAndOnlyPresetsWorks)
{
    start({});
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(banner()->text(), kNoKtlText);
    // alignment() also carries vertical flags, so the horizontal one is masked out before it is
    // compared.
    EXPECT_EQ(banner()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(textColour(banner()), QColor::fromRgb(kMutedColour));
    EXPECT_TRUE(button("presetsButton")->isEnabled());
    EXPECT_FALSE(button("readButton")->isEnabled());
    EXPECT_FALSE(button("writeButton")->isEnabled());

    // "Presets" opens the preset dialog (drawn over the window) once the click has returned;
    // Escape closes it.
    bool opened = false;
    QTest::mouseClick(button("presetsButton"), Qt::LeftButton);
    // The click must return before the dialog exists; a dialog opened inside the click handler
    // would fail here.
    EXPECT_FALSE(page->window()->findChild<PresetDialog *>());
    // Queued after the click and fired once from the event loop. The dialog has to be visible at
    // that moment, otherwise opened stays false and the wait below runs out.
    QTimer::singleShot(0, [&] {
        auto *dialog = page->window()->findChild<PresetDialog *>();
        opened = dialog && dialog->isVisible();
        if (dialog)
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }));
    // findChild also finds hidden widgets, so this waits until the dialog has left the window's
    // object tree, not just until it is out of sight.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->window()->findChild<PresetDialog *>(); }));
}

TEST_F(MainPageTest, WhileSettingsAreReadTheBannerSaysSoAndDeviceButtonsStayGreyed)
{
    start({unitUnread()});
    EXPECT_EQ(banner()->text(), "Reading unit settings…");
    EXPECT_FALSE(button("readButton")->isEnabled());
    EXPECT_FALSE(button("writeButton")->isEnabled());

    // The second unit arrives without settings too, so with all units selected ("*") there are
    // still no settings to show.
    deliver(ConnectedEvent{"U4", "p"}, {unitUnread(), unitInfo("U4", std::nullopt)});
    controller->selectUnit("*");
    EXPECT_EQ(banner()->text(), "Reading unit settings…");
    EXPECT_FALSE(button("readButton")->isEnabled());
    EXPECT_FALSE(button("writeButton")->isEnabled());

    // One unit with known settings is enough under all units: the banner goes and both buttons
    // work although the first unit is still unread.
    const UnitInfo read = unitInfo("U4", sampleSettings("Delta", 6));
    deliver(SettingsEvent{"U4", *read.settings}, {unitUnread(), read});
    EXPECT_FALSE(bannerShown());
    EXPECT_TRUE(button("readButton")->isEnabled());
    EXPECT_TRUE(button("writeButton")->isEnabled());
}

TEST_F(MainPageTest, OpenProblemsAreListedWithTheHintThatFits)
{
    // One delivery of problems and the whole banner text it must give: the heading, one line for
    // each problem, an empty line and the hint.
    struct Case {
        const char *what;
        std::vector<std::string> problems;
        bool appImage;
        QString expected;
    };
    const QString heading = "A KTL was found but could not be opened:\n";
    // The hint depends on the list as a whole. "Permission denied" and "permission denied" both
    // count, "PERMISSION DENIED" does not, and one match is enough: "ttyUSB0: busy" with "ttyUSB1:
    // Permission denied" gives the permission hint.
    const std::vector<Case> cases = {
        {"capital P, package",
         {"/dev/ttyUSB0: Permission denied"},
         false,
         heading + "/dev/ttyUSB0: Permission denied\n\n" + kPackageHint},
        {"small p, AppImage",
         {"open failed: permission denied (os error 13)"},
         true,
         heading + "open failed: permission denied (os error 13)\n\n" + kAppImageHint},
        {"other problem, AppImage",
         {"/dev/ttyUSB0: Device or resource busy"},
         true,
         heading + "/dev/ttyUSB0: Device or resource busy\n\n" + kOtherProgramHint},
        {"the phrase's case counts",
         {"PERMISSION DENIED"},
         false,
         heading + "PERMISSION DENIED\n\n" + kOtherProgramHint},
        {"two problems, one a permission",
         {"ttyUSB0: busy", "ttyUSB1: Permission denied"},
         false,
         heading + "ttyUSB0: busy\nttyUSB1: Permission denied\n\n" + kPackageHint},
        {"markup stays text", {"<b>x</b>"}, false, heading + "<b>x</b>\n\n" + kOtherProgramHint},
    };
    start({});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set or cleared for each case before the event is delivered, so no case inherits the
        // variable from the one before. The last case clears it, which leaves nothing behind for
        // later tests.
        if (c.appImage)
            qputenv("APPIMAGE", "/opt/Morvel_KTL.AppImage");
        else
            qunsetenv("APPIMAGE");
        deliver(OpenProblemsEvent{c.problems}, {});
        EXPECT_TRUE(bannerShown());
        EXPECT_EQ(banner()->text(), c.expected);
        // With Qt's automatic text format, a problem such as "<b>x</b>" could be drawn as bold
        // text instead of being shown as it is.
        EXPECT_EQ(banner()->textFormat(), Qt::PlainText);
    }
    // An empty list withdraws the problems, and the banner falls back to the text for no unit.
    deliver(OpenProblemsEvent{{}}, {});
    EXPECT_EQ(banner()->text(), kNoKtlText);
}

TEST_F(MainPageTest, TheBannerIsHiddenWhileTheUnitsSettingsAreKnown)
{
    start({unitAlpha()});
    EXPECT_FALSE(bannerShown());
    // The reason carried by the event does not reach the banner, which shows the same text as at a
    // start without units.
    deliver(DisconnectedEvent{"U1", "unplugged"}, {});
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(banner()->text(), kNoKtlText);
}

TEST_F(MainPageTest, WritingStandsInForWriteKtlUntilTheBatchEndsAndTheResultOpens)
{
    struct Case {
        bool ok;
        const char *title;
        const char *line;
    };
    for (const Case &c : {Case{true, "Write complete", "Alpha: saved and confirmed"},
                          Case{false, "Write problem", "Alpha: checksum mismatch"}}) {
        SCOPED_TRACE(c.title);
        // gtest has already run SetUp for this test, so each round tears down first. Ending on
        // SetUp leaves a live fixture for gtest's own closing TearDown.
        TearDown();
        SetUp();
        startBatch();
        EXPECT_TRUE(writing());
        EXPECT_TRUE(child<BusyRing>("writingRing")->isSpinning());
        EXPECT_EQ(child<QLabel>("writingLabel")->text(), "Writing…");

        // Made before the event, so that it is in place when the result opens.
        ModalAnswerer answer(ModalAnswerer::press("OK"));
        // Both cases carry the same message. It appears in the result when ok is false; on success
        // the line reads "saved and confirmed" instead.
        deliver(WriteFinishedEvent{"U1", c.ok, "checksum mismatch"}, {unitAlpha()});
        // Checked before waiting for the dialog: the button comes back with the event itself and
        // does not depend on the result being closed.
        EXPECT_FALSE(writing());
        EXPECT_TRUE(button("writeButton")->isEnabled());
        ASSERT_TRUE(answer.waitForDialogs(1));
        EXPECT_EQ(answer.seen()[0].title, c.title);
        EXPECT_TRUE(answer.seen()[0].texts.contains(c.line));
    }
}

TEST_F(MainPageTest, WriteKtlIsGreyedWhileTheWriteCallIsUnanswered)
{
    start({unitAlpha()});
    changeDelay();
    QTest::mouseClick(button("writeButton"), Qt::LeftButton);
    // Between the click and the unit's answer the button is greyed but still in its place; the
    // indicator takes over once the call is accepted.
    EXPECT_FALSE(button("writeButton")->isEnabled());
    EXPECT_FALSE(writing());
    // A disabled button ignores the click, so there is still a single call.
    QTest::mouseClick(button("writeButton"), Qt::LeftButton);
    EXPECT_EQ(fake.writeUnits.size(), 1u);
    fake.answerWriteUnit();
    EXPECT_TRUE(writing());
}

TEST_F(MainPageTest, ARefusedWriteShowsNotWrittenWithTheReasons)
{
    start({unitAlpha()});
    changeDelay();
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    QTest::mouseClick(button("writeButton"), Qt::LeftButton);
    // A non-empty list of reasons makes the answer a refusal. Each reason is expected as a text of
    // its own, with its markup unchanged.
    fake.answerWriteUnit({"delay out of range", "<b>bad</b> key"});
    ASSERT_TRUE(answer.waitForDialogs(1));
    EXPECT_EQ(answer.seen()[0].title, "Not written");
    EXPECT_TRUE(answer.seen()[0].texts.contains("delay out of range"));
    EXPECT_TRUE(answer.seen()[0].texts.contains("<b>bad</b> key"));
    // A refused call adds nothing to the pending writes, so there is no finish event to wait for
    // and the button is usable at once.
    EXPECT_TRUE(controller->batch().pendingWrites().empty());
    EXPECT_TRUE(button("writeButton")->isEnabled());
}

TEST_F(MainPageTest, ARefusalThatArrivesAfterThePageIsGoneOpensNothing)
{
    start({unitAlpha()});
    changeDelay();
    QTest::mouseClick(button("writeButton"), Qt::LeftButton);
    // The page goes while its call is open, yet the controller still receives the answer. Whatever
    // the page left waiting for that answer must not touch the destroyed page or open a dialog.
    page.reset();
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    fake.answerWriteUnit({"delay out of range"});
    // Two passes, so that work queued by the answer runs, and so does work which that in turn
    // queues. With a single pass a late dialog could go unseen.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(answer.count(), 0);
    // The controller closes the call on its own, without a page to show the outcome.
    EXPECT_FALSE(controller->batch().isCallOutstanding());
}

TEST_F(MainPageTest, AWriteWithFieldErrorsShowsThemAndSendsNothing)
{
    start({unitAlpha()});
    // Nothing else is changed here, so field errors must be looked at before the check for having
    // nothing to write. The label and the message are joined for the dialog: "Encryption" gives
    // "Encryption: must be exactly 6 hex digits".
    controller->editor().setFieldError("Encryption", "must be exactly 6 hex digits");
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    QTest::mouseClick(button("writeButton"), Qt::LeftButton);
    ASSERT_TRUE(answer.waitForDialogs(1));
    EXPECT_EQ(answer.seen()[0].title, "Not written");
    EXPECT_TRUE(answer.seen()[0].texts.contains("Fix these fields first:"));
    EXPECT_TRUE(answer.seen()[0].texts.contains("Encryption: must be exactly 6 hex digits"));
    EXPECT_TRUE(fake.writeUnits.empty());
}

TEST_F(MainPageTest, DroppingEnabledChannelsIsConfirmedAndCancelSendsNothing)
{
    // Alpha's eight enabled channels are loaded; Bravo has six.
    start({unitAlpha(), unitBravo()});
    // Selecting the other unit keeps the working copy that was loaded from Alpha, which is how
    // eight channels come to face a unit with six.
    controller->selectUnit("U2");
    changeDelay();
    // A copy taken before the click, to prove that cancelling leaves the editor as it was.
    const WorkingSettings before = controller->editor().working();

    ModalAnswerer cancel(ModalAnswerer::press("Cancel"));
    QTest::mouseClick(button("writeButton"), Qt::LeftButton);
    // Counted without waiting: the warning opens and is answered before the click returns. The
    // count leaves out the review, which belongs to the approver.
    ASSERT_EQ(cancel.count(), 1);
    EXPECT_EQ(cancel.seen()[0].title, "Some channels will not be written");
    EXPECT_TRUE(cancel.seen()[0].texts.contains(
        "Bravo has 6 channels: channels 7–8 not written (enabled: 7, 8)\n\nWrite the rest?"));
    EXPECT_TRUE(fake.writeUnits.empty());
    EXPECT_EQ(controller->editor().working(), before);
    EXPECT_FALSE(controller->batch().isCallOutstanding());
}

TEST_F(MainPageTest, ContinuingTheChannelWarningWritesAndTheResultBeginsWithTheNote)
{
    start({unitAlpha(), unitBravo()});
    controller->selectUnit("U2");
    changeDelay();
    {
        // The block ends this answerer before the one for the result is made, so the two do not
        // compete for the same dialog.
        ModalAnswerer proceed(ModalAnswerer::press("Continue"));
        QTest::mouseClick(button("writeButton"), Qt::LeftButton);
        ASSERT_EQ(proceed.count(), 1);
    }
    ASSERT_EQ(fake.writeUnits.size(), 1u);
    EXPECT_EQ(fake.writeUnits.back().args.uuid, "U2");
    fake.answerWriteUnit();

    ModalAnswerer result(ModalAnswerer::press("OK"));
    deliver(WriteFinishedEvent{"U2", true, ""}, {unitAlpha(), unitBravo()});
    ASSERT_TRUE(result.waitForDialogs(1));
    EXPECT_EQ(result.seen()[0].title, "Write complete");
    const QStringList &texts = result.seen()[0].texts;
    // indexOf matches whole entries, so the note must stand alone, without the "(enabled: 7, 8)"
    // part and the question that the warning had.
    const qsizetype note = texts.indexOf("Bravo has 6 channels: channels 7–8 not written");
    ASSERT_GE(note, 0);
    // A missing result line gives -1, which fails here too because note is at least 0.
    EXPECT_LT(note, texts.indexOf("Bravo: saved and confirmed"));
}

TEST_F(MainPageTest, ABatchResultIsDroppedWhileThePageIsHidden)
{
    startBatch();
    // Hiding the page drops just the dialog. The batch itself must still end, or the controller
    // would keep a pending write that nothing finishes.
    page->hide();
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    deliver(WriteFinishedEvent{"U1", true, ""}, {unitAlpha()});
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(answer.count(), 0);
    EXPECT_TRUE(controller->batch().pendingWrites().empty());
}

TEST_F(MainPageTest, ReadKtlWithoutChangesReloadsAtOnce)
{
    start({unitAlpha()});
    // The generation goes up by one when the editor is reloaded, so it shows a reload even where
    // the values come out the same.
    const int generation = controller->editor().generation();
    // Here to catch a question that should not be asked: any dialog it answered would raise the
    // count.
    ModalAnswerer answer(ModalAnswerer::press("Cancel"));
    QTest::mouseClick(button("readButton"), Qt::LeftButton);
    EXPECT_EQ(answer.count(), 0);
    EXPECT_EQ(controller->editor().generation(), generation + 1);
    // Reading does two things: it reloads the editor and asks the unit for its settings again.
    ASSERT_EQ(fake.reads.size(), 1u);
    EXPECT_EQ(fake.reads.back().args, "U1");
}

TEST_F(MainPageTest, ReadKtlAsksBeforeDiscardingChangesAndCancelKeepsThem)
{
    start({unitAlpha()});
    // Three kinds of unwritten work are set up, because each is held separately: a changed value,
    // a typed name and a field error. Cancel has to keep all three and Continue has to clear all
    // three.
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 7; });
    controller->setName("Typed");
    controller->editor().setFieldError("Delay (ms)", "must be 0 to 400");
    const int generation = controller->editor().generation();

    {
        ModalAnswerer cancel(ModalAnswerer::press("Cancel"));
        QTest::mouseClick(button("readButton"), Qt::LeftButton);
        ASSERT_EQ(cancel.count(), 1);
        EXPECT_EQ(cancel.seen()[0].title, "Read KTL");
        EXPECT_TRUE(cancel.seen()[0].texts.contains(
            "Discard the changes that have not been written and load the unit's settings?"));
    }
    EXPECT_EQ(controller->editor().working().delayMs, 7);
    EXPECT_EQ(controller->editor().nameEdit(), std::optional<std::string>("Typed"));
    EXPECT_EQ(controller->editor().fieldErrors().size(), 1u);
    // An unchanged generation shows that the editor was not reloaded with equal values behind the
    // user's back.
    EXPECT_EQ(controller->editor().generation(), generation);
    EXPECT_TRUE(fake.reads.empty());

    ModalAnswerer proceed(ModalAnswerer::press("Continue"));
    QTest::mouseClick(button("readButton"), Qt::LeftButton);
    ASSERT_EQ(proceed.count(), 1);
    // The read has been sent but not answered, so the delay of 120 comes from the settings already
    // known for the unit.
    EXPECT_EQ(controller->editor().working().delayMs, unitAlpha().settings->delayMs);
    EXPECT_EQ(controller->editor().nameEdit(), std::nullopt);
    EXPECT_TRUE(controller->editor().fieldErrors().empty());
    EXPECT_EQ(fake.reads.size(), 1u);
}

TEST_F(MainPageTest, ReadKtlAsksWithTheFocusOnCancelSoEnterKeepsTheChanges)
{
    start({unitAlpha()});
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 7; });
    QString focused;
    ModalAnswerer answer([&](QWidget *dialog) {
        // The label is noted before the key is sent, since the key closes the dialog. It stays
        // empty if the focus is on something other than a button, and the comparison with "Cancel"
        // then fails.
        auto *focus = qobject_cast<QAbstractButton *>(dialog->focusWidget());
        focused = focus ? focus->text() : QString();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(button("readButton"), Qt::LeftButton);
    ASSERT_EQ(answer.count(), 1);
    EXPECT_EQ(focused, "Cancel");
    EXPECT_EQ(controller->editor().working().delayMs, 7);
    EXPECT_TRUE(fake.reads.empty());
}

TEST_F(MainPageTest, TheBarButtonsAnswerEnterAsWellAsSpaceButNotAHeldKey)
{
    int presetDialogs = 0;
    // Each counter tells how often one button has acted since the round began. They are declared
    // as const std::function so that the table below can refer to these very objects.
    const std::function<int()> opened = [&] { return presetDialogs; };
    const std::function<int()> read = [this] { return static_cast<int>(fake.reads.size()); };
    const std::function<int()> written = [this] {
        return static_cast<int>(fake.writeUnits.size());
    };
    // The reference member keeps the identity of the counter, which the loop uses to recognise the
    // write cases. A counter of another type would be converted to a temporary, and the address
    // comparison would no longer match.
    const struct {
        const char *button;
        Qt::Key key;
        const std::function<int()> &actions;
    } cases[] = {
        {"presetsButton", Qt::Key_Return, opened}, {"presetsButton", Qt::Key_Space, opened},
        {"readButton", Qt::Key_Return, read},      {"readButton", Qt::Key_Enter, read},
        {"writeButton", Qt::Key_Return, written},  {"writeButton", Qt::Key_Space, written},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.key));
        TearDown();
        SetUp();
        presetDialogs = 0;
        start({unitAlpha()});
        // A write needs a difference to send. The read cases must have none, because Read KTL
        // would then ask first and send nothing until it is answered.
        if (&c.actions == &written)
            changeDelay();
        activate();
        // The preset dialog, drawn inside the window, is closed as soon as it shows.
        QTimer closer;
        // Polls from the event loop, as the dialog opens at a time the test does not control.
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *dialog = page->findChild<PresetDialog *>();
            // A closed dialog may stay in the tree for a while; skipping hidden ones keeps it from
            // being counted twice.
            if (!dialog || !dialog->isVisible())
                return;
            ++presetDialogs;
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        });
        closer.start();
        QToolButton *b = button(c.button);
        b->setFocus();
        // One press, three auto-repeats and one release imitate a held key. Qt's own buttons act
        // on Space at its release, so the release is part of the case and the total must still be
        // one.
        QTest::keyPress(b, c.key);
        for (int i = 0; i < 3; ++i)
            pressRepeated(b, c.key);
        QTest::keyRelease(b, c.key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.actions() > 0; }, kWaitMs));
        // The wait stops at the first action. One more pass lets a second one happen before the
        // exact count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(c.actions(), 1);
    }
}

TEST_F(MainPageTest, AfterAKeyboardWriteTheFocusReturnsToWriteKtlUnlessTheUserMovedIt)
{
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved to Presets" : "left alone");
        TearDown();
        SetUp();
        startKeyboardBatch();
        QToolButton *write = button("writeButton");
        // Stands for a user who goes elsewhere during the write; the page must not pull the focus
        // back from there.
        if (moved)
            button("presetsButton")->setFocus();

        ModalAnswerer answer(ModalAnswerer::press("OK"));
        deliver(WriteFinishedEvent{"U1", true, ""}, {unitAlpha()});
        ASSERT_FALSE(writing());
        // Checked twice: here, when the button has just come back, and again after the result
        // dialog has taken the focus and closed.
        EXPECT_EQ(page->focusWidget(), moved ? button("presetsButton") : write);
        ASSERT_TRUE(answer.waitForDialogs(1));
        EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, kWaitMs));
        EXPECT_EQ(page->focusWidget(), moved ? button("presetsButton") : write);
    }
}

// A dialog over the window when "Write KTL" comes back (the write's result can open first) keeps
// the focus until it closes; then it goes back to "Write KTL", not where it was meanwhile.
TEST_F(MainPageTest, AfterAKeyboardWriteTheFocusReturnsOnceADialogOpenMeanwhileCloses)
{
    startKeyboardBatch();
    QToolButton *write = button("writeButton");
    // The button is hidden during the write and so has lost the focus. This makes sure that the
    // return checked below is a real change.
    ASSERT_NE(page->focusWidget(), write);

    bool first = true;
    ModalAnswerer answer([&](QWidget *dialog) {
        // The first dialog seen is the note, and the write finishes while it is still open. The
        // flag is cleared before deliver() runs, so a result dialog answered from within that call
        // would not deliver the event again.
        if (std::exchange(first, false))
            deliver(WriteFinishedEvent{"U1", true, ""}, {unitAlpha()});
        ModalAnswerer::press("OK")(dialog);
    });
    // Opened from the event loop, so that the test goes on to wait for both dialogs. With the page
    // as context, the timer does nothing if the page is gone.
    QTimer::singleShot(0, page.get(), [this] { showInfoDialog(page.get(), "Note", {"A note"}); });
    ASSERT_TRUE(answer.waitForDialogs(2)); // the note, then "Write complete"
    // Both conditions are polled together, since the focus may come back a little after the last
    // dialog has closed.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !QApplication::activeModalWidget() && page->focusWidget() == write; },
        kWaitMs));
}

TEST_F(MainPageTest, BuildingThePageOpensNoWindowOfItsOwn)
{
    // Counts every window Qt shows, so that a part that shows itself before it is in the page
    // (and so opens as a window for a moment) is caught.
    struct WindowShows : QObject {
        QStringList shown;
        bool eventFilter(QObject *object, QEvent *event) override
        {
            // The filter gets events for objects of all kinds, so the widget test must come before
            // the cast. A part shown inside a parent is not a window and is left out.
            if (event->type() == QEvent::Show && object->isWidgetType() &&
                static_cast<QWidget *>(object)->isWindow())
                shown << object->metaObject()->className();
            // The event goes on to its receiver, so the spy does not alter what it watches.
            return false;
        }
    } spy;
    // Installed after the fixture has shown its own page, which is a window and would otherwise be
    // listed.
    qApp->installEventFilter(&spy);
    // Without units the banner has its text, so it shows itself while the page is built.
    {
        // This page is built and destroyed without being shown, so a window that shows up in the
        // list comes from one of its parts.
        MainPage hidden(*controller, *presets);
    }
    // With two units the rig overview shows itself too.
    start({unitAlpha(), unitBravo()});
    {
        MainPage hidden(*controller, *presets);
        // Without this check the second half would prove nothing if the overview were not built at
        // all.
        ASSERT_NE(hidden.findChild<QWidget *>("rigOverview"), nullptr);
        EXPECT_TRUE(hidden.findChild<QWidget *>("rigOverview")->isVisibleTo(&hidden));
    }
    qApp->removeEventFilter(&spy);
    EXPECT_TRUE(spy.shown.isEmpty()) << spy.shown.join(", ").toStdString();
}

TEST_F(MainPageTest, HeaderShowsTheLogoWords)
{
    const auto *morvel = child<QLabel>("logoMorvel");
    const auto *ktl = child<QLabel>("logoKtl");
    EXPECT_EQ(morvel->text(), "MORVEL");
    EXPECT_EQ(morvel->font().weight(), QFont::Black);
    // With Qt's percentage spacing 100 is normal, so a larger value means that the letters are
    // spread out.
    EXPECT_GT(morvel->font().letterSpacing(), 100);
    EXPECT_EQ(ktl->text(), "KTL");
    EXPECT_EQ(ktl->font().weight(), QFont::Light);
    EXPECT_EQ(textColour(ktl), QColor::fromRgb(kAccentColour));
    // Positions are relative to the parent, so this comparison relies on both labels having the
    // same one.
    EXPECT_LT(morvel->geometry().right(), ktl->geometry().left());
}

TEST_F(MainPageTest, TheThreeButtonsAreEquallyWideWithTheIconAboveTheLabel)
{
    start({unitAlpha()});
    QStringList labels;
    std::vector<int> widths;
    for (const char *name : {"presetsButton", "readButton", "writeButton"}) {
        QToolButton *b = button(name);
        labels << b->text();
        widths.push_back(b->width());
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_FALSE(b->icon().isNull());
        // The label sits under an icon; a screen reader must still get exactly the visible words.
        EXPECT_EQ(b->accessibleName(), b->text());
    }
    EXPECT_EQ(labels, QStringList({"Presets", "Read KTL", "Write KTL"}));
    // One pixel of play, because a width that does not divide by three cannot be shared out
    // evenly.
    EXPECT_LE(std::abs(widths[0] - widths[1]), 1);
    EXPECT_LE(std::abs(widths[1] - widths[2]), 1);
    // Rules out three equal but narrow buttons. At a page width of 1100, each has to be wider than
    // 275.
    EXPECT_GT(widths[0], page->width() / 4);
}

TEST_F(MainPageTest, TabReachesEveryControlInOrder)
{
    start({unitAlpha(), unitBravo()});
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    const QWidget *table = page->findChild<ChannelTable *>();
    const QWidget *general = page->findChild<GeneralSettingsPanel *>();
    ASSERT_TRUE(table && general);

    // Walks the whole chain once: connection panel, rig overview (its toggle, the rig actions
    // that can be used without a rig file, and one row), the spectrum (its toggle and the
    // picture), channel table, general settings, button bar.
    child<QWidget>("unitSelector")->setFocus();
    QStringList order;
    // The limit of 200 ends the walk if Tab gets stuck before the last button. The condition is
    // read after the Tab of the same round, so reaching "writeButton" still sends one more Tab.
    for (int i = 0; i < 200 && !order.contains("writeButton"); ++i) {
        QWidget *focus = QApplication::focusWidget();
        // Stops inside the table or the general panel are reduced to one name, so their number can
        // change without breaking the expected order.
        const QString place = table->isAncestorOf(focus)     ? QStringLiteral("table")
                              : general->isAncestorOf(focus) ? QStringLiteral("general")
                                                             : focus->objectName();
        // Merges neighbouring stops with the same name only. If the focus came back to a place
        // later, the name would appear a second time and the order would not match.
        if (order.isEmpty() || order.back() != place)
            order << place;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(order, QStringList({"unitSelector", "nameButton", "rigOverviewToggle",
                                  "openRigButton", "saveRigButton", "coordinateButton",
                                  "reportButton", "rigOverviewRow", "spectrumToggle",
                                  "spectrumView", "table", "general", "presetsButton",
                                  "readButton", "writeButton"}));
    // The walk's last Tab left "Write KTL": it goes round to the first control, with no stop
    // between.
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>("unitSelector"))
        << QApplication::focusWidget()->objectName().toStdString();
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        // A label left on Qt's automatic format could render markup that came from a unit or from
        // the user. The logo labels are exempt from the check.
        if (!label->objectName().startsWith("logo")) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
}

// "Write KTL" first shows what the write changes on each unit.
class WriteReviewTest : public MainPageTest {
protected:
    void SetUp() override
    {
        MainPageTest::SetUp();
        // The base fixture's approver would press "Write" before a test could look at the review,
        // so it is removed here.
        approver.reset();
    }

    // The table's rows, "Alpha | Delay (ms) | 120 | 20"; warnings only when asked.
    static QStringList rowsOf(QWidget *dialog, bool withWarnings = false)
    {
        // Gives an empty list when the dialog has no such table, so that comparing the rows fails
        // instead of crashing. Empty cells are kept: a unit without changes reads "Bravo | No
        // changes |  | ".
        QStringList rows;
        auto *table = dialog->findChild<QTableWidget *>("writeReviewTable");
        if (!table)
            return rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells.append(table->item(r, c)->text());
            // Warning rows are recognised by the sign at the start of the second column, which is
            // why each row is read in full before it is kept or dropped.
            if (withWarnings || !cells[1].startsWith(u'\u26A0'))
                rows.append(cells.join(" | "));
        }
        return rows;
    }
};

TEST_F(WriteReviewTest, CancelEscapeAndEnterWriteNothingAndWriteGoesOn)
{
    struct Case {
        const char *name;
        std::function<void(QWidget *)> answer;
        bool written;
    };
    const Case cases[] = {
        {"Cancel", ModalAnswerer::press("Cancel"), false},
        {"Escape", ModalAnswerer::key(Qt::Key_Escape), false},
        {"Enter on the focused Cancel", ModalAnswerer::key(Qt::Key_Return), false},
        {"Write", ModalAnswerer::press("Write"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        start({unitAlpha()});
        activate();
        changeDelay();
        controller->setName("<b>Drums</b>");
        const WorkingSettings before = controller->editor().working();
        QString focused;
        QStringList listed;
        bool insideTheWindow = false;
        // Everything is recorded before c.answer() runs, because the answer closes the dialog.
        ModalAnswerer answer([&](QWidget *dialog) {
            auto *focus = qobject_cast<QAbstractButton *>(dialog->focusWidget());
            focused = focus ? focus->text() : QString();
            listed = rowsOf(dialog);
            // The review is a child that covers the whole window, not a window of its own.
            insideTheWindow = !dialog->isWindow() && dialog->parentWidget() == page->window() &&
                              dialog->geometry() == page->window()->rect();
            c.answer(dialog);
        });
        QTest::mouseClick(button("writeButton"), Qt::LeftButton);
        ASSERT_EQ(answer.count(), 1);
        EXPECT_EQ(answer.seen()[0].title, "Review write");
        EXPECT_EQ(focused, "Cancel");
        EXPECT_TRUE(insideTheWindow);
        // Plain text: the name's markup is shown as typed.
        EXPECT_EQ(listed, QStringList({"Alpha | Name | Alpha | <b>Drums</b>",
                                       "Alpha | Delay (ms) | 120 | 20"}));
        EXPECT_EQ(fake.writeUnits.size(), c.written ? 1u : 0u);
        if (!c.written) {
            // Refusing the review gives up the write, not the edits, so the user can go on from
            // the same values.
            EXPECT_EQ(controller->editor().working(), before);
            EXPECT_FALSE(controller->batch().isCallOutstanding());
        }
    }
}

TEST_F(WriteReviewTest, AHeldEnterNeverAnswersTheReview)
{
    start({unitAlpha()});
    activate();
    changeDelay();
    ModalAnswerer answer([](QWidget *dialog) {
        QWidget *focus = dialog->focusWidget();
        // The repeats of the key that pressed "Write KTL", then a real Escape.
        pressRepeated(focus, Qt::Key_Return);
        pressRepeated(focus, Qt::Key_Return);
        // The focus is on Cancel when the review opens, so a repeat that was taken as a press
        // would have closed it by now.
        EXPECT_TRUE(dialog->isVisible());
        QTest::keyClick(focus, Qt::Key_Escape);
    });
    QTest::mouseClick(button("writeButton"), Qt::LeftButton);
    ASSERT_EQ(answer.count(), 1);
    EXPECT_TRUE(fake.writeUnits.empty());
}

TEST_F(WriteReviewTest, UnderAllUnitsEachUnitHasItsRowsAndNothingToWriteSendsNothing)
{
    // Bravo starts as a copy of Alpha with another name. The names alone must not count as a
    // difference when all units are selected.
    UnitSettings bravoSettings = *unitAlpha().settings;
    bravoSettings.name = "Bravo";
    start({unitAlpha(), unitInfo("U2", bravoSettings)});
    controller->selectUnit("*");
    {
        ModalAnswerer nothing(ModalAnswerer::press("OK"));
        QTest::mouseClick(button("writeButton"), Qt::LeftButton);
        ASSERT_EQ(nothing.count(), 1);
        EXPECT_EQ(nothing.seen()[0].title, "Nothing to write");
        EXPECT_TRUE(nothing.seen()[0].texts.contains(
            "Nothing to write: the units already have these settings"));
    }
    EXPECT_TRUE(fake.writeAlls.empty());

    TearDown();
    SetUp();
    // Bravo already has the delay that changeDelay() sets, so the same edit changes Alpha from 120
    // to 20 and leaves Bravo with nothing to change.
    bravoSettings.delayMs = 20;
    start({unitAlpha(), unitInfo("U2", bravoSettings)});
    controller->selectUnit("*");
    changeDelay();
    QStringList listed;
    ModalAnswerer review([&](QWidget *dialog) {
        listed = rowsOf(dialog);
        QTest::mouseClick(buttonWithText(dialog, "Write"), Qt::LeftButton);
    });
    QTest::mouseClick(button("writeButton"), Qt::LeftButton);
    ASSERT_EQ(review.count(), 1);
    EXPECT_EQ(listed, QStringList({"Alpha | Delay (ms) | 120 | 20", "Bravo | No changes |  | "}));
    // Writing to all units is one call for the whole group, not one call for each unit.
    EXPECT_EQ(fake.writeAlls.size(), 1u);
}

TEST_F(WriteReviewTest, AFrequencyInConflictAfterTheWriteIsAWarningRow)
{
    UnitSettings alpha = *unitAlpha().settings;
    // With the other channels off, the conflict can come only from the two channels set up here.
    for (ChannelSettings &channel : alpha.channels)
        channel.channelEnable = false;
    alpha.channels[0] = {530000, false, true, true};
    start({unitInfo("U1", alpha)});
    // Frequencies are held in kHz: 530100 is listed as 530.100 MHz, 100 kHz above channel 1. Index
    // 1 is the channel shown as "Channel 2".
    controller->editor().update([](WorkingSettings &w) {
        w.channels[1] = {530100, false, true, true};
    });
    QStringList listed;
    ModalAnswerer review([&](QWidget *dialog) {
        listed = rowsOf(dialog, true);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    });
    QTest::mouseClick(button("writeButton"), Qt::LeftButton);
    ASSERT_EQ(review.count(), 1);
    // Two changes on channel 2 and one warning for each side of the conflict. Channel 1 gets a
    // warning although the write does not alter it.
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(listed[0], "Alpha | Channel 2 | 606.025 MHz | 530.100 MHz");
    EXPECT_EQ(listed[1], "Alpha | Channel 2 enabled | OFF | ON");
    // A warning has no value before the write, so its third cell is empty and its text stands in
    // the last one, naming the other channel involved.
    EXPECT_TRUE(listed[2].startsWith("Alpha | \u26A0 Channel 1 conflict |  | "))
        << listed[2].toStdString();
    EXPECT_TRUE(listed[2].contains("Alpha ch 2")) << listed[2].toStdString();
    EXPECT_TRUE(listed[3].startsWith("Alpha | \u26A0 Channel 2 conflict |  | "))
        << listed[3].toStdString();
}

TEST_F(WriteReviewTest, AValueAUnitRefusesIsARedErrorThatLeavesWriteUnavailable)
{
    // Under all units a channel that one unit cannot tune: Alpha takes it, Bravo refuses it.
    UnitSettings bravo = sampleSettings("Bravo", 8, 470000, 542000);
    start({unitAlpha(), unitInfo("U2", bravo)});
    controller->selectUnit("*");
    controller->editor().update([](WorkingSettings &w) {
        // Moves the remaining channels into Bravo's range, so that they cannot be refused: channel
        // 3 gets 490000 and channel 8 gets 515000, between 470000 and 542000. The last value of
        // each entry switches the channel off.
        for (std::size_t i = 2; i < w.channels.size(); ++i)
            w.channels[i] = {static_cast<std::uint32_t>(480000 + 5000 * i), false, true, false};
        // Above Bravo's upper limit of 542000 by 6850 kHz. The next channel lies 50 kHz further
        // up, so both are refused by Bravo.
        w.channels[0] = {548850, false, true, true};
        w.channels[1] = {548900, false, true, true}; // and in conflict with it: a warning
    });
    QStringList refused;
    QStringList warned;
    QString why;
    QString whyReadAs; // by a screen reader
    bool whyIsRed = false;
    bool writeAvailable = true;
    {
        ModalAnswerer review([&](QWidget *dialog) {
            auto *table = dialog->findChild<QTableWidget *>("writeReviewTable");
            for (int r = 0; table && r < table->rowCount(); ++r) {
                // Rows are sorted by the colour of the last column, so a refusal drawn in the
                // warning colour would land in the wrong list.
                const QColor colour = table->item(r, 3)->foreground().color();
                const QString row = table->item(r, 0)->text() + " | " + table->item(r, 1)->text() +
                                    " | " + table->item(r, 3)->text();
                if (colour == QColor::fromRgba(kInvalidColour))
                    refused.append(row);
                else if (colour == QColor::fromRgba(kWarningColour))
                    warned.append(row);
            }
            auto *label = dialog->findChild<QLabel *>("writeReviewRefusal");
            // The text counts only while the label is visible; a hidden explanation leaves why
            // empty and fails the check below.
            why = label && label->isVisible() ? label->text() : QString();
            whyReadAs = label ? accessibleName(label) : QString();
            whyIsRed = label && textColour(label) == QColor::fromRgba(kInvalidColour);
            QAbstractButton *write = buttonWithText(dialog, "Write");
            writeAvailable = write && write->isEnabled();
            // A click on the unavailable button does nothing; Enter stays on Cancel.
            if (write)
                QTest::mouseClick(write, Qt::LeftButton);
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
        QTest::mouseClick(button("writeButton"), Qt::LeftButton);
        ASSERT_EQ(review.count(), 1);
    }
    EXPECT_EQ(refused, QStringList({"Bravo | \u2716 Channel 1 | refused: 548.850 MHz is outside "
                                    "470.000\u2013542.000 MHz",
                                    "Bravo | \u2716 Channel 2 | refused: 548.900 MHz is outside "
                                    "470.000\u2013542.000 MHz"}));
    EXPECT_FALSE(warned.isEmpty());
    // Keeps the two kinds apart: a refusal must not turn up among the warnings as well.
    for (const QString &row : warned)
        EXPECT_TRUE(row.contains("conflict")) << row.toStdString();
    EXPECT_TRUE(why.contains("Bravo: Channel 1: 548.850 MHz is outside 470.000\u2013542.000 MHz"))
        << why.toStdString();
    EXPECT_TRUE(whyIsRed);
    // The reason must not depend on colour or sight: a screen reader gets the same words as the
    // label shows.
    EXPECT_EQ(whyReadAs, why);
    EXPECT_FALSE(writeAvailable);
    // Nothing was sent, so no "Not written" follows.
    EXPECT_TRUE(fake.writeAlls.empty());
    EXPECT_FALSE(controller->batch().isCallOutstanding());

    // Mended, the review offers "Write" again and the write goes out.
    controller->editor().update([](WorkingSettings &w) {
        // Both values now lie within 470000 to 542000 and are 6000 kHz apart, which clears the
        // refusals.
        w.channels[0].frequency = 530000;
        w.channels[1].frequency = 536000;
    });
    ModalAnswerer mended([&](QWidget *dialog) {
        // The label is still in the dialog when there is nothing to refuse, but hidden, so
        // visibility is tested and not existence.
        ASSERT_FALSE(dialog->findChild<QLabel *>("writeReviewRefusal")->isVisible());
        QTest::mouseClick(buttonWithText(dialog, "Write"), Qt::LeftButton);
    });
    QTest::mouseClick(button("writeButton"), Qt::LeftButton);
    ASSERT_EQ(mended.count(), 1);
    EXPECT_EQ(fake.writeAlls.size(), 1u);
}

// A long warning and many rows in a small window.
std::vector<ReviewRow> crowdedReview()
{
    // Makes 32 rows: a change, a warning with a very long value, and 30 changes. The warning must
    // stay at index 1, since the tests below look it up there.
    std::vector<ReviewRow> rows{
        {"Alpha", "Delay (ms)", "120", "20", false},
        {"Alpha", "\u26A0 Channel 3 conflict", "",
         "2 \u00D7 486.000 \u2212 490.000 = 482.000 MHz, 0.025 MHz from this channel (Bravo ch 1, "
         "Bravo ch 2, Charlie ch 4, Delta ch 7)",
         true},
    };
    for (int i = 1; i <= 30; ++i)
        rows.push_back(
            {"Bravo", "Channel " + std::to_string(i), "606.050 MHz", "486.000 MHz", false});
    return rows;
}

TEST_F(WriteReviewTest, NoValueWrapsAndTheCardFitsTheWindow)
{
    // Far smaller than the fixture's size, so that the table needs both scroll bars.
    page->resize(640, 480);
    WriteReviewDialog dialog(page.get(), crowdedReview());
    dialog.show();
    // The wait is on the page because the dialog is drawn inside it. Column widths and positions
    // are settled only after it has been laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    auto *table = dialog.findChild<QTableWidget *>("writeReviewTable");
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->wordWrap());
    EXPECT_EQ(table->textElideMode(), Qt::ElideNone);
    // Every value fits its column on one line; what the card cannot show scrolls.
    const QFontMetrics metrics = table->fontMetrics();
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            EXPECT_LE(metrics.horizontalAdvance(table->item(r, c)->text()), table->columnWidth(c))
                << r << "," << c;
    EXPECT_TRUE(page->rect().contains(dialog.card()->geometry()));
    // A maximum above 0 means there is something to scroll to, so the long value and the many rows
    // remain reachable.
    EXPECT_GT(table->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(table->verticalScrollBar()->maximum(), 0);
    for (const QString text : {"Copy", "Cancel", "Write"}) {
        QAbstractButton *b = buttonWithText(&dialog, text);
        ASSERT_NE(b, nullptr);
        // The button's rectangle is moved into page coordinates first. The buttons must stay in
        // view however many rows there are.
        EXPECT_TRUE(page->rect().contains(QRect(b->mapTo(page.get(), QPoint()), b->size())))
            << text.toStdString();
    }
}

TEST_F(WriteReviewTest, TheTableIsReadAsATableAndCopiesAsText)
{
    const std::vector<ReviewRow> rows = crowdedReview();
    WriteReviewDialog dialog(page.get(), rows);
    auto *table = dialog.findChild<QTableWidget *>("writeReviewTable");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(accessibleName(&dialog), "Review write");
    EXPECT_EQ(accessibleName(table), "Changes and warnings per unit");
    for (const QString text : {"Cancel", "Write"})
        EXPECT_EQ(accessibleName(buttonWithText(&dialog, text)), text);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(accessible && accessible->tableInterface());
    QAccessibleTableInterface *cells = accessible->tableInterface();
    EXPECT_EQ(accessible->role(), QAccessible::Table);
    EXPECT_EQ(cells->columnCount(), 4);
    EXPECT_EQ(cells->rowCount(), static_cast<int>(rows.size()));
    EXPECT_EQ(cells->columnDescription(3), "After");
    QAccessibleInterface *warning = cells->cellAt(1, 3);
    ASSERT_NE(warning, nullptr);
    // The cell must be read out with the full value, including the part that would need scrolling
    // to be seen.
    EXPECT_EQ(warning->text(QAccessible::Name), QString::fromStdString(rows[1].after));
    EXPECT_EQ(cells->cellAt(1, 1)->text(QAccessible::Name), "\u26A0 Channel 3 conflict");

    // Emptied first, so that text left from earlier cannot make the check pass.
    QApplication::clipboard()->clear();
    QTest::mouseClick(buttonWithText(&dialog, "Copy"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), reviewRowsText(rows));
    // Ctrl+C on the table copies the selected rows.
    table->selectRow(1);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    // Just the selected row is expected, in the same form that "Copy" uses for the whole table.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), reviewRowsText({rows[1]}));
    // With tab navigation on, Tab would step from cell to cell and hold the keyboard user in the
    // table instead of moving on to the buttons.
    EXPECT_FALSE(table->tabKeyNavigation());
}

} // namespace
} // namespace ktl::test
