// Writes: the checks a unit applies, what it stores, and how each write ends.
#include "devicelib_fixture.h"

#include <algorithm>

using namespace ktl;
using namespace ktl::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Frequencies are whole kHz, so the unit's band runs from 470.000 to 542.000 MHz, both ends
// included.
constexpr std::uint32_t kLow = 470000;
constexpr std::uint32_t kHigh = 542000;

// Every test starts with one connected unit, U1, whose settings have already been read, since
// writes to an unread unit are refused. Tests build their request from the member unit, change
// what they are about, and use stored() to see what the unit holds afterwards.
class WriteTest : public DevicelibTest {
protected:
    void SetUp() override
    {
        DevicelibTest::SetUp();
        unit = connectAndRead("U1", "Booth", 8, kLow, kHigh);
    }

    // Asks the library anew on each call, so it shows the effect of writes that the member unit
    // doesn't.
    UnitSettings stored()
    {
        for (const UnitInfo &info : listUnits())
            if (info.uuid == "U1" && info.settings)
                return *info.settings;
        // ASSERT macros return without a value and can't be used in a function that returns one.
        // The failure is recorded here and the empty settings let the caller carry on.
        ADD_FAILURE() << "U1 is not listed with settings";
        return {};
    }

    // A snapshot from the time of connecting, which later writes don't change. It serves as a
    // valid starting point for requests.
    UnitInfo unit;
};

} // namespace

TEST_F(WriteTest, AcceptedWriteIsConfirmedAndStoredAsTheUnitAllows)
{
    struct Case {
        bool keepName;
        bool keepCharge;
        std::size_t channels; // working channels sent to the 8-channel unit
    };
    // The first case sends more channels than the unit has and keeps name and charge; the second
    // sends fewer and overwrites both.
    const Case cases[] = {{true, true, 10}, {false, false, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channels);
        // Read in each round, because the second case starts from what the first one wrote.
        const UnitSettings before = stored();
        UnitSettings wanted = asSent(unit);
        wanted.name = "Renamed" + std::to_string(c.channels);
        // Always the opposite of the stored value, so that a kept charge and a written one can be
        // told apart.
        wanted.charge = before.charge == "ON" ? "OFF" : "ON";
        wanted.delayMs = static_cast<std::uint16_t>(100 + c.channels);
        wanted.squelch = "HIGH";
        wanted.encryption = "a1b2c3";
        // Either cuts the list to three or fills it up to ten. Added entries have frequency 0,
        // which would be refused if they were checked.
        wanted.channels.resize(c.channels, ChannelSettings{0, true, true, true});
        // Only channels that exist on the unit get a frequency: ten sent give min(10, 8) = 8 of
        // them, from 470005 to 470040 kHz, all on the 5 kHz grid. The template argument is needed
        // because the literal 8 is an int.
        for (std::size_t i = 0; i < std::min<std::size_t>(c.channels, 8); ++i)
            wanted.channels[i] = {kLow + 5 * static_cast<std::uint32_t>(i + 1), true, false, true};
        // Channels 9 and 10 (frequency 0) are beyond the unit and are neither checked nor
        // written.

        // The confirmation must not overtake the reply of the call, even when that is late.
        lib.setReplyDelay(14, 5 * kStepMs);
        // The call is made by hand instead of through writeUnit, because the reply's sequence
        // number is needed below.
        const std::int64_t port = lib.callAsync(14, [&](WireWriter &w) {
            encode(w, WriteUnitArgs{"U1", wanted, c.keepName, c.keepCharge});
        });
        const PortMessage reply = lib.awaitReply(port);
        // An empty list of problems only means that the write was accepted. Its outcome comes
        // later, as an event.
        EXPECT_TRUE(
            decodeCallReply<std::vector<std::string>>(reply.bytes.data(), reply.bytes.size())
                .empty());
        const ReceivedEvent done = waitForEvent(isWriteFinished("U1"));
        EXPECT_EQ(done.event, KtlEvent(WriteFinishedEvent{"U1", true, ""}));
        // Replies and events are numbered in one common sequence, so the two can be compared
        // directly.
        EXPECT_GT(done.sequence, reply.sequence);

        const UnitSettings after = stored();
        EXPECT_EQ(after.name, c.keepName ? before.name : wanted.name);
        EXPECT_EQ(after.charge, c.keepCharge ? before.charge : wanted.charge);
        EXPECT_EQ(after.delayMs, wanted.delayMs);
        EXPECT_EQ(after.squelch, "HIGH");
        // The key was sent in lower case and is stored in upper case.
        EXPECT_EQ(after.encryption, "A1B2C3");
        EXPECT_EQ(after.serial, before.serial);
        EXPECT_EQ(after.frequencyMin, kLow);
        EXPECT_EQ(after.frequencyMax, kHigh);
        ASSERT_EQ(after.channels.size(), 8u);
        // Channels that were not sent keep their old values. With three sent, channels 4 to 8 must
        // equal those from before the write.
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(after.channels[i], i < c.channels ? wanted.channels[i] : before.channels[i])
                << "channel " << i + 1;
    }
}

