// The simulated rig's size, chosen by KTL_SIMULATE_UNITS: how many units start connects, how they
// differ, and how a value that is no count is refused.
#include "devicelib_fixture.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

using namespace ktl;
using namespace ktl::test;

namespace {

constexpr const char *kVariable = "KTL_SIMULATE_UNITS";

void setVariable(const std::optional<std::string> &value)
{
    // The qualified name is needed: from here an unqualified call would find only this
    // one-argument function.
    ktl::test::setVariable(kVariable, value);
}

class SimulatedRigTest : public DevicelibTest {
protected:
    // The variable belongs to the process and would otherwise set the rig size for later tests
    // too.
    void TearDown() override
    {
        setVariable(std::nullopt);
        DevicelibTest::TearDown();
    }

    // Starts a simulation with the variable at value and waits for count units with settings.
    std::vector<UnitInfo> startRig(const std::optional<std::string> &value, std::size_t count)
    {
        // The reset ends any rig still running, so one test can start several in turn. The sink is
        // subscribed and the variable set before start, because start reads the variable and its
        // first events should not be missed. The wait wants exactly count units, each with version
        // and settings; if it runs out, the last list is returned, which is why callers check the
        // size.
        lib.reset();
        lib.setStepMs(1);
        subscribe();
        setVariable(value);
        start(true);
        return waitForUnits([count](const std::vector<UnitInfo> &list) {
            return list.size() == count &&
                   std::all_of(list.begin(), list.end(),
                               [](const UnitInfo &u) { return u.version && u.settings; });
        });
    }
};

// Collects one field of every unit without duplicates. The set is as large as the list only when
// no two units share the value.
std::set<std::string> distinct(const std::vector<UnitInfo> &units,
                               std::string (*field)(const UnitInfo &))
{
    std::set<std::string> values;
    for (const UnitInfo &unit : units)
        values.insert(field(unit));
    return values;
}

} // namespace

TEST_F(SimulatedRigTest, TwoUnitsAreTheDefaultPairAndOneIsItsFirst)
{
    const std::vector<UnitInfo> unset = startRig(std::nullopt, 2);
    EXPECT_EQ(startRig("", 2), unset);
    EXPECT_EQ(startRig("2", 2), unset);
    const std::vector<UnitInfo> one = startRig("1", 1);
    ASSERT_EQ(one.size(), 1u);
    // Whole units are compared, so the single unit has to match in its settings, version and port
    // as well as its uuid.
    EXPECT_EQ(one[0], unset[0]);
}

TEST_F(SimulatedRigTest, ThirtyTwoUnitsDifferAndEachTakesItsOwnSettingsBack)
{
    const std::vector<UnitInfo> pair = startRig(std::nullopt, 2);
    const std::vector<UnitInfo> units = startRig("32", 32);
    ASSERT_EQ(units.size(), 32u);
    // Making the rig larger leaves the first two units as they are in the default pair.
    EXPECT_EQ(units[0], pair[0]);
    EXPECT_EQ(units[1], pair[1]);
    // The number is the unit's place counted from 1 and padded to four digits, so text order is
    // also number order. The last letter fits an alphabet that starts over: 32 − 26 = 6, which is
    // F.
    EXPECT_EQ(units[2].uuid, "KTL-0003-C");
    EXPECT_EQ(units[31].uuid, "KTL-0032-F");
    // Listed in uuid order, every uuid, name, serial and port its own.
    EXPECT_TRUE(
        std::is_sorted(units.begin(), units.end(),
                       [](const UnitInfo &a, const UnitInfo &b) { return a.uuid < b.uuid; }));
    EXPECT_EQ(distinct(units, [](const UnitInfo &u) { return u.uuid; }).size(), 32u);
    EXPECT_EQ(distinct(units, [](const UnitInfo &u) { return u.port; }).size(), 32u);
    EXPECT_EQ(distinct(units, [](const UnitInfo &u) { return u.settings->name; }).size(), 32u);
    EXPECT_EQ(distinct(units, [](const UnitInfo &u) { return std::to_string(u.settings->serial); })
                  .size(),
              32u);
    // Varied: ranges, channel counts, versions and the frequencies of the first channel.
    EXPECT_GE(distinct(units,
                       [](const UnitInfo &u) {
                           // Both limits go into one string, so two ranges that share only one
                           // limit still count as different.
                           return std::to_string(u.settings->frequencyMin) + "-" +
                                  std::to_string(u.settings->frequencyMax);
                       })
                  .size(),
              4u);
    EXPECT_GE(
        distinct(units,
                 [](const UnitInfo &u) { return std::to_string(u.settings->channels.size()); })
            .size(),
        3u);
    EXPECT_GE(distinct(units, [](const UnitInfo &u) { return *u.version; }).size(), 3u);
    // Units may share a first frequency, but 32 units need at least 16 different ones. Like the
    // counts above, this is a lower bound, so the rig can become more varied without breaking the
    // test.
    EXPECT_GE(distinct(units,
                       [](const UnitInfo &u) {
                           return std::to_string(u.settings->channels.front().frequency);
                       })
                  .size(),
              16u);
    // Each unit must be consistent in itself: at most ten channels, at least one of them on, and
    // every frequency within the tuning range, limits included. The write then sends the settings
    // in the application's form, and an empty list of reasons means that they were accepted.
    for (const UnitInfo &unit : units) {
        SCOPED_TRACE(unit.uuid);
        const UnitSettings &s = *unit.settings;
        EXPECT_FALSE(s.name.empty());
        EXPECT_LE(s.channels.size(), 10u);
        EXPECT_TRUE(std::any_of(s.channels.begin(), s.channels.end(),
                                [](const ChannelSettings &c) { return c.channelEnable; }));
        for (const ChannelSettings &channel : s.channels) {
            EXPECT_GE(channel.frequency, s.frequencyMin);
            EXPECT_LE(channel.frequency, s.frequencyMax);
        }
        // Whatever a unit reports, it accepts back.
        EXPECT_TRUE(writeUnit(unit.uuid, asSent(unit), true, true).empty());
    }
    // The same rig on every run.
    EXPECT_EQ(startRig("32", 32), units);
}

