// Simulated units: what start finds, the order of a unit's events, and that listUnits already
// shows whatever an event announced.
#include "devicelib_fixture.h"

#include <algorithm>

using namespace ktl;
using namespace ktl::test;

TEST_F(DevicelibTest, StartWithSimulationListsTwoDifferentUnitsWithSettings)
{
    start(true);
    // The condition asks for version and settings as well as for two entries, because a unit is
    // listed as soon as it connects, with both still absent. The code below dereferences settings
    // and would otherwise read an empty optional.
    const auto units = waitForUnits([](const std::vector<UnitInfo> &list) {
        return list.size() == 2 && std::all_of(list.begin(), list.end(), [](const UnitInfo &u) {
                   return u.version && u.settings;
               });
    });
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].uuid, "KTL-0001-A");
    EXPECT_EQ(units[0].settings->name, "Stage Left");
    EXPECT_EQ(units[1].uuid, "KTL-0002-B");
    EXPECT_EQ(units[1].settings->name, "Stage Right");
    EXPECT_NE(units[0].version, units[1].version);
    EXPECT_NE(units[0].settings->channels.size(), units[1].settings->channels.size());
    // The two limits are compared as one pair, so bands that share a lower or an upper limit still
    // count as different.
    EXPECT_NE(std::pair(units[0].settings->frequencyMin, units[0].settings->frequencyMax),
              std::pair(units[1].settings->frequencyMin, units[1].settings->frequencyMax));
    EXPECT_NE(units[0].settings->serial, units[1].settings->serial);
    // Each unit's own report is sent back with both keep flags set. The reported frequencies must
    // lie within the reported band, ends included, or the unit would refuse its own settings.
    for (const UnitInfo &unit : units) {
        SCOPED_TRACE(unit.uuid);
        EXPECT_FALSE(unit.port.empty());
        EXPECT_NE(unit.settings->serial, 0u);
        for (const ChannelSettings &channel : unit.settings->channels) {
            EXPECT_GE(channel.frequency, unit.settings->frequencyMin);
            EXPECT_LE(channel.frequency, unit.settings->frequencyMax);
        }
        // What a unit reports, it takes back unchanged.
        EXPECT_TRUE(writeUnit(unit.uuid, asSent(unit), true, true).empty());
    }
    // Both confirmations are awaited before the write to all units, since a unit whose write is
    // still in progress refuses another one.
    for (const UnitInfo &unit : units)
        waitForEvent(isWriteFinished(unit.uuid));
    // The first unit's settings suit both, so a write to all units works out of the box.
    EXPECT_TRUE(writeAll(asSent(units[0]), true).empty());
}

TEST_F(DevicelibTest, StartFindsUnitsOnlyWhenSimulating)
{
    // The round without simulation runs second, so reset must also have removed the two units of
    // the first round for the list to come back empty. The delayed answer gives that empty list
    // its meaning: one taken at once could simply be too early.
    for (const bool simulate : {true, false}) {
        SCOPED_TRACE(simulate);
        lib.reset();
        lib.setStepMs(kStepMs);
        // listUnits is answered well after the simulated units would have connected.
        lib.setReplyDelay(12, 20 * kStepMs);
        start(simulate);
        EXPECT_EQ(listUnits().size(), simulate ? 2u : 0u);
    }
}

TEST_F(DevicelibTest, AUnitReportsVersionThenSettingsAndListUnitsFollowsEachEvent)
{
    lib.connect("U1", "ttyUSB3", "Booth", 4, 470000, 542000);
    const std::string expected[] = {"connected", "version", "settings"};
    for (const std::string &kind : expected) {
        SCOPED_TRACE(kind);
        // Any event satisfies this wait, so each pass takes whichever comes next. An event that is
        // out of order or unexpected then fails the check for the kind due in that pass.
        const KtlEvent event = waitForEvent([](const KtlEvent &) { return true; }).event;
        const auto units = listUnits();
        ASSERT_EQ(units.size(), 1u);
        if (kind == "connected") {
            EXPECT_EQ(event, KtlEvent(ConnectedEvent{"U1", "ttyUSB3"}));
        } else if (kind == "version") {
            // An assertion rather than an expectation, because std::get on a variant holding
            // another event would throw.
            ASSERT_TRUE(std::holds_alternative<VersionEvent>(event));
            EXPECT_EQ(units[0].version, std::get<VersionEvent>(event).text);
        } else {
            ASSERT_TRUE(std::holds_alternative<SettingsEvent>(event));
            EXPECT_EQ(units[0].settings, std::get<SettingsEvent>(event).settings);
            EXPECT_EQ(units[0].settings->name, "Booth");
            EXPECT_EQ(units[0].settings->channels.size(), 4u);
        }
    }
}

TEST_F(DevicelibTest, VersionAndSettingsAreAbsentUntilReported)
{
    lib.setStepMs(60000); // nothing after the connection happens during this test
    lib.connect("U1", "ttyUSB3", "", 4, 470000, 542000);
    waitForEvent(
        [](const KtlEvent &event) { return std::holds_alternative<ConnectedEvent>(event); });
    const auto units = listUnits();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_FALSE(units[0].version);
    EXPECT_FALSE(units[0].settings);
    // The whole list is compared, so a second reason beside this one would fail the test too.
    EXPECT_EQ(writeUnit("U1", UnitSettings{}, true, true),
              (std::vector<std::string>{"The settings of this unit have not been read yet"}));
}

TEST_F(DevicelibTest, ReadSettingsReportsTheUnitAgainAndIgnoresUnknownUnits)
{
    connectAndRead("U1", "Booth", 4, 470000, 542000);
    // The events of the connection are taken in first, so that the settings event awaited below
    // stems from a read requested here and not from connecting.
    flushEvents();
    readSettings("nobody");
    readSettings("U1");
    // The read of the unknown unit would have been reported first.
    const KtlEvent event = waitForEvent([](const KtlEvent &e) {
                               return std::holds_alternative<SettingsEvent>(e);
                           }).event;
    EXPECT_EQ(std::get<SettingsEvent>(event).uuid, "U1");
}

TEST_F(DevicelibTest, DisconnectAndReconnectReplaceTheUnit)
{
    connectAndRead("U1", "Booth", 4, 470000, 542000);
    lib.disconnect("U1", "Cable pulled");
    EXPECT_EQ(waitForEvent([](const KtlEvent &e) {
                  return std::holds_alternative<DisconnectedEvent>(e);
              }).event,
              KtlEvent(DisconnectedEvent{"U1", "Cable pulled"}));
    EXPECT_TRUE(listUnits().empty());

    // The same id comes back with six channels instead of four, now as an ordinary connection that
    // is read to the end.
    connectAndRead("U1", "Booth", 6, 470000, 542000);
    // The step may only be lengthened after connectAndRead, which needs the version and the
    // settings to arrive.
    lib.setStepMs(60000); // the new connection is not read during this test
    // No disconnect comes before this connection. The id decides which unit it is, so the entry on
    // the old port is replaced and the list stays at one.
    lib.connect("U1", "ttyUSB4", "Booth", 6, 470000, 542000); // plugged in again
    waitForEvent([](const KtlEvent &e) { return std::holds_alternative<ConnectedEvent>(e); });
    const auto units = listUnits();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].port, "ttyUSB4");
    EXPECT_FALSE(units[0].settings); // a new connection is read anew
}