TEST_F(WriteTest, InvalidSettingsAreRefusedWithReadableReasonsAndNothingIsWritten)
{
    struct Case {
        const char *what;
        // Puts the fault into a request that is otherwise valid.
        std::function<void(UnitSettings &)> change;
        bool keepName;
        bool keepCharge;
        // The complete answer in its order, so an extra reason fails the case as well.
        std::vector<std::string> reasons;
    };
    // A keep flag is false only where the name or the charge itself is at fault, since a kept
    // value isn't checked and the fault would go unnoticed.
    const std::vector<Case> cases = {
        {"delay",
         [](UnitSettings &s) { s.delayMs = 401; },
         true,
         true,
         {"Delay 401 ms is outside 0–400 ms"}},
        {"key with a non-hex digit",
         [](UnitSettings &s) { s.encryption = "12345G"; },
         true,
         true,
         {"Encryption key \"12345G\" must be exactly 6 hex digits"}},
        {"short key",
         [](UnitSettings &s) { s.encryption = "12345"; },
         true,
         true,
         {"Encryption key \"12345\" must be exactly 6 hex digits"}},
        {"below the range",
         [](UnitSettings &s) { s.channels[2].frequency = 455000; },
         true,
         true,
         {"Channel 3: 455.000 MHz is outside 470.000–542.000 MHz"}},
        {"above the range",
         [](UnitSettings &s) { s.channels[7].frequency = 542005; },
         true,
         true,
         {"Channel 8: 542.005 MHz is outside 470.000–542.000 MHz"}},
        {"off the grid",
         [](UnitSettings &s) { s.channels[1].frequency = 470002; },
         true,
         true,
         {"Channel 2: 470.002 MHz is not on the 5 kHz grid"}},
        {"unknown squelch",
         [](UnitSettings &s) { s.squelch = "LOUD"; },
         true,
         true,
         {"Squelch \"LOUD\" is not one of LOW, MED, HIGH"}},
        {"empty button",
         [](UnitSettings &s) { s.starButton = ""; },
         true,
         true,
         {"* Button \"\" is not one of CHANNEL, VOLUME, MUTE, OFF"}},
        {"unknown charge",
         [](UnitSettings &s) { s.charge = "TRICKLE"; },
         true,
         false,
         {"Charge \"TRICKLE\" is not one of ON, OFF"}},
        {"long name",
         [](UnitSettings &s) { s.name = "Seventeen chars!!"; },
         false,
         true,
         {"Name \"Seventeen chars!!\" is longer than 16 characters"}},
        {"name with a tab",
         [](UnitSettings &s) { s.name = "A\tB"; },
         false,
         true,
         {"Name may only hold letters, digits, spaces and ASCII punctuation"}},
        {"two faults",
         [](UnitSettings &s) {
             // Two faults in one request show that checking goes on after the first and that all
             // reasons are returned, the delay before the bass boost.
             s.delayMs = 500;
             s.audioEq = "MAX";
         },
         true,
         true,
         {"Delay 500 ms is outside 0–400 ms", "Bass Boost \"MAX\" is not one of OFF, LOW, HIGH"}},
    };
    const UnitSettings before = stored();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that no fault carries over into the next.
        UnitSettings wanted = asSent(unit);
        c.change(wanted);
        EXPECT_EQ(writeUnit("U1", wanted, c.keepName, c.keepCharge), c.reasons);
    }
    // What is kept is not checked: a bad charge or name passes when the unit keeps its own.
    UnitSettings kept = asSent(unit);
    kept.charge = "TRICKLE";
    // The space after \x01 ends the escape. Without it the f would be read as a further hex digit.
    kept.name = "\x01 far too long a name";
    EXPECT_TRUE(writeUnit("U1", kept, true, true).empty());
    waitForEvent(isWriteFinished("U1"));

    // Had any refused write been carried out, its confirmation would have come first.
    const auto finished = std::count_if(events.begin(), events.end(), [](const ReceivedEvent &e) {
        return std::holds_alternative<WriteFinishedEvent>(e.event);
    });
    EXPECT_EQ(finished, 1);
    // The accepted write sent back the unit's own values and its name and charge were kept, so
    // even that one leaves the settings as they were.
    EXPECT_EQ(stored(), before);
}

