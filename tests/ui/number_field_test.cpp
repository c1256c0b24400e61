/*
 * Types, pastes and clicks in a NumberField and checks its text, colours, error line and what it
 * hands to its two handlers. The fixture plays the owner: the handlers record every report and
 * keep the last valid value, and refresh() pushes value, comparison and identity back through
 * setState. Red marks a text outside the bounds, cyan a value equal to the comparison and green
 * one that differs. Refreshing is manual unless m_refreshOnReport is set, so a test can look at
 * the field before its owner has reacted.
 */
#include "number_field.h"

#include "field_test_support.h"

#include <memory>

namespace ktl {
namespace {

using namespace ktl::test;

const QString kBoundsMessage = QStringLiteral("must be 0 to 400");

// Stands in for the settings panel: keeps the value the field hands over and every report.
class NumberFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handlers use m_field only while m_refreshOnReport is set. It is false here, so they
        // cannot reach the pointer before the new field has been assigned to it.
        m_field = std::make_unique<NumberField>(
            "Delay (ms)", 0, 400,
            [this](int value) {
                m_value = value;
                // Value and report are stored before any refresh, so setState already receives the
                // new value.
                m_reports << QStringLiteral("value %1").arg(value);
                if (m_refreshOnReport)
                    m_field->setState(m_value, m_comparison, m_identity);
            },
            [this](const std::optional<QString> &message) {
                m_reports << (message ? "error " + *message : QStringLiteral("no error"));
                // An error leaves m_value alone, so this refresh passes the last valid value while
                // the field still shows an invalid text.
                if (m_refreshOnReport)
                    m_field->setState(m_value, m_comparison, m_identity);
            });
        refresh();
        showActive(m_field.get());
    }

    void refresh() { m_field->setState(m_value, m_comparison, m_identity); }

    QLineEdit *edit() const { return fieldOf(m_field.get()); }
    QLabel *line() const { return lineOf(m_field.get()); }
    QString lastReport() const { return m_reports.isEmpty() ? QString() : m_reports.last(); }

    int m_value = 100;
    int m_comparison = 100;
    QString m_identity = QStringLiteral("delay-0");
    bool m_refreshOnReport = false;
    QStringList m_reports;
    // Declared last and so destroyed first, while the members its handlers write to still exist.
    std::unique_ptr<NumberField> m_field;
};

