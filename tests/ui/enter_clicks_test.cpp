/*
 * Sends Return, keypad Enter and Space to four of the editor's buttons, each next to a default OK
 * button in its own dialog. One spy counts clicks on the button under test, the other clicks on
 * OK. The counts run on from key to key, so each key has to add exactly one to the first and
 * nothing to the second.
 */
#include "close_button.h"
#include "frequency_cell.h"
#include "main_window_fixture.h"
#include "name_button.h"
#include "toggle_switch.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace ktl::test {
namespace {

// The editor's own buttons inside a dialog whose default button would take any Enter they let
// through.
TEST(EnterClicksTest, EnterAndSpaceClickOnceAndAHeldKeyNeverClicksAgain)
{
    const std::vector<std::pair<const char *, std::function<QAbstractButton *()>>> cases = {
        {"switch", [] { return new ToggleSwitch("Gain Boost"); }},
        {"name", [] { return new NameButton; }},
        {"frequency", [] { return new FrequencyCell("Channel 1 frequency"); }},
        {"close", [] { return new CloseButton; }},
    };
    for (const auto &[what, make] : cases) {
        SCOPED_TRACE(what);
        // A fresh dialog for each case; it owns both buttons once the layout has taken them.
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        QAbstractButton *button = make();
        auto *ok = new QPushButton("OK");
        ok->setDefault(true);
        layout->addWidget(button);
        layout->addWidget(ok);
        dialog.show();
        button->setFocus();
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        QSignalSpy defaults(ok, &QAbstractButton::clicked);

        // A held key: one press, three repeats, one release. The count is read after the release,
        // so a click on either edge is seen.
        QTest::keyPress(button, Qt::Key_Return);
        for (int i = 0; i < 3; ++i)
            pressRepeated(button, Qt::Key_Return);
        QTest::keyRelease(button, Qt::Key_Return);
        EXPECT_EQ(clicks.count(), 1);

        // The keypad's Enter has a key code of its own, so handling Return alone would fail here.
        QTest::keyPress(button, Qt::Key_Enter, Qt::KeypadModifier);
        pressRepeated(button, Qt::Key_Enter);
        QTest::keyRelease(button, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(clicks.count(), 2);

        QTest::keyPress(button, Qt::Key_Space);
        pressRepeated(button, Qt::Key_Space);
        QTest::keyRelease(button, Qt::Key_Space);
        EXPECT_EQ(clicks.count(), 3);
        EXPECT_EQ(defaults.count(), 0);
    }
}

} // namespace
} // namespace ktl::test