TEST_F(WriteTest, WritesToMissingOrBusyUnitsAreRefused)
{
    EXPECT_EQ(writeUnit("nobody", asSent(unit), true, true),
              (std::vector<std::string>{"No KTL with the id nobody is connected"}));

    lib.setStepMs(60000); // the first write stays in progress
    // The reply comes when the write is accepted, not when it is finished, which is why the next
    // call finds the unit busy.
    EXPECT_TRUE(writeUnit("U1", asSent(unit), true, true).empty());
    EXPECT_EQ(writeUnit("U1", asSent(unit), true, true),
              (std::vector<std::string>{"A write to this unit is still being carried out"}));
    // The write to all units applies the same check, and the answer has one entry for each unit
    // that refuses; U1 is the only one connected.
    const auto refused = writeAll(asSent(unit), true);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_THAT(refused[0].problems,
                ElementsAre("A write to this unit is still being carried out"));
}

TEST_F(WriteTest, WriteAllNamesEveryUnitThatCannotTakeTheSettingsAndWritesNone)
{
    // The empty name is intended: the refusal below has to report it as it is.
    connectAndRead("U2", "", 6, 606000, 662000);
    connectAndRead("U3", "Mid", 4, 470000, 608000);
    const auto before = listUnits();

    UnitSettings wanted = asSent(unit);
    auto refused = writeAll(wanted, true);
    ASSERT_EQ(refused.size(), 1u); // U2's band does not hold U1's channels; U3's does
    EXPECT_EQ(refused[0].uuid, "U2");
    EXPECT_EQ(refused[0].name, "");
    // Only the channels that U2 has are checked. Eight are sent, U2 has six, and each of the six
    // lies below its band.
    ASSERT_EQ(refused[0].problems.size(), 6u);
    EXPECT_THAT(refused[0].problems[0], HasSubstr("Channel 1: "));
    EXPECT_THAT(refused[0].problems[0], HasSubstr("is outside 606.000–662.000 MHz"));

    wanted.delayMs = 401;
    refused = writeAll(wanted, true);
    // A bad delay is wrong for every unit, so now U1 and U3 refuse too, and the entries come in
    // the order U1, U2, U3.
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0].uuid, "U1");
    EXPECT_EQ(refused[0].name, "Booth");
    EXPECT_THAT(refused[0].problems, ElementsAre("Delay 401 ms is outside 0–400 ms"));
    EXPECT_EQ(refused[2].name, "Mid");
    // U1 and U3 could have taken the first request, yet they are unchanged as well: one refusal
    // stops the write for all units.
    EXPECT_EQ(listUnits(), before);

    // Without U2 the write goes to every unit; each keeps its own name and channel count.
    lib.disconnect("U2", "Unplugged");
    wanted.delayMs = 250;
    wanted.name = "Everyone";
    EXPECT_TRUE(writeAll(wanted, true).empty());
    // Each unit confirms its own write, so both must be awaited before the list is compared.
    waitForEvent(isWriteFinished("U1"));
    waitForEvent(isWriteFinished("U3"));
    const auto after = listUnits();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].settings->name, "Booth");
    EXPECT_EQ(after[1].settings->name, "Mid");
    // Eight channels were sent, but U3 still has its four.
    EXPECT_EQ(after[1].settings->channels.size(), 4u);
    for (const UnitInfo &info : after)
        EXPECT_EQ(info.settings->delayMs, 250);
}

