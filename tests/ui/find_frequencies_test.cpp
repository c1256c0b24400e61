// "Find frequencies…": the dialog's count, range and what is already on the air reach the find,
// typing it wrong is refused with a message, and every control is reached by Tab and named.
#include "air_inputs_panel.h"
#include "air_inputs_setting.h"
#include "channel_table.h"
#include "file_picker_fixture.h"
#include "find_frequencies_dialog.h"
#include "frequency_check_line.h"
#include "frequency_rules_setting.h"
#include "page_dropdown.h"
#include "settings_editor_fixture.h"
#include "tv_channels_field.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gmock/gmock.h>

#include <cstdlib>

namespace ktl::test {
namespace {

using ::testing::HasSubstr;

// The list sets the channel count as well as the frequencies, in kHz: withFrequencies("Bravo",
// {478000, 486000}) is a unit with two channels, at 478.000 and 486.000 MHz. The count has to go
// to editorSettings first, because the loop writes into channels that must already be there.
UnitSettings withFrequencies(const std::string &name, const std::vector<std::uint32_t> &khz)
{
    UnitSettings s = editorSettings(name, static_cast<int>(khz.size()));
    for (std::size_t i = 0; i < khz.size(); ++i)
        s.channels[i].frequency = khz[i];
    return s;
}

// Replaces the text through key events, so the field reacts as it does to a user, which setText
// would not show. The Delete matters for an empty text: keyClicks then sends nothing, and the old
// text would stay in the field.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Puts a ChannelTable over the controller's editor, roster and frequencies, with Alpha being
// edited and Bravo as the unit to keep clear of. Tests act through find() and compare alpha()
// before and after.
class FindFrequenciesTest : public SettingsEditorTest {
protected:
    void SetUp() override
    {
        SettingsEditorTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        window = std::make_unique<QWidget>();
        rules = &controller->frequencies().rules();
        // Default rules here, set before the units arrive, so all the tests of this fixture check
        // and place by the same distances.
        rules->setRules({});
        auto *layout = new QVBoxLayout(window.get());
        table =
            new ChannelTable(controller->editor(), controller->roster(), controller->frequencies());
        // The layout makes the table a child of the window, so the window deletes it; the raw
        // pointer in the fixture owns nothing.
        layout->addWidget(table);
        window->resize(1000, 900);
        // Without a shown window isVisible() is false for all its children, and the tests that ask
        // whether a dialog or message is visible could not pass.
        window->show();
        // Alpha's six channels crowded together; Bravo's two stay as they are.
        start({unitInfo("U1",
                        withFrequencies("Alpha", {606000, 606025, 606050, 606075, 606100, 606125})),
               unitInfo("U2", withFrequencies("Bravo", {478000, 486000}))});
    }
    // Deletes the table along with the window, while the controller parts it was built on are
    // still there. The table pointer must not be used after this.
    void destroyWidgets() override { window.reset(); }