TEST_F(NumberFieldTest, StartsWithTheValueInTheColourOfItsComparison)
{
    EXPECT_EQ(edit()->text(), "100");
    EXPECT_EQ(textColourOf(edit()), kCyan);
    EXPECT_FALSE(line()->isVisible());
    // alignment() also carries the vertical flags, which the mask removes before comparing.
    EXPECT_EQ(edit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_FALSE(edit()->hasFrame());
    EXPECT_EQ(edit()->accessibleName(), "Delay (ms)");
    EXPECT_TRUE(m_reports.isEmpty());

    m_comparison = 150;
    refresh();
    EXPECT_EQ(textColourOf(edit()), kGreen);
}

TEST_F(NumberFieldTest, ReportsEveryChangeAsAValueOrTheBoundsMessage)
{
    retype(edit(), "401");
    // A valid key gives two reports, the value and then "no error". The third key makes 401, above
    // 400, and gives the error alone, so the owner keeps 40.
    EXPECT_EQ(m_reports, QStringList({"value 4", "no error", "value 40", "no error",
                                      "error " + kBoundsMessage}));
    EXPECT_EQ(m_value, 40);
}

TEST_F(NumberFieldTest, ChecksWhatIsLeftAfterTheFilter)
{
    struct Case {
        const char *typed;
        const char *shown;
        std::optional<int> value;
    };
    // Both bounds are valid and leading zeros stay in the text. Characters other than digits are
    // dropped before the check, so "-5" becomes 5, and "12345" is cut to four digits, leaving
    // 1234, which is too large.
    const Case cases[] = {
        {"0", "0", 0},
        {"400", "400", 400},
        {"40", "40", 40},
        {"0400", "0400", 400},
        {"401", "401", std::nullopt},
        {"", "", std::nullopt},
        {"1a2-3 ", "123", 123},
        {"12345", "1234", std::nullopt},
        {"-5", "5", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        m_reports.clear();
        m_value = 100;
        retype(edit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(edit()->text(), c.shown);
        if (c.value) {
            // Earlier keys report too ("400" passes through 4 and 40), so only the last pair is
            // compared.
            EXPECT_EQ(m_reports.mid(m_reports.size() - 2),
                      QStringList({QStringLiteral("value %1").arg(*c.value), "no error"}));
            EXPECT_EQ(textColourOf(edit()), *c.value == m_comparison ? kCyan : kGreen);
            EXPECT_FALSE(line()->isVisible());
        } else {
            EXPECT_EQ(lastReport(), "error " + kBoundsMessage);
            EXPECT_EQ(textColourOf(edit()), kRed);
            EXPECT_TRUE(line()->isVisible());
            // The line under the field shows the short range, while the handler gets the longer
            // message.
            EXPECT_EQ(line()->text(), "0-400");
            EXPECT_EQ(windowTextColourOf(line()), kRed);
        }
    }
}

TEST_F(NumberFieldTest, AnInvalidTextKeepsTheLastValidValueAndItsColourFollowsIt)
{
    retype(edit(), "40");
    ASSERT_EQ(m_value, 40);
    QTest::keyClicks(edit(), "1");
    EXPECT_EQ(m_value, 40);
    EXPECT_EQ(textColourOf(edit()), kRed);

    // Removes the 1 from 401. The 40 that is left is valid again and differs from the comparison
    // 100, hence green.
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_EQ(textColourOf(edit()), kGreen);
    QTest::keyClick(edit(), Qt::Key_Backspace);
    QTest::keyClick(edit(), Qt::Key_Backspace);
    QTest::keyClicks(edit(), "100");
    // Equal to the comparison again, before the owner has refreshed the field.
    EXPECT_EQ(textColourOf(edit()), kCyan);
}

TEST_F(NumberFieldTest, TheSameIdentityKeepsTheTypedTextAndANewOneStartsAgain)
{
    retype(edit(), "401");
    m_value = 250;
    refresh();
    // m_value is now 250, but under the same identity setState leaves the typed text and its error
    // alone.
    EXPECT_EQ(edit()->text(), "401");
    EXPECT_EQ(textColourOf(edit()), kRed);

    m_identity = "delay-1";
    // Counted just before the refresh, to show that loading another identity's value calls neither
    // handler.
    const qsizetype reports = m_reports.size();
    refresh();
    EXPECT_EQ(edit()->text(), "250");
    EXPECT_EQ(textColourOf(edit()), kGreen);
    EXPECT_FALSE(line()->isVisible());
    EXPECT_EQ(m_reports.size(), reports);
}

TEST_F(NumberFieldTest, AnOwnerThatRefreshesFromItsHandlersKeepsTheTextAndCaret)
{
    m_refreshOnReport = true;
    retype(edit(), "123");
    edit()->setCursorPosition(1);
    // The 9 goes in after the 1 and makes 1923, which is out of bounds. The error handler then
    // calls setState with 123 in the middle of the edit, and neither text nor caret may be reset
    // by it.
    QTest::keyClicks(edit(), "9");
    EXPECT_EQ(edit()->text(), "1923");
    EXPECT_EQ(edit()->cursorPosition(), 2);
    EXPECT_EQ(m_value, 123);
    EXPECT_EQ(lastReport(), "error " + kBoundsMessage);
}

TEST_F(NumberFieldTest, DroppedCharactersLeaveTheCaretAfterWhatWasTyped)
{
    edit()->setCursorPosition(1);
    QTest::keyClicks(edit(), "x");
    EXPECT_EQ(edit()->text(), "100");
    EXPECT_EQ(edit()->cursorPosition(), 1);

    // Filtered to "23" and inserted after the 1, this would give 12300; the four-digit limit
    // leaves 1230, with the caret at 1 + 2 = 3.
    paste(edit(), "2a3");
    EXPECT_EQ(edit()->text(), "1230");
    EXPECT_EQ(edit()->cursorPosition(), 3);
}

TEST_F(NumberFieldTest, AClickSelectsTheWholeText)
{
    // Moving the caret clears any selection, so the one checked below comes from the click.
    edit()->setCursorPosition(0);
    QTest::mouseClick(edit(), Qt::LeftButton, {}, edit()->rect().center());
    EXPECT_EQ(edit()->selectedText(), "100");
    QTest::keyClicks(edit(), "7");
    EXPECT_EQ(edit()->text(), "7");
}

} // namespace
} // namespace ktl
