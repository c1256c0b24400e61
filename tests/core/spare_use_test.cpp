// "Use a spare" under all units: the channel moves for every edited unit at once, so the spare
// is weighed without any of that channel's carriers, inside the range every edited unit tunes.
#include "controller_fixture.h"
#include "frequency_model.h"
#include "sample_settings.h"
#include "spare_use.h"

#include <gtest/gtest.h>

using namespace ktl;
using namespace ktl::test;

TEST_F(ControllerTest, UnderAllUnitsASpareIsWeighedWithoutTheChannelOfEveryEditedUnit)
{
    start({unitA(), unitB()}); // Alpha tunes 470–650 MHz, Bravo 520–698 MHz
    controller->selectUnit(kAllUnitsKey);
    controller->editor().update([](WorkingSettings &w) {
        for (ChannelSettings &channel : w.channels)
            channel.channelEnable = false;
        w.channels[0] = {600'000, false, false, true};
        w.channels[1] = {600'100, false, false, true}; // too close to channel 1
    });
    FrequencyModel &model = controller->frequencies();
    ASSERT_FALSE(model.report().channelConflicts[1].empty());

    // 660.000 is beyond Alpha's range; 600.200 is too close to channel 1; 600.400 is too close
    // to channel 2's old frequency only, which it leaves on every unit.
    model.setSpares({660'000, 600'200, 600'400});
    const SpareUse use = useSpare(controller->editor(), model, controller->roster(), 1);
    ASSERT_EQ(use.takenKhz, 600'400u);
    EXPECT_EQ(controller->editor().working().channels[1].frequency, 600'400u);
    EXPECT_EQ(model.spares(), (std::vector<std::uint32_t>{660'000, 600'200}));
    EXPECT_TRUE(model.report().channelConflicts[1].empty());

    // Channel 1 now: neither spare left can take it.
    const SpareUse none = useSpare(controller->editor(), model, controller->roster(), 0);
    EXPECT_EQ(none.takenKhz, std::nullopt);
    ASSERT_EQ(none.lines.size(), 3u);
    EXPECT_EQ(none.lines[1], "660.000 MHz: outside the tuning range 520.000–650.000 MHz");
    EXPECT_EQ(controller->editor().working().channels[0].frequency, 600'000u);
}