    // The QFile closes when it goes out of scope, so the bytes are on disk by the time the caller
    // has the path. A failed open is an EXPECT since ASSERT cannot be used in a function that
    // returns a value.
    QString file(const QString &name, const QByteArray &bytes)
    {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // Reads the editor's working copy, not what the unit last sent, so frequencies taken but not
    // written show up here. The result is a copy and keeps its values through a later find.
    std::vector<std::uint32_t> alpha() const
    {
        std::vector<std::uint32_t> khz;
        for (const ChannelSettings &c : controller->editor().working().channels)
            khz.push_back(c.frequency);
        return khz;
    }
    // Opens the find dialog, runs script in it, and answers every other dialog with "OK", or
    // the question a result with conflicts asks with `result`; the dialogs seen after the find
    // dialog are returned.
    std::vector<DialogSeen> find(const std::function<void(FindFrequenciesDialog *)> &script,
                                 const QString &result = "Take the new frequencies")
    {
        // The order of the branches decides: the find dialog is known by its type, a plain report
        // by its OK, and what is left is the question about conflicts, answered with the button
        // named in result.
        ModalAnswerer answer([&](QWidget *dialog) {
            if (auto *find = qobject_cast<FindFrequenciesDialog *>(dialog))
                script(find);
            else if (QAbstractButton *ok = buttonWithText(dialog, "OK"))
                QTest::mouseClick(ok, Qt::LeftButton);
            else if (QAbstractButton *answer = buttonWithText(dialog, result))
                QTest::mouseClick(answer, Qt::LeftButton);
        });
        // The dialogs run inside this click and are answered there, so the answerer must exist
        // before it and its record can be read straight after.
        QTest::mouseClick(table->checkLine()->findButton(), Qt::LeftButton);
        std::vector<DialogSeen> seen = answer.seen();
        // The report has the title "Find frequencies" too, so the title is not enough to tell the
        // find dialog; its "Frequencies to find" label settles it. The empty() test comes first
        // because front() needs an element.
        if (!seen.empty() && seen.front().title == "Find frequencies" &&
            seen.front().texts.contains("Frequencies to find"))
            seen.erase(seen.begin());
        return seen;
    }

    // Removed with its files when the fixture goes, so lists written by one test are not there for
    // the next.
    QTemporaryDir folder;
    std::unique_ptr<QWidget> window;
    // Belongs to the controller; good for as long as that controller lives.
    FrequencyRulesSetting *rules = nullptr;
    ChannelTable *table = nullptr;
};

// Three of six channels are asked for in 480–490 MHz with 481.5–488 MHz cut out, which leaves
// 480–481.5 and 488–490 MHz to place in. Channels 4 to 6 must keep their frequencies.
TEST_F(FindFrequenciesTest, OnlyTheCountIsFilledInsideTheRangeAndOutsideTheExcludedOne)
{
    const std::vector<std::uint32_t> before = alpha();
    // An ASSERT inside the script leaves the script, not the test, so the checks after find() run
    // even when one in here has failed.
    const auto seen = find([](FindFrequenciesDialog *dialog) {
        EXPECT_EQ(dialog->count()->maximum(), 6);
        EXPECT_EQ(dialog->count()->value(), 6);
        EXPECT_EQ(dialog->count()->accessibleDescription(), "of 6 enabled channels");
        EXPECT_EQ(dialog->from()->text(), "470.000");
        EXPECT_EQ(dialog->to()->text(), "698.000");
        dialog->count()->setValue(3);
        typeInto(dialog->from(), "480");
        typeInto(dialog->to(), "490");
        // Enter in the range's field adds it and does not find yet.
        typeInto(dialog->airInputs()->rangeEdit(), "481.5 - 488");
        QTest::keyClick(dialog->airInputs()->rangeEdit(), Qt::Key_Return);
        ASSERT_TRUE(dialog->isVisible());
        ASSERT_EQ(dialog->airInputs()->rangeList()->count(), 1);
        // The list shows the range as it was understood, with three decimals and the unit, not the
        // "481.5 - 488" that was typed.
        EXPECT_EQ(dialog->airInputs()->rangeList()->item(0)->text(), "481.500–488.000 MHz");
        EXPECT_TRUE(dialog->airInputs()->rangeEdit()->text().isEmpty());
        // Another one, removed again with Delete in the list.
        typeInto(dialog->airInputs()->rangeEdit(), "600-610 MHz");
        QTest::mouseClick(buttonWithText(dialog, "Add"), Qt::LeftButton);
        QListWidget *list = dialog->airInputs()->rangeList();
        ASSERT_EQ(list->count(), 2);
        // Delete acts on the current row, so the second range is made current first: row 1 is
        // 600–610 MHz, and row 0, 481.5–488 MHz, is the one that must be left.
        list->setFocus();
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Delete);
        ASSERT_EQ(list->count(), 1);
        QTest::mouseClick(buttonWithText(dialog, "Find"), Qt::LeftButton);
    });
    // Channels 4 to 6 are still 25 kHz apart, so this one dialog is the question about conflicts
    // left, and find() presses its default answer, "Take the new frequencies".
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_THAT(seen[0].texts.join("|").toStdString(),
                HasSubstr("Placed 3 clean frequencies. Kept clear of 1 excluded range."));
    const std::vector<std::uint32_t> after = alpha();
    // The first three are the ones placed. Both ends of the excluded range count as excluded:
    // 481500 or 488000 itself would fail.
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        if (i >= 3) {
            EXPECT_EQ(after[i], before[i]);
            continue;
        }
        EXPECT_GE(after[i], 480000u);
        EXPECT_LE(after[i], 490000u);
        EXPECT_FALSE(after[i] >= 481500u && after[i] <= 488000u) << after[i];
    }
    // The range holds for the next find and the coordination.
    EXPECT_EQ(rules->air().excluded(), (std::vector<FrequencyRange>{{481500, 488000}}));
}

// TV channels typed and not yet taken count when Find is pressed; numbers the table lacks keep
// the dialog open on the field.
TEST_F(FindFrequenciesTest, TheTvChannelsTypedAreKeptOutOf)
{
    const auto seen = find([](FindFrequenciesDialog *dialog) {
        TvChannelsField *tv = dialog->airInputs()->tvChannels();
        // The region comes before the channels, since the numbers typed are looked up in its
        // table.
        tv->region()->setCurrentIndex(1); // eu
        dialog->count()->setValue(3);
        // From stays at 470.000, so the find has 470–500 MHz. Channels 21, 22 and 24 take 470–486
        // and 494–502 MHz out of that, and 486–494 MHz is all that is left for the three
        // frequencies.
        typeInto(dialog->to(), "500");
        // One number the table lacks is enough to stop the find, although 21 and 22 beside it are
        // good.
        typeInto(tv->edit(), "21-22, 70");
        QTest::mouseClick(buttonWithText(dialog, "Find"), Qt::LeftButton);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->focusWidget(), tv->edit());
        EXPECT_EQ(tv->problem()->text(), "Channel 70 is not in the eu table, which has channels "
                                         "21\u201369.");
        typeInto(tv->edit(), "21-22, 24"); // 470-486 and 494-502 MHz
        QTest::keyClick(dialog->count(), Qt::Key_Return);
    });
    ASSERT_FALSE(seen.empty());
    // The report counts channels and not the entries typed: "21-22, 24" is two entries but three
    // channels.
    EXPECT_THAT(seen.back().texts.join("|").toStdString(),
                HasSubstr("Placed 3 clean frequencies. Kept clear of 3 TV channels."));
    EXPECT_EQ(rules->air().tv(), (TvExclusion{TvRegion::Eu, {21, 22, 24}}));
    const std::vector<std::uint32_t> after = alpha();
    // The limits are strict, so a frequency right on the edge of channel 22 (486000) or channel 24
    // (494000) fails as well.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GT(after[i], 486000u) << i;
        EXPECT_LT(after[i], 494000u) << i;
    }
}

