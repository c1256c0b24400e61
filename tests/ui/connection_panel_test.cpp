/*
 * Checks a ConnectionPanel from the outside, through what a user or a screen reader gets from it.
 * Each test feeds units in with start(), then changes state through the controller, through
 * delivered events or by simulated clicks and keys. viewOf() finds the widgets by object name and
 * copies what they show into a PanelView, whose fields are compared with expected values, or which
 * is compared whole with that of a newly built panel. A PanelView is a snapshot, so it has to be
 * read again after every change. Panel and controller are shared by the fixture, and the panel
 * already exists when start() is called, so the tests cover refreshing rather than first
 * construction.
 */
#include "connection_panel.h"

#include "indicator_dot.h"
#include "main_window_fixture.h"
#include "name_button.h"
#include "panel_section.h"
#include "theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWheelEvent>

namespace ktl::test {
namespace {

// The theme's colours as the panel uses them: the name is cyan while it equals the unit's own and
// green once edited, the dot is green with units connected and red without, and captions and
// placeholders are grey.
const QColor kCyan = QColor::fromRgb(kEqualColour);
const QColor kGreen = QColor::fromRgb(kDifferentColour);
const QColor kRed = QColor::fromRgb(kInvalidColour);
const QColor kGrey = QColor::fromRgb(kMutedColour);

// Everything the panel shows, to compare a refreshed panel with a freshly built one.
struct PanelView {
    bool selectorShown;
    // One string per selector row, text and key joined, such as "KTL 1. Alpha = U1"; the row for
    // all units has the key "*".
    QStringList entries;
    int currentEntry;
    bool nameButtonShown;
    QString name;
    QColor nameColour;
    bool placeholderShown;
    QString placeholder;
    bool serialShown;
    QString serial;
    QColor serialColour;
    QColor dot;
    QString connection;
    bool comparedShown;

    // Compares every field, so a field added here counts at once, but viewOf() must fill it and
    // PrintTo() should print it.
    bool operator==(const PanelView &) const = default;
};

// GoogleTest finds this by its name and the namespace of PanelView, and prints both views with it
// when a comparison fails. An invalid colour prints as #000000, like black; the flag for its
// widget tells the two apart.
void PrintTo(const PanelView &v, std::ostream *out)
{
    *out << "selector " << v.selectorShown << " " << v.entries.join(", ").toStdString() << " @"
         << v.currentEntry << "; name " << v.nameButtonShown << " '" << v.name.toStdString() << "' "
         << v.nameColour.name().toStdString() << "; placeholder " << v.placeholderShown << " '"
         << v.placeholder.toStdString() << "'; serial " << v.serialShown << " '"
         << v.serial.toStdString() << "' " << v.serialColour.name().toStdString() << "; dot "
         << v.dot.name().toStdString() << " '" << v.connection.toStdString() << "'; compared "
         << v.comparedShown;
}

class ConnectionPanelTest : public MainWindowTest {
protected:
    // The base class goes first because the panel is built on the inherited controller, its roster
    // and its editor.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        panel = std::make_unique<ConnectionPanel>(controller->roster(), controller->editor(),
                                                  *controller);
        panel->show();
    }
    // The panel has no parent widget to delete it, so the fixture drops it through this override;
    // it was built on the controller and should go before it.
    void destroyWidgets() override { panel.reset(); }