TEST_F(WriteTest, ScriptedOutcomesApplyToTheNextWriteOnly)
{
    UnitSettings wanted = asSent(unit);
    // The three writes below use this delay, which lets the stored settings show which of them
    // took effect.
    wanted.delayMs = 300;
    const UnitSettings before = stored();

    // A refusal comes back in the reply to the call. The failure scripted next is different: that
    // call is accepted and the error arrives in the event.
    lib.refuseNextWrite("U1", "Unit is locked");
    EXPECT_EQ(writeUnit("U1", wanted, true, true), (std::vector<std::string>{"Unit is locked"}));

    lib.failNextWrite("U1", "No answer from the unit");
    EXPECT_TRUE(writeUnit("U1", wanted, true, true).empty());
    EXPECT_EQ(waitForEvent(isWriteFinished("U1")).event,
              KtlEvent(WriteFinishedEvent{"U1", false, "No answer from the unit"}));
    // A failed write leaves nothing behind, not even part of the settings.
    EXPECT_EQ(stored(), before);

    lib.dropNextConfirmation("U1");
    EXPECT_TRUE(writeUnit("U1", wanted, true, true).empty());
    // No confirmation will come, so the test watches the list instead until the delay of 300 ms
    // shows that the write was carried out.
    waitForUnits([](const std::vector<UnitInfo> &units) {
        return units.size() == 1 && units[0].settings && units[0].settings->delayMs == 300;
    });
    flushEvents();
    // The check looks at ok because the event of the failed write is still in the list, with ok
    // false.
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const ReceivedEvent &e) {
        const auto *done = std::get_if<WriteFinishedEvent>(&e.event);
        return done && done->ok;
    }));

    // A new delay and no script: the write must end normally, with none of the three scripts left
    // over.
    wanted.delayMs = 310;
    EXPECT_TRUE(writeUnit("U1", wanted, true, true).empty());
    EXPECT_EQ(waitForEvent(isWriteFinished("U1")).event,
              KtlEvent(WriteFinishedEvent{"U1", true, ""}));
}

TEST_F(WriteTest, DisconnectDuringAPendingWritePostsOnlyTheDisconnection)
{
    lib.setStepMs(60000); // the write cannot finish before the unit goes
    UnitSettings wanted = asSent(unit);
    wanted.delayMs = 333;
    EXPECT_TRUE(writeUnit("U1", wanted, true, true).empty());
    lib.disconnect("U1", "Cable pulled");
    waitForEvent([](const KtlEvent &e) { return std::holds_alternative<DisconnectedEvent>(e); });
    // Takes in whatever is still on its way, so that a confirmation posted after the disconnection
    // would be seen below.
    flushEvents();
    // Not even a failed result may appear. Whoever waits for a write to end must therefore treat
    // the disconnection as its end too.
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const ReceivedEvent &e) {
        return std::holds_alternative<WriteFinishedEvent>(e.event);
    }));
}
