/*
 * Types, pastes and clicks in the line edit of a HexKeyField and checks its text, its colour and
 * what it reports. The field answers through two callbacks, one for a complete key and one for an
 * error or its end, and the fixture logs both in order in m_reports. State goes the other way
 * through refresh(), so a test that changes m_value or m_identity must call it before the field
 * can know.
 */
#include "hex_key_field.h"

#include "field_test_support.h"

#include <QFontInfo>

#include <memory>

namespace ktl {
namespace {

using namespace ktl::test;

const QString kKeyMessage = QStringLiteral("must be exactly 6 hex digits");

// Stands in for the settings panel: keeps the key the field hands over and every report.
class HexKeyFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_field = std::make_unique<HexKeyField>(
            "Encryption (hex)",
            [this](const QString &key) {
                m_value = key;
                m_reports << "key " + key;
            },
            [this](const std::optional<QString> &message) {
                m_reports << (message ? "error " + *message : QStringLiteral("no error"));
            });
        refresh();
        showActive(m_field.get());
    }

    // A key equal to m_comparison shows in cyan and a differing one in green; red marks text that
    // is not a complete key.
    void refresh() { m_field->setState(m_value, m_comparison, m_identity); }

    QLineEdit *edit() const { return fieldOf(m_field.get()); }
    QLabel *line() const { return lineOf(m_field.get()); }

    QString m_value = QStringLiteral("A1B2C3");
    QString m_comparison = QStringLiteral("A1B2C3");
    QString m_identity = QStringLiteral("enc-0");
    QStringList m_reports;
    // Declared last, so it is destroyed first, while the members its callbacks write to still
    // exist.
    std::unique_ptr<HexKeyField> m_field;
};

TEST_F(HexKeyFieldTest, StartsWithTheKeyInAMonospaceFont)
{
    EXPECT_EQ(edit()->text(), "A1B2C3");
    EXPECT_EQ(textColourOf(edit()), kCyan);
    EXPECT_TRUE(QFontInfo(edit()->font()).fixedPitch());
    EXPECT_TRUE(edit()->inputMethodHints() & Qt::ImhUppercaseOnly);
    EXPECT_EQ(edit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_FALSE(edit()->hasFrame());
    EXPECT_EQ(edit()->accessibleName(), "Encryption (hex)");
    EXPECT_FALSE(line()->isVisible());
}

TEST_F(HexKeyFieldTest, FiltersToSixCapitalHexDigits)
{
    const std::pair<const char *, const char *> cases[] = {
        {"abcdef", "ABCDEF"},
        {"12g3h4z56789", "123456"},
        {"a-b c:d", "ABCD"},
        {"0x1f2e3d", "01F2E3"},
    };
    for (const auto &[typed, shown] : cases) {
        SCOPED_TRACE(typed);
        retype(edit(), QString::fromLatin1(typed));
        EXPECT_EQ(edit()->text(), shown);
    }
}

TEST_F(HexKeyFieldTest, SixDigitsAreHandedOverAndAnythingShorterIsAnError)
{
    retype(edit(), "ab12ef");
    // Compares just the last two reports, so any that came while the old text was being replaced
    // do not matter.
    EXPECT_EQ(m_reports.mid(m_reports.size() - 2), QStringList({"key AB12EF", "no error"}));
    EXPECT_EQ(m_value, "AB12EF");
    EXPECT_EQ(textColourOf(edit()), kGreen);

    m_reports.clear();
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_EQ(edit()->text(), "AB12E");
    EXPECT_EQ(m_reports, QStringList({"error " + kKeyMessage}));
    // The short text is never handed over: the last complete key stays in place.
    EXPECT_EQ(m_value, "AB12EF");
    EXPECT_EQ(textColourOf(edit()), kRed);
    EXPECT_TRUE(line()->isVisible());
    EXPECT_EQ(line()->text(), "6 hex digits");
    EXPECT_EQ(windowTextColourOf(line()), kRed);

    QTest::keyClicks(edit(), "f");
    EXPECT_EQ(m_reports.last(), "no error");
    EXPECT_FALSE(line()->isVisible());

    retype(edit(), "a1b2c3");
    EXPECT_EQ(textColourOf(edit()), kCyan);
}

TEST_F(HexKeyFieldTest, TheSameIdentityKeepsTheTypedTextAndANewOneStartsAgain)
{
    retype(edit(), "12");
    // The unfinished "12" outlives a new value as long as the identity is the same.
    m_value = "FFFFFF";
    refresh();
    EXPECT_EQ(edit()->text(), "12");
    EXPECT_EQ(textColourOf(edit()), kRed);

    m_identity = "enc-1";
    refresh();
    EXPECT_EQ(edit()->text(), "FFFFFF");
    EXPECT_EQ(textColourOf(edit()), kGreen);
    EXPECT_FALSE(line()->isVisible());
}

TEST_F(HexKeyFieldTest, AKeyThatIsNotHexIsShownAsItIsAndInRed)
{
    m_value = "ZZZZZZ";
    m_identity = "enc-1";
    refresh();
    EXPECT_EQ(edit()->text(), "ZZZZZZ");
    EXPECT_EQ(textColourOf(edit()), kRed);
    EXPECT_TRUE(line()->isVisible());
}

TEST_F(HexKeyFieldTest, DroppedCharactersLeaveTheCaretAfterWhatWasTyped)
{
    retype(edit(), "A1B");
    edit()->setCursorPosition(1);
    // Of "z2-c" only 2 and C remain; they go in after the A, so the caret moves from 1 to 3.
    paste(edit(), "z2-c");
    EXPECT_EQ(edit()->text(), "A2C1B");
    EXPECT_EQ(edit()->cursorPosition(), 3);
}

TEST_F(HexKeyFieldTest, AClickSelectsTheWholeText)
{
    // A caret without a selection, so the selection must come from the click.
    edit()->setCursorPosition(2);
    QTest::mouseClick(edit(), Qt::LeftButton, {}, edit()->rect().center());
    EXPECT_EQ(edit()->selectedText(), "A1B2C3");
}

} // namespace
} // namespace ktl
