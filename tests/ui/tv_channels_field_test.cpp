// The TV channels a find or a coordination keeps out of: the table and the numbers typed reach
// the setting, numbers the table lacks are refused with a message a screen reader hears, and the
// field follows the setting when something else changes it.
#include "air_inputs_setting.h"
#include "page_dropdown.h"
#include "tv_channels_field.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace ktl::test {
namespace {

class TvChannelsFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        field = new TvChannelsField(air);
        other = new QLineEdit; // somewhere for the focus to go
        layout->addWidget(field);
        layout->addWidget(other);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void type(const QString &text)
    {
        field->edit()->setFocus();
        field->edit()->selectAll();
        QTest::keyClick(field->edit(), Qt::Key_Delete);
        QTest::keyClicks(field->edit(), text);
    }
    void choose(int index)
    {
        field->region()->setFocus();
        field->region()->setCurrentIndex(index);
    }
    QString description() const
    {
        return QAccessible::queryAccessibleInterface(field->edit())->text(QAccessible::Description);
    }

    AirInputsSetting air;
    std::unique_ptr<QWidget> window;
    TvChannelsField *field = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(TvChannelsFieldTest, TheTableAndTheNumbersTypedReachTheSetting)
{
    EXPECT_EQ(field->region()->accessibleName(), "TV channel table");
    EXPECT_EQ(field->edit()->accessibleName(), "Excluded TV channels");
    EXPECT_EQ(field->region()->currentText(), "US (6 MHz, channels 14\u201336)");
    QSignalSpy changes(&air, &ChangeNotifier::changed);
    choose(1);
    EXPECT_EQ(air.tv(), (TvExclusion{TvRegion::Eu, {}}));
    // Enter takes the numbers, written back as the setting keeps them.
    type("30, 21-23 22");
    QTest::keyClick(field->edit(), Qt::Key_Return);
    EXPECT_EQ(air.tv(), (TvExclusion{TvRegion::Eu, {21, 22, 23, 30}}));
    EXPECT_EQ(field->edit()->text(), "21-23, 30");
    EXPECT_EQ(field->summary()->text(),
              "Kept out of: 470.000\u2013494.000 MHz, 542.000\u2013550.000 MHz");
    EXPECT_EQ(description(), field->summary()->text());
    // So does leaving the field; the numbers are read in the table now chosen.
    type("21");
    other->setFocus();
    EXPECT_EQ(air.tv(), (TvExclusion{TvRegion::Eu, {21}}));
    choose(2);
    EXPECT_EQ(air.tv(), (TvExclusion{TvRegion::Jp, {21}}));
    EXPECT_EQ(field->summary()->text(), "Kept out of: 518.000\u2013524.000 MHz");
    type("");
    QTest::keyClick(field->edit(), Qt::Key_Return);
    EXPECT_EQ(air.tv(), (TvExclusion{TvRegion::Jp, {}}));
    EXPECT_TRUE(field->summary()->isHidden());
    EXPECT_EQ(changes.count(), 5);
}

TEST_F(TvChannelsFieldTest, NumbersTheTableLacksAreRefusedAndTheSettingKeepsWhatItHad)
{
    air.setTv({TvRegion::Eu, {60}});
    const struct {
        const char *typed;
        const char *says;
    } cases[] = {
        {"70", "Channel 70 is not in the eu table, which has channels 21\u201369."},
        {"24-21", "24-21 is not a range: the first channel comes first (24 is above 21)."},
        {"21 or 22", "\"or\" is not a TV channel number or a range of them, e.g. 21-24."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        QTest::keyClick(field->edit(), Qt::Key_Return);
        EXPECT_EQ(air.tv(), (TvExclusion{TvRegion::Eu, {60}}));
        EXPECT_TRUE(field->problem()->isVisible());
        EXPECT_EQ(field->problem()->text(), c.says);
        EXPECT_EQ(description(), c.says);
        EXPECT_EQ(field->edit()->text(), c.typed); // kept, to be mended
        EXPECT_EQ(window->focusWidget(), field->edit());
        EXPECT_FALSE(field->applyTyped());
    }
    // Typing again clears the message.
    QTest::keyClick(field->edit(), Qt::Key_Backspace);
    EXPECT_TRUE(field->problem()->isHidden());

    // A table that lacks the numbers shown is not taken.
    type("60");
    QTest::keyClick(field->edit(), Qt::Key_Return);
    choose(0);
    EXPECT_EQ(air.tv(), (TvExclusion{TvRegion::Eu, {60}}));
    EXPECT_EQ(field->region()->currentIndex(), 1);
    EXPECT_EQ(field->problem()->text(),
              "Channel 60 is not in the us table, which has channels 14\u201336. The table stays "
              "Europe (8 MHz, channels 21\u201369).");
}

TEST_F(TvChannelsFieldTest, FollowsTheSettingButKeepsWhatIsBeingTyped)
{
    air.setTv({TvRegion::Jp, {13, 14, 20}});
    EXPECT_EQ(field->region()->currentIndex(), 2);
    EXPECT_EQ(field->edit()->text(), "13-14, 20");
    type("15");
    ASSERT_FALSE(air.addTv({TvRegion::Jp, {52}}));
    EXPECT_EQ(field->edit()->text(), "15");
    EXPECT_EQ(air.tv(), (TvExclusion{TvRegion::Jp, {13, 14, 20, 52}}));
    // A rig's channels of another table are refused; nothing changes.
    const std::optional<std::string> refused = air.addTv({TvRegion::Us, {14}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "The TV channels 13-14, 20, 52 of the jp table and 14 of the us table "
                        "cannot be excluded together: they are of different tables.");
    EXPECT_EQ(air.tv(), (TvExclusion{TvRegion::Jp, {13, 14, 20, 52}}));
}

} // namespace
} // namespace ktl::test