// Alpha's last three channels stay crowded together when only three are found: the result
// counts the channels in conflict now and with the new frequencies, and the new ones are taken
// only when the user says so ("Keep the old frequencies" has the focus).
TEST_F(FindFrequenciesTest, ConflictsLeftAreCountedAndTakenOnlyWhenAccepted)
{
    const std::vector<std::uint32_t> before = alpha();
    for (const QString answer : {"Keep the old frequencies", "Take the new frequencies"}) {
        SCOPED_TRACE(answer.toStdString());
        // Puts the crowded frequencies back, so the second answer starts from the same six
        // conflicts as the first and not from what the first round left.
        controller->editor().update([&](WorkingSettings &w) {
            for (std::size_t i = 0; i < before.size(); ++i)
                w.channels[i].frequency = before[i];
        });
        EXPECT_EQ(table->checkLine()->summary()->text(), "Frequency check: 6 channels in conflict");
        QString focused;
        // find() is not used here: this test needs the focus at the moment the question opens, and
        // the whole list of dialogs with the find dialog at index 0.
        ModalAnswerer answerer([&](QWidget *dialog) {
            if (auto *find = qobject_cast<FindFrequenciesDialog *>(dialog)) {
                find->count()->setValue(3);
                QTest::mouseClick(buttonWithText(find, "Find"), Qt::LeftButton);
                return;
            }
            // Read before the click, which closes the dialog and takes the focus with it.
            focused = accessibleName(dialog->focusWidget());
            if (QAbstractButton *button = buttonWithText(dialog, answer))
                QTest::mouseClick(button, Qt::LeftButton);
        });
        QTest::mouseClick(table->checkLine()->findButton(), Qt::LeftButton);
        const std::vector<DialogSeen> seen = answerer.seen();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(focused, "Keep the old frequencies");
        // The six are Alpha's channels, 25 kHz from one to the next. With channels 1 to 3 moved
        // away, 606075, 606100 and 606125 still clash with each other, hence 3.
        EXPECT_EQ(seen[1].texts,
                  (QStringList{"Find frequencies", "Placed 3 clean frequencies.",
                               "Channels in conflict: 6 now, 3 with the new frequencies. The new "
                               "frequencies are clean; the conflicts left are among channels this "
                               "find does not change."}));
        const std::vector<std::uint32_t> after = alpha();
        if (answer.startsWith("Keep")) {
            EXPECT_EQ(after, before);
            continue;
        }
        // Compared as whole vectors, so this holds once at least one of the three has changed; the
        // line's count of 3 below shows that all of them are clear.
        EXPECT_NE(std::vector(after.begin(), after.begin() + 3),
                  std::vector(before.begin(), before.begin() + 3));
        EXPECT_EQ(std::vector(after.begin() + 3, after.end()),
                  std::vector(before.begin() + 3, before.end()));
        EXPECT_EQ(table->checkLine()->summary()->text(), "Frequency check: 3 channels in conflict");
    }

    // What the find placed around changed while the question was open (Bravo's settings
    // arrived anew): its plan is not taken.
    const std::vector<std::uint32_t> taken = alpha();
    // The last round took its plan, so channels 1 to 3 are clean and 4 to 6 still crowded. Finding
    // one frequency therefore brings up the question again, which is the moment this part needs.
    ModalAnswerer answerer([&](QWidget *dialog) {
        if (auto *find = qobject_cast<FindFrequenciesDialog *>(dialog)) {
            find->count()->setValue(1);
            QTest::mouseClick(buttonWithText(find, "Find"), Qt::LeftButton);
        } else if (QAbstractButton *take = buttonWithText(dialog, "Take the new frequencies")) {
            // Bravo's channel 1 moves from 478000 to 480000 after the plan was made around 478000.
            // The delivery has to come before the click on "Take the new frequencies" to catch the
            // plan out of date.
            const UnitInfo bravo = unitInfo("U2", withFrequencies("Bravo", {480000, 486000}));
            deliver(SettingsEvent{"U2", *bravo.settings},
                    {unitInfo("U1", withFrequencies("Alpha", before)), bravo});
            QTest::mouseClick(take, Qt::LeftButton);
        } else if (QAbstractButton *ok = buttonWithText(dialog, "OK")) {
            QTest::mouseClick(ok, Qt::LeftButton);
        }
    });
    QTest::mouseClick(table->checkLine()->findButton(), Qt::LeftButton);
    // Find dialog, question, then the message that nothing was taken.
    ASSERT_EQ(answerer.seen().size(), 3u);
    EXPECT_THAT(answerer.seen()[2].texts.join("|").toStdString(),
                HasSubstr("Nothing was taken: the channels changed while the question was open."));
    // Alpha arrived anew too, with its old frequencies. The working copy must show neither those
    // nor the refused plan, but the frequencies accepted earlier.
    EXPECT_EQ(alpha(), taken);
}

