// "Use a spare" in the channel table: offered beside the warning mark of a channel in conflict
// while there are spares, reached by the keyboard, it takes the first spare that stays clean for
// the channel and says plainly when none does.
#include "channel_table.h"

#include "frequency_cell.h"
#include "frequency_model.h"
#include "settings_editor_fixture.h"
#include "snack_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktl::test {
namespace {

UnitSettings withFrequencies(const std::string &name, const std::vector<std::uint32_t> &khz)
{
    UnitSettings s = editorSettings(name, static_cast<int>(khz.size()));
    for (std::size_t i = 0; i < khz.size(); ++i)
        s.channels[i].frequency = khz[i];
    return s;
}

class SpareUseTest : public SettingsEditorTest {
protected:
    void SetUp() override
    {
        SettingsEditorTest::SetUp();
        window = std::make_unique<QWidget>();
        // Third order only, so that the conflicts below are the only ones.
        controller->frequencies().rules().setRules({350, 100, 0, 0});
        auto *layout = new QVBoxLayout(window.get());
        table =
            new ChannelTable(controller->editor(), controller->roster(), controller->frequencies());
        layout->addWidget(table);
        window->resize(900, 700);
        window->show();
        // Alpha ch 1 sits 40 kHz from 2 × Bravo ch 1 − Bravo ch 2; both units tune 470–698 MHz.
        start({unitInfo("U1", withFrequencies("Alpha", {470040, 520000})),
               unitInfo("U2", withFrequencies("Bravo", {478000, 486000}))});
    }
    void destroyWidgets() override { window.reset(); }

    QPushButton *spareButton(int channel) const { return table->row(channel - 1)->spareButton(); }
    std::uint32_t frequency(int channel) const
    {
        return controller->editor().working().channels[std::size_t(channel - 1)].frequency;
    }

    std::unique_ptr<QWidget> window;
    ChannelTable *table = nullptr;
};

TEST_F(SpareUseTest, AChannelInConflictTakesTheFirstSpareThatStaysCleanForIt)
{
    FrequencyModel &model = controller->frequencies();
    // Without spares there is nothing to offer.
    EXPECT_TRUE(table->row(0)->conflictMark()->isVisible());
    EXPECT_FALSE(spareButton(1)->isVisible());

    // 700.000 lies beyond the units' range and 478.200 next to Bravo ch 1; 470.300 is clean once
    // channel 1 has left 470.040, its own frequency being no part of the air it moves into.
    model.setSpares({700'000, 478'200, 470'300, 600'000});
    ASSERT_TRUE(spareButton(1)->isVisible());
    EXPECT_FALSE(spareButton(2)->isVisible()); // no conflict there
    EXPECT_EQ(accessibleName(spareButton(1)), "Channel 1: use a spare");

    // From the keyboard: Tab from the frequency reaches it, Space presses it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    table->row(0)->frequencyCell()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), spareButton(1));
    QTest::keyClick(spareButton(1), Qt::Key_Space);

    EXPECT_EQ(frequency(1), 470'300u);
    EXPECT_EQ(model.spares(), (std::vector<std::uint32_t>{700'000, 478'200, 600'000}));
    EXPECT_FALSE(table->row(0)->conflictMark()->isVisible());
    EXPECT_FALSE(spareButton(1)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), table->row(0)->frequencyCell());
    const SnackBar *bar = window->findChild<SnackBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), "Channel 1 now uses the spare 470.300 MHz; 3 spares are left.");
}

TEST_F(SpareUseTest, WhenNoSpareStaysCleanItSaysWhyForEachAndChangesNothing)
{
    FrequencyModel &model = controller->frequencies();
    const std::vector<std::uint32_t> spares = {700'000, 478'200};
    model.setSpares(spares);
    ASSERT_TRUE(spareButton(1)->isVisible());
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    QTest::mouseClick(spareButton(1), Qt::LeftButton);
    ASSERT_EQ(answer.count(), 1);
    EXPECT_EQ(answer.seen()[0].texts,
              (QStringList{"Use a spare", "No spare stays clean for channel 1:",
                           "700.000 MHz: outside the tuning range 470.000–698.000 MHz",
                           "478.200 MHz: 478.000 MHz, 0.200 MHz from this spare (Bravo ch 1)"}));
    EXPECT_EQ(frequency(1), 470'040u);
    EXPECT_EQ(model.spares(), spares);
    EXPECT_TRUE(spareButton(1)->isVisible());
}

} // namespace
} // namespace ktl::test