    // A widget is found only if both its object name and its class match. EXPECT is used since
    // ASSERT needs a function returning void; the failure message carries the name that was looked
    // for.
    template <typename T> static T *child(const ConnectionPanel &p, const char *name)
    {
        T *widget = p.findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    template <typename T> T *child(const char *name) const { return child<T>(*panel, name); }
    bool shown(const char *name) const { return child<QWidget>(name)->isVisibleTo(panel.get()); }

    // Static and given its panel, so that the same reading serves the fixture's panel and a
    // rebuilt one.
    static PanelView viewOf(const ConnectionPanel &p)
    {
        // isVisibleTo() asks whether the widget would be seen if the panel were, so the answer
        // depends on the panel hiding its parts and not on the state of the window.
        auto shownIn = [&](const char *name) { return child<QWidget>(p, name)->isVisibleTo(&p); };
        auto *selector = child<QComboBox>(p, "unitSelector");
        QStringList entries;
        for (int i = 0; i < selector->count(); ++i)
            entries << selector->itemText(i) + " = " + selector->itemData(i).toString();
        auto *name = child<NameButton>(p, "nameButton");
        auto *placeholder = child<QLabel>(p, "namePlaceholder");
        auto *serial = child<QLabel>(p, "serialValue");
        // What a hidden widget holds is not seen.
        const bool nameShown = shownIn("nameButton");
        const bool placeholderShown = shownIn("namePlaceholder");
        const bool serialShown = shownIn("serialSection");
        // Values go to PanelView's fields by position, so the two orders must agree. A hidden
        // name, placeholder or serial becomes an empty string and an invalid colour, so leftover
        // text does not count as a difference. The selector's entries and index are read even
        // while its section is hidden.
        return {shownIn("unitSection"),
                entries,
                selector->currentIndex(),
                nameShown,
                nameShown ? name->name() : QString(),
                nameShown ? textColour(name) : QColor(),
                placeholderShown,
                placeholderShown ? placeholder->text() : QString(),
                serialShown,
                serialShown ? serial->text() : QString(),
                serialShown ? textColour(serial) : QColor(),
                child<IndicatorDot>(p, "connectionDot")->colour(),
                child<QLabel>(p, "connectionText")->text(),
                shownIn("comparedSection")};
    }

    PanelView view() const { return viewOf(*panel); }

    // Whether the panel refreshed in place shows what a panel built now would show.
    void expectSameAsRebuilt() const
    {
        // Built on the same controller, so both panels read the same state, and any difference
        // comes from a refresh that missed something.
        ConnectionPanel rebuilt(controller->roster(), controller->editor(), *controller);
        rebuilt.show();
        EXPECT_EQ(view(), viewOf(rebuilt));
    }

    QComboBox *selector() const { return child<QComboBox>("unitSelector"); }
    NameButton *nameButton() const { return child<NameButton>("nameButton"); }

    std::unique_ptr<ConnectionPanel> panel;
};

TEST_F(ConnectionPanelTest, WithoutUnitsShowsPlaceholdersDisconnectedAndFactoryDefaults)
{
    start({});
    const PanelView v = view();
    EXPECT_FALSE(v.selectorShown);
    EXPECT_FALSE(v.nameButtonShown);
    EXPECT_TRUE(v.placeholderShown);
    EXPECT_EQ(v.placeholder, "-");
    // PanelView holds no colour for the placeholder, so it is read from the label itself.
    EXPECT_EQ(child<QLabel>("namePlaceholder")->palette().color(QPalette::WindowText), kGrey);
    EXPECT_TRUE(v.serialShown);
    EXPECT_EQ(v.serial, "-");
    EXPECT_EQ(v.serialColour, kGrey);
    EXPECT_EQ(v.dot, kRed);
    EXPECT_EQ(v.connection, "Disconnected");
    EXPECT_TRUE(v.comparedShown);
    EXPECT_EQ(child<QLabel>("comparedValue")->text(), "Factory defaults");
    EXPECT_EQ(textColour(child<QLabel>("comparedValue")), kGrey);
}

TEST_F(ConnectionPanelTest, CaptionsAreStoredInMixedCaseAndShownInCapitals)
{
    start({unitAlpha(), unitBravo()});
    QStringList captions;
    for (const char *name :
         {"unitSection", "nameSection", "serialSection", "connectionSection", "comparedSection"}) {
        // AllUppercase changes only how the font draws; text() still returns the stored "Serial",
        // not "SERIAL".
        const QLabel *caption = child<PanelSection>(name)->caption();
        captions << caption->text();
        EXPECT_EQ(caption->font().capitalization(), QFont::AllUppercase);
        EXPECT_EQ(textColour(caption), kGrey);
    }
    EXPECT_EQ(captions, QStringList({"Unit", "Name", "Serial", "KTL Connection", "Compared with"}));
}

TEST_F(ConnectionPanelTest, OneUnitShowsItsNameInCyanAndItsSerial)
{
    start({unitAlpha()});
    const PanelView v = view();
    EXPECT_FALSE(v.selectorShown);
    EXPECT_TRUE(v.nameButtonShown);
    EXPECT_FALSE(v.placeholderShown);
    EXPECT_EQ(v.name, "Alpha");
    EXPECT_EQ(v.nameColour, kCyan);
    EXPECT_EQ(v.serial, "4711");
    // Grey is kept for the "-" that stands in for a serial, so a real one must differ from it.
    EXPECT_NE(v.serialColour, kGrey);
    EXPECT_EQ(v.dot, kGreen);
    EXPECT_EQ(v.connection, "Connected");
    EXPECT_FALSE(v.comparedShown);
}

TEST_F(ConnectionPanelTest, ThreeUnitsAreListedByUuidThenAllUnits)
{
    // The library's order is not the display order.
    start({unitUnread(), unitBravo(), unitAlpha()});
    const PanelView v = view();
    EXPECT_TRUE(v.selectorShown);
    // Numbers follow the sorted order: U3, U2, U1 come in, and U1 becomes KTL 1. U3 has no
    // settings yet, so its UUID takes the place of a name.
    EXPECT_EQ(v.entries, QStringList({"KTL 1. Alpha = U1", "KTL 2. Bravo = U2", "KTL 3. U3 = U3",
                                      "All 3 units = *"}));
    EXPECT_EQ(v.currentEntry, 0);
    EXPECT_EQ(v.connection, "3 connected");
    EXPECT_EQ(v.dot, kGreen);
    EXPECT_EQ(selector()->accessibleName(), "Unit");
}

// Screen readers speak the caption as the name, as they do for every other control, and the
// entry shown as the value and the selected item of the list.
TEST_F(ConnectionPanelTest, TheSelectorIsNamedUnitForScreenReadersAndReadsTheShownUnit)
{
    start({unitAlpha(), unitBravo()});
    EXPECT_EQ(accessibleName(selector()), "Unit");
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(selector());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
    // The reading has three parts, and all must give the shown entry; QStringList(3, text) is that
    // text three times.
    EXPECT_EQ(dropdownReading(selector()), QStringList(3, "KTL 1. Alpha"));
    controller->selectUnit("*");
    EXPECT_EQ(accessibleName(selector()), "Unit");
    EXPECT_EQ(dropdownReading(selector()), QStringList(3, "All 2 units"));
    // A unit that arrives rebuilds the entries; the shown one stays the selected one.
    deliver(ConnectedEvent{"U3", "p"}, {unitAlpha(), unitBravo(), unitInfo("U3", std::nullopt)});
    EXPECT_EQ(dropdownReading(selector()), QStringList(3, "All 3 units"));
    // The pointer moved over another entry of the open list, which was closed without a choice.
    selector()->showPopup();
    // This moves the current row of the popup's list only, not the selector's own index. After
    // closing, the reading must be back at "All 3 units" and not stay on row 0, Alpha.
    selector()->view()->setCurrentIndex(selector()->model()->index(0, 0));
    selector()->hidePopup();
    EXPECT_EQ(dropdownReading(selector()), QStringList(3, "All 3 units"));
}

// The page scrolls under the pointer; turning the wheel must not pick another unit on the way.
TEST_F(ConnectionPanelTest, TheWheelOverTheClosedSelectorChangesNothing)
{
    start({unitAlpha(), unitBravo()});
    controller->setName("Typed");
    // One notch of a wheel is 120. Both directions are sent, because at row 0 an upward turn alone
    // would have nowhere to go.
    for (int turn : {-120, -120, 120, 120, 120}) {
        const QPointF centre = QRectF(selector()->rect()).center();
        QWheelEvent wheel(centre, selector()->mapToGlobal(centre), QPoint(), QPoint(0, turn),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent() delivers at once and leaves the event with the caller, so it can live on the
        // stack and be asked afterwards whether it was accepted.
        QApplication::sendEvent(selector(), &wheel);
        // Left to the page, which scrolls.
        EXPECT_FALSE(wheel.isAccepted());
    }
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U1"));
    EXPECT_EQ(selector()->currentIndex(), 0);
    EXPECT_EQ(controller->editor().nameEdit(), std::optional<std::string>("Typed"));
}

TEST_F(ConnectionPanelTest, AUnitWithoutANameIsListedByItsUuid)
{
    // Unlike an unread unit, U2 has settings, but the name in them is empty; the UUID is listed in
    // both cases.
    start({unitAlpha(), unitInfo("U2", sampleSettings("", 6))});
    EXPECT_EQ(view().entries,
              QStringList({"KTL 1. Alpha = U1", "KTL 2. U2 = U2", "All 2 units = *"}));
}

TEST_F(ConnectionPanelTest, ChoosingAllUnitsShowsEachUnitKeepsItsOwnNameAndNoSerial)
{
    start({unitAlpha(), unitBravo(), unitUnread()});
    selector()->setFocus();
    // Keys on the closed selector take the user's path instead of calling the controller. End goes
    // to the last row, index 3 after three units.
    QTest::keyClick(selector(), Qt::Key_End);
    ASSERT_EQ(controller->roster().selectedKey(), std::optional<std::string>("*"));
    const PanelView v = view();
    EXPECT_EQ(v.currentEntry, 3);
    EXPECT_FALSE(v.nameButtonShown);
    EXPECT_EQ(v.placeholder, "(each unit keeps its own)");
    EXPECT_FALSE(v.serialShown);
    EXPECT_FALSE(v.comparedShown); // U1 has settings

    // One row up from "All 3 units" is U3, which is unread: the serial section returns with "-",
    // and the comparison falls back to factory defaults.
    QTest::keyClick(selector(), Qt::Key_Up);
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U3"));
    EXPECT_EQ(view().placeholder, "-");
    EXPECT_EQ(view().serial, "-");
    EXPECT_TRUE(view().comparedShown);
}

TEST_F(ConnectionPanelTest, AllUnitsWithoutAnySettingsShowsFactoryDefaults)
{
    // With no settings from either unit there is nothing else to compare with, so the section
    // appears; in the test above, U1's settings were enough to hide it.
    start({unitInfo("U1", std::nullopt), unitInfo("U2", std::nullopt)});
    controller->selectUnit("*");
    EXPECT_EQ(view().entries, QStringList({"KTL 1. U1 = U1", "KTL 2. U2 = U2", "All 2 units = *"}));
    EXPECT_TRUE(view().comparedShown);
    EXPECT_FALSE(view().serialShown);
}

TEST_F(ConnectionPanelTest, ChoosingTheSelectedEntryAgainKeepsTheNameEdit)
{
    start({unitAlpha(), unitBravo()});
    controller->setName("Renamed");
    // QComboBox emits activated() even when the index stays the same, so the panel gets this
    // signal for a choice that changes nothing, and the edit must survive it.
    emit selector()->activated(0); // the user picks the entry already shown
    EXPECT_EQ(controller->editor().nameEdit(), std::optional<std::string>("Renamed"));
    EXPECT_EQ(view().nameColour, kGreen);
}

TEST_F(ConnectionPanelTest, RefreshKeepsTheSelectorEntriesUnlessTheUnitsChange)
{
    start({unitAlpha(), unitBravo(), unitUnread()});
    // The spies start after the units are in, so they count later changes only. Clearing and
    // refilling the selector would show up as removed and inserted rows, while a new text in an
    // existing row would not.
    QSignalSpy inserted(selector()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(selector()->model(), &QAbstractItemModel::rowsRemoved);

    controller->selectUnit("U2");
    controller->setName("Other");
    // U3 now has settings, so its row changes from "KTL 3. U3" to "KTL 3. Charlie" in place.
    UnitInfo read = unitInfo("U3", sampleSettings("Charlie", 4));
    deliver(SettingsEvent{"U3", *read.settings}, {unitAlpha(), unitBravo(), read});
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(view().entries[2], "KTL 3. Charlie = U3");

    // U0 sorts before the others and pushes each down a row. The selection follows the unit and
    // not the row, so Bravo moves from index 1 to 2. The list keeps Bravo's own name although
    // "Other" was typed for it.
    deliver(ConnectedEvent{"U0", "ttyUSB4"},
            {unitInfo("U0", std::nullopt), unitAlpha(), unitBravo(), read});
    EXPECT_GT(inserted.count(), 0);
    EXPECT_EQ(view().entries,
              QStringList({"KTL 1. U0 = U0", "KTL 2. Alpha = U1", "KTL 3. Bravo = U2",
                           "KTL 4. Charlie = U3", "All 4 units = *"}));
    EXPECT_EQ(view().currentEntry, 2); // still Bravo
}

TEST_F(ConnectionPanelTest, EveryRefreshShowsWhatAFreshPanelWouldShow)
{
    const UnitInfo charlie = unitInfo("U3", sampleSettings("Charlie", 4));
    // The steps run in order, each from the state the last one left, so moving or removing one
    // changes what the later ones test.
    const std::vector<std::pair<const char *, std::function<void()>>> steps = {
        {"no unit", [&] { start({}); }},
        {"three units",
         [&] {
             deliver(ConnectedEvent{"U3", "p"}, {unitAlpha(), unitBravo(), unitUnread()});
         }},
        {"all units", [&] { controller->selectUnit("*"); }},
        {"unread unit", [&] { controller->selectUnit("U3"); }},
        {"settings arrive",
         [&] {
             deliver(SettingsEvent{"U3", *charlie.settings}, {unitAlpha(), unitBravo(), charlie});
         }},
        {"name edit", [&] { controller->setName("New"); }},
        {"name edit undone", [&] { controller->setName("Charlie"); }},
        {"down to one",
         [&] {
             // The new list holds only Charlie, so U2 goes along with U1 and the panel is down to
             // a single unit.
             deliver(DisconnectedEvent{"U1", ""}, {charlie});
         }},
        {"problems", [&] { deliver(OpenProblemsEvent{{"busy"}}, {}); }},
    };
    for (const auto &[what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        expectSameAsRebuilt();
    }
}

TEST_F(ConnectionPanelTest, RenamingThroughTheDialogMakesTheNameGreen)
{
    start({unitAlpha()});
    // Set up before the click, because the click returns only once the dialog has been answered.
    ModalAnswerer answer([](QWidget *dialog) {
        auto *field = dialog->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), "Alpha"); // opens with the effective name
        field->selectAll();
        QTest::keyClicks(field, "Front Fill");
        ModalAnswerer::press("Enter")(dialog);
    });
    QTest::mouseClick(nameButton(), Qt::LeftButton);
    ASSERT_EQ(answer.count(), 1);
    EXPECT_EQ(answer.seen()[0].title, "Name");
    // The space typed in "Front Fill" is kept as an underscore.
    EXPECT_EQ(controller->editor().nameEdit(), std::optional<std::string>("Front_Fill"));
    EXPECT_EQ(view().name, "Front_Fill");
    EXPECT_EQ(view().nameColour, kGreen);
}

TEST_F(ConnectionPanelTest, EnteringTheUnitsOwnNameLeavesNoNameEdit)
{
    start({unitAlpha()});
    // An edit made beforehand shows that the dialog opens with the edited name, not the unit's own
    // "Alpha".
    controller->setName("Changed");
    ModalAnswerer answer([](QWidget *dialog) {
        auto *field = dialog->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), "Changed");
        field->selectAll();
        QTest::keyClicks(field, "Alpha");
        QTest::keyClick(field, Qt::Key_Return);
    });
    // The name is a button for the keyboard too.
    nameButton()->setFocus();
    QTest::keyClick(nameButton(), Qt::Key_Return);
    ASSERT_EQ(answer.count(), 1);
    // A name equal to the unit's own is no edit at all, so the editor holds nullopt rather than
    // "Alpha", and the colour returns to cyan.
    EXPECT_EQ(controller->editor().nameEdit(), std::nullopt);
    EXPECT_EQ(view().nameColour, kCyan);
}