TEST_F(SimulatedRigTest, SixtyFourUnitsAreTheMost)
{
    const std::vector<UnitInfo> units = startRig("64", 64);
    ASSERT_EQ(units.size(), 64u);
    EXPECT_EQ(distinct(units, [](const UnitInfo &u) { return u.settings->name; }).size(), 64u);
    // Leading zeros are allowed: the value counts, not the number of digits.
    EXPECT_EQ(startRig("0064", 64), units);
}

TEST_F(SimulatedRigTest, AValueThatIsNoCountFromOneTo64RefusesTheStart)
{
    // The rows cover both sides of the range and forms that a lenient number parser would take for
    // 4, such as " 4", "+4" and "4.0". Twenty nines exceed 64 bits and must not wrap round to a
    // valid count. Only the last row is shown shortened, its 30 digits cut to 24 and an ellipsis.
    const struct {
        const char *value;
        const char *shown;
    } cases[] = {
        {"0", "0"},
        {"65", "65"},
        {"abc", "abc"},
        {"-3", "-3"},
        {" 4", " 4"},
        {"4 ", "4 "},
        {"+4", "+4"},
        {"4.0", "4.0"},
        {"99999999999999999999", "99999999999999999999"},
        {"123456789012345678901234567890", "123456789012345678901234…"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // The previous case left three units running.
        lib.reset();
        lib.setStepMs(1);
        subscribe();
        setVariable(std::string(c.value));
        // Call 11 is made directly so that the text of the refusal can be compared in full.
        const Bytes reply =
            lib.callAsyncAndWait(11, [](WireWriter &w) { encode(w, StartArgs{true}); });
        EXPECT_EQ(panicText(reply), std::string("start (11): KTL_SIMULATE_UNITS must be a whole "
                                                "number of units from 1 to 64, not \"") +
                                        c.shown + "\"");
        // Nothing connects, and the library still starts once the value is right.
        flushEvents();
        EXPECT_TRUE(listUnits().empty());
        // No reset in between: the refused start itself must leave the library able to start.
        setVariable(std::string("3"));
        start(true);
        EXPECT_EQ(waitForUnits([](const std::vector<UnitInfo> &l) { return l.size() == 3; }).size(),
                  3u);
    }
}

TEST_F(SimulatedRigTest, WithoutSimulationTheValueIsNotRead)
{
    // A simulated start would refuse this value; a start without simulation must neither complain
    // nor connect anything.
    setVariable(std::string("many"));
    start(false);
    flushEvents();
    EXPECT_TRUE(listUnits().empty());
}