TEST_F(FindFrequenciesTest, OtherSystemsAreAvoidedAndARefusedListKeepsTheOneThere)
{
    // Other systems fill 470-476 MHz every 100 kHz but leave a few gaps; nothing may come
    // closer to one than the spacing rule.
    QByteArray list;
    // Steps of 400 from 470000 to 476000 give 6000 / 400 + 1 = 16 lines, "470.000", "470.400" and
    // so on to "476.000"; the label and the report must both say 16.
    for (std::uint32_t kHz = 470000; kHz <= 476000; kHz += 400)
        list += QByteArray::number(kHz / 1000.0, 'f', 3) + "\n";
    const QString others = file("intercom.csv", list);
    // The first line is a good frequency and the second is not. The list is refused as a whole, so
    // the 470.000 does not get in either.
    const QString bad = file("bad.csv", "470.000\nnot a frequency\n");
    ScopedFilePicker picker(others);
    std::vector<DialogSeen> refusals;
    const auto seen = find([&](FindFrequenciesDialog *dialog) {
        AirInputsPanel *panel = dialog->airInputs();
        // Enter on the focused button chooses the list; it does not find yet.
        QAbstractButton *choose = buttonWithText(dialog, "Other systems…");
        choose->setFocus();
        QTest::keyClick(choose, Qt::Key_Return);
        ASSERT_TRUE(dialog->isVisible());
        const QString loaded = panel->otherLabel()->text();
        EXPECT_EQ(loaded, "Other systems' frequencies: 16 from intercom.csv");
        // A refused file is named with its reason (one dialog), and the list there stays.
        {
            // A second answerer inside the first takes the refusal, and its scope ends before Find
            // is pressed, so the result goes to the outer one again. That is why seen holds one
            // dialog below.
            ModalAnswerer refused([&](QWidget *d) {
                refusals.push_back(dialogSeen(d));
                QTest::mouseClick(buttonWithText(d, "OK"), Qt::LeftButton);
            });
            // Called directly, because the picker answers with intercom.csv for as long as it
            // lives.
            EXPECT_FALSE(panel->loadOtherSystems(bad));
        }
        EXPECT_EQ(panel->otherLabel()->text(), loaded);
        dialog->count()->setValue(4);
        typeInto(dialog->to(), "476");
        QTest::mouseClick(buttonWithText(dialog, "Find"), Qt::LeftButton);
    });
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].title, "Other systems' frequencies");
    EXPECT_THAT(refusals[0].texts.join("|").toStdString(), HasSubstr("bad.csv was not used: "));
    EXPECT_THAT(refusals[0].texts.join("|").toStdString(), HasSubstr("line 2"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_THAT(seen[0].texts.join("|").toStdString(),
                HasSubstr("Kept clear of 16 other systems' frequencies."));
    const std::vector<std::uint32_t> after = alpha();
    // Both sides are made signed before subtracting: unsigned, 470000 - 470400 would wrap to
    // 4294966896 and pass as a huge distance.
    for (std::size_t i = 0; i < 4; ++i)
        for (std::uint32_t other : rules->air().otherKhz())
            EXPECT_GE(std::abs(static_cast<int>(after[i]) - static_cast<int>(other)),
                      static_cast<int>(rules->rules().spacingKhz))
                << after[i] << " near " << other;
}

// First the field for excluded ranges, then From and To. Each wrong text must leave a message that
// says what is wrong, the dialog open, and the rules and channels untouched.
TEST_F(FindFrequenciesTest, WhatIsTypedWrongIsRefusedWithAMessageAndChangesNothing)
{
    const std::vector<std::uint32_t> before = alpha();
    struct Case {
        const char *typed;
        const char *says;
    };
    // The empty text is the last case, so the field is empty when the single key is typed after
    // the loop.
    const Case ranges[] = {
        {"488-482", "the low end comes first (488 is above 482)"},
        {"482", "482 is not a range"},
        {"482-48x", "48x is not a frequency in MHz"},
        {"482-488-490", "is not a range"},
        {"482000-488000", "482000 looks like kHz: write 482.000"},
        {"", "Type a range in MHz"},
    };
    // The part before the colon picks the field and the rest is typed: "to:700" puts 700 into To.
    // The last case needs To at 490, as 500 is inside the common range and wrong only by being
    // above To.
    const Case fields[] = {
        {"from:4x0", "From: 4x0 is not a frequency in MHz"},
        {"from:400", "From: 400.000 MHz is outside the units' common range 470.000–698.000 MHz"},
        {"to:700", "To: 700.000 MHz is outside"},
        {"from:500", "From 500.000 MHz is above To 490.000 MHz"},
    };
    const auto seen = find([&](FindFrequenciesDialog *dialog) {
        AirInputsPanel *panel = dialog->airInputs();
        for (const Case &c : ranges) {
            SCOPED_TRACE(c.typed);
            typeInto(panel->rangeEdit(), c.typed);
            QTest::mouseClick(buttonWithText(dialog, "Add"), Qt::LeftButton);
            EXPECT_TRUE(panel->rangeProblem()->isVisible());
            EXPECT_THAT(panel->rangeProblem()->text().toStdString(), HasSubstr(c.says));
            // The message is also the field's description, so a screen reader gives it with the
            // field.
            EXPECT_EQ(panel->rangeEdit()->accessibleDescription(), panel->rangeProblem()->text());
            EXPECT_EQ(panel->rangeList()->count(), 0);
            EXPECT_EQ(panel->rangeEdit()->text(), c.typed);
        }
        EXPECT_TRUE(rules->air().excluded().empty());
        // Typing again clears the message.
        QTest::keyClick(panel->rangeEdit(), Qt::Key_1);
        EXPECT_FALSE(panel->rangeProblem()->isVisible());

        typeInto(dialog->to(), "490");
        for (const Case &c : fields) {
            SCOPED_TRACE(c.typed);
            const QString typed = QString::fromUtf8(c.typed);
            QLineEdit *field = typed.startsWith("from") ? dialog->from() : dialog->to();
            // The good text goes back after each case, so the next one has a single fault and its
            // own message.
            const QString keep = field->text();
            typeInto(field, typed.section(':', 1));
            QTest::keyClick(field, Qt::Key_Return); // Enter finds, as "Find" does
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(dialog->rangeProblem()->isVisible());
            EXPECT_THAT(dialog->rangeProblem()->text().toStdString(), HasSubstr(c.says));
            EXPECT_EQ(dialog->focusWidget(), field);
            typeInto(field, keep);
        }
        // The script has to close the dialog itself, as none of the finds above went through.
        // Cancel brings no report, so seen stays empty.
        QTest::mouseClick(buttonWithText(dialog, "Cancel"), Qt::LeftButton);
    });
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(alpha(), before);
}

TEST_F(FindFrequenciesTest, EveryControlIsReachedByTabInOrderAndNamed)
{
    QStringList names;
    find([&](FindFrequenciesDialog *dialog) {
        QWidget *first = dialog->focusWidget();
        ASSERT_EQ(first, dialog->count());
        QWidget *focus = first;
        // Ends when the focus is back at the count. The limit of 30 stops a chain that does not
        // come round; the names would then differ from the 13 expected.
        for (int i = 0; i < 30; ++i) {
            names << accessibleName(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
            focus = dialog->focusWidget();
            if (focus == first || !focus)
                break;
        }
        QTest::mouseClick(buttonWithText(dialog, "Cancel"), Qt::LeftButton);
    });
    // The buttons that have nothing to act on yet (Remove, Clear) are disabled and passed over.
    EXPECT_EQ(names,
              (QStringList{"Frequencies to find", "From (MHz)", "To (MHz)", "Excluded ranges",
                           "Range to exclude", "Add the excluded range", "TV channel table",
                           "Excluded TV channels", "Choose a list of other systems' frequencies",
                           "Scan threshold", "Choose a scan file", "Cancel", "Find"}));
}

TEST_F(FindFrequenciesTest, WithNoEnabledChannelTheFindSaysSoWithoutTheDialog)
{
    controller->editor().update([](WorkingSettings &w) {
        for (ChannelSettings &c : w.channels)
            c.channelEnable = false;
    });
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    QTest::mouseClick(table->checkLine()->findButton(), Qt::LeftButton);
    // A count of one shows that the message came in place of the find dialog and not after it.
    ASSERT_EQ(answer.count(), 1);
    EXPECT_EQ(answer.seen()[0].texts,
              (QStringList{"Find frequencies", "No enabled channels to place frequencies on."}));
}

} // namespace
} // namespace ktl::test