TEST_F(ConnectionPanelTest, CancellingTheNameDialogChangesNothing)
{
    start({unitAlpha()});
    ModalAnswerer answer([](QWidget *dialog) {
        // Something is typed first, so that Cancel has a change to discard.
        QTest::keyClicks(dialog->findChild<QLineEdit *>(), "X");
        ModalAnswerer::press("Cancel")(dialog);
    });
    // Compared with its earlier value instead of a fixed one: what matters is that opening and
    // cancelling the dialog leaves it alone.
    const bool autoLoadBefore = controller->roster().autoLoadPending();
    nameButton()->setFocus();
    QTest::keyClick(nameButton(), Qt::Key_Space);
    ASSERT_EQ(answer.count(), 1);
    EXPECT_EQ(controller->editor().nameEdit(), std::nullopt);
    EXPECT_EQ(controller->roster().autoLoadPending(), autoLoadBefore);
}

TEST_F(ConnectionPanelTest, UnitTextsAreShownAsPlainText)
{
    UnitInfo marked = unitInfo("U1", sampleSettings("<b>x</b>", 8));
    // "<" sorts before "U".
    start({marked, unitInfo("<i>U0</i>", std::nullopt)});
    EXPECT_EQ(view().entries, QStringList({"KTL 1. <i>U0</i> = <i>U0</i>", "KTL 2. <b>x</b> = U1",
                                           "All 2 units = *"}));
    controller->selectUnit("U1");
    EXPECT_EQ(view().name, "<b>x</b>");
    // QLabel's default format guesses from the text and would draw "<b>x</b>" as a bold x, so each
    // label has to be set to plain text.
    for (const QLabel *label : panel->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();

    // An ampersand is a character of the name, not a keyboard shortcut.
    controller->setName("A&B");
    EXPECT_EQ(view().name, "A&B");
    // Qt reads "&" in a button's text as the mark of a shortcut. The name is therefore available
    // from name(), while text() stays empty.
    EXPECT_EQ(nameButton()->text(), "");
}

} // namespace
} // namespace ktl::test
