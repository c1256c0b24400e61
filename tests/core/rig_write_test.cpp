// The rig write: each unit its own settings and name, one call per unit, one batch whose lines
// name every unit, whatever happens to the others.
#include "controller_fixture.h"
#include "field_checks.h"
#include "flow_texts.h"

using namespace ktl;
using namespace ktl::test;

namespace {

using Lines = std::vector<std::string>;

UnitInfo charlie() { return unitInfo("U3", sampleSettings("Charlie", 8)); }

// Three units of eight channels, so that no channel notes join the lines.
std::vector<UnitInfo> threeUnits()
{
    // The fixture's unitB has six channels, so Bravo is built here with eight.
    UnitInfo bravo = unitInfo("U2", sampleSettings("Bravo", 8));
    return {unitA(), bravo, charlie()};
}

// The unit's own settings with this delay, under this name.
RigWriteItem item(const UnitInfo &unit, std::uint16_t delayMs, const std::string &name = "")
{
    // The unit must have settings, as the optional is dereferenced without a check. An empty name
    // asks for the unit's present name to be kept.
    WorkingSettings settings = WorkingSettings::fromUnitSettings(*unit.settings);
    settings.delayMs = delayMs;
    return {unit.uuid, settings, name};
}

std::vector<RigWriteItem> itemsFor(const std::vector<UnitInfo> &units)
{
    // 20 ms differs from the 120 ms in the sample settings, so each item is a real change.
    std::vector<RigWriteItem> items;
    for (const UnitInfo &unit : units)
        items.push_back(item(unit, 20));
    return items;
}

// Builds an expected result line: "Alpha" and "flash error" give "Alpha: flash error".
std::string line(const std::string &name, const std::string &ending)
{
    return name + ": " + ending;
}

} // namespace

TEST_F(ControllerTest, RigWriteSendsEachUnitItsOwnSettingsAndGoesOnPastARefusal)
{
    const std::vector<UnitInfo> units = threeUnits();
    start(units);
    // Three name cases: none given, a new one, and the unit's present one. The first and the last
    // both go out with keepName set, so naming Charlie "Charlie" is not a rename.
    QFuture<Lines> result = controller->writeRig(
        {item(units[0], 10), item(units[1], 20, "Keys"), item(units[2], 30, "Charlie")});

    // All three calls are out before any is answered, which lets the test answer them by index
    // below.
    ASSERT_EQ(fake.writeUnits.size(), 3u);
    const std::vector<std::tuple<std::string, int, std::string, bool>> sent{
        {"U1", 10, "Alpha", true}, {"U2", 20, "Keys", false}, {"U3", 30, "Charlie", true}};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const WriteUnitArgs &args = fake.writeUnits[i].args;
        EXPECT_EQ(
            std::tuple(args.uuid, int(args.settings.delayMs), args.settings.name, args.keepName),
            sent[i]);
        EXPECT_TRUE(args.keepCharge);
    }
    // Neither kind of write may start while calls are unanswered, and the count of three
    // afterwards shows that nothing more was sent.
    EXPECT_EQ(linesOf(controller->write()), Lines{kStillWaitingLine});
    EXPECT_EQ(linesOf(controller->writeRig(itemsFor(units))), Lines{kStillWaitingLine});
    EXPECT_EQ(fake.writeUnits.size(), 3u);

    fake.answerWriteUnit({}, 0);
    fake.answerWriteUnit({"Delay 20 ms is not allowed", "Key rejected"}, 1);
    // A refusal does not end the future; it waits for the answer to the last call.
    EXPECT_FALSE(result.isFinished());
    fake.answerWriteUnit({}, 2);
    // The refusal is not in the future's lines, because other units accepted their write and a
    // batch is running. It goes into the batch's lines instead.
    EXPECT_EQ(linesOf(result), Lines{});
    EXPECT_EQ(controller->batch().pendingWrites(), (std::set<std::string>{"U1", "U3"}));
    // The calls are all answered by now, but the units still to confirm block a new write just as
    // well.
    EXPECT_EQ(linesOf(controller->write()), Lines{kStillWaitingLine});

    deliver(WriteFinishedEvent{"U3", true, ""}, units);
    EXPECT_TRUE(batches.empty());
    deliver(WriteFinishedEvent{"U1", true, ""}, units);
    ASSERT_EQ(batches.size(), 1u);
    // Lines stand in the order things happened: Bravo's refusal with its answer, then Charlie's
    // and Alpha's confirmations. Two problems of one unit are joined by a semicolon, and the
    // refusal makes allOk false.
    EXPECT_EQ(
        batches[0],
        (WriteBatchResult{{line("Bravo", "refused: Delay 20 ms is not allowed; Key rejected"),
                           line("Charlie", kSavedAndConfirmed), line("Alpha", kSavedAndConfirmed)},
                          false}));
    EXPECT_FALSE(controller->batch().isCallOutstanding());
    EXPECT_EQ(linesOf(controller->writeRig({})), Lines{}); // nothing asked, nothing sent
}

TEST_F(ControllerTest, RigWriteNamesAUnitThatDisconnectsOrFailsAndConfirmsTheOthers)
{
    const std::vector<UnitInfo> units = threeUnits();
    start(units);
    controller->writeRig(itemsFor(units));
    fake.answerWriteUnit({}, 0);
    fake.answerWriteUnit({}, 1);
    // The failed call is reported on stderr, so the output is captured to check that Charlie's
    // failure is named there exactly once.
    testing::internal::CaptureStderr();
    fake.writeUnits[2].fail("port closed");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "KTL: writing the settings to Charlie failed"), 1u) << err;

    // Bravo's call was accepted, so it is pending when it goes. It gets its line now, and the
    // batch stays open for Alpha.
    deliver(DisconnectedEvent{"U2", "unplugged"}, {units[0], units[2]});
    EXPECT_TRUE(batches.empty());
    deliver(WriteFinishedEvent{"U1", true, ""}, {units[0], units[2]});
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0],
              (WriteBatchResult{{line("Charlie", "write failed: error-reply: port closed"),
                                 line("Bravo", kDisconnectedBeforeConfirmed),
                                 line("Alpha", kSavedAndConfirmed)},
                                false}));
}

TEST_F(ControllerTest, RigWriteCountsAnEarlyAnswerWhileAnotherUnitsCallIsOutstanding)
{
    const std::vector<UnitInfo> units{unitA(), charlie()};
    start(units);
    controller->writeRig(itemsFor(units));
    // Charlie answers before its call does, and Alpha's call, answered first, must not take
    // Charlie's answer with it.
    deliver(WriteFinishedEvent{"U3", true, ""}, units);
    fake.answerWriteUnit({}, 0);
    // Charlie's confirmation is still held at this point, because its own call has no answer yet.
    EXPECT_EQ(controller->batch().pendingWrites(), std::set<std::string>{"U1"});
    fake.answerWriteUnit({}, 1);
    // The answer to Charlie's call applies the held confirmation, so U3 does not become pending
    // and Alpha is the one left.
    EXPECT_EQ(controller->batch().pendingWrites(), std::set<std::string>{"U1"});
    EXPECT_TRUE(batches.empty());

    deliver(WriteFinishedEvent{"U1", false, "flash error"}, units);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0],
              (WriteBatchResult{{line("Charlie", kSavedAndConfirmed), line("Alpha", "flash error")},
                                false}));
}

TEST_F(ControllerTest, RigWriteFailsAUnitGoneWhileItsCallWaitsAndTheOtherCallsGoOn)
{
    const std::vector<UnitInfo> units = threeUnits();
    start(units);
    controller->writeRig(itemsFor(units));
    deliver(DisconnectedEvent{"U2", "unplugged"}, {units[0], units[2]});
    fake.answerWriteUnit({}, 1); // Bravo's call was accepted before it went
    // The acceptance turns straight into a failure line, since no confirmation of this write can
    // follow the disconnection.
    EXPECT_EQ(controller->batch().results(), Lines{line("Bravo", kDisconnectedBeforeConfirmed)});
    fake.answerWriteUnit({}, 0);
    // After this no unit is pending, so the open call alone has to keep the batch from ending.
    deliver(WriteFinishedEvent{"U1", true, ""}, {units[0], units[2]});
    EXPECT_TRUE(batches.empty()); // Charlie's call is still unanswered
    fake.answerWriteUnit({}, 2);
    deliver(WriteFinishedEvent{"U3", true, ""}, {units[0], units[2]});
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0], (WriteBatchResult{{line("Bravo", kDisconnectedBeforeConfirmed),
                                             line("Alpha", kSavedAndConfirmed),
                                             line("Charlie", kSavedAndConfirmed)},
                                            false}));
}

TEST_F(ControllerTest, RigWriteMakesEachSentNameTheUnitsOwnOnItsConfirmation)
{
    const std::vector<UnitInfo> units{unitA(), charlie()};
    start(units);
    controller->setName("Lead"); // the rename the editor holds for Alpha
    // Alpha's item carries the same name as the editor's rename, so its confirmation settles that
    // edit. Charlie's new name is known to the batch alone.
    controller->writeRig({item(units[0], 20, "Lead"), item(units[1], 20, "Drums")});
    EXPECT_FALSE(fake.writeUnits[0].args.keepName);
    EXPECT_EQ(fake.writeUnits[1].args.settings.name, "Drums");
    fake.answerWriteUnit({}, 0);
    fake.answerWriteUnit({}, 1);
    // The batch remembers the name sent to each unit until it ends; the last line of the test
    // finds it gone.
    EXPECT_EQ(controller->batch().sentName("U1"), "Lead");
    EXPECT_EQ(controller->batch().sentName("U3"), "Drums");

    UnitInfo lead = units[0];
    lead.settings->name = "Lead";
    UnitInfo drums = units[1];
    drums.settings->name = "Drums";
    // This list shows Drums on U3 and still Alpha on U1, as the first unit has not confirmed yet.
    deliver(WriteFinishedEvent{"U3", true, ""}, {units[0], drums});
    EXPECT_EQ(controller->editor().nameEdit(), "Lead"); // not Alpha's confirmation yet
    deliver(WriteFinishedEvent{"U1", true, ""}, {lead, drums});
    // The list now has Lead as the unit's own name, so the edit is dropped and the effective name
    // stays the same.
    EXPECT_FALSE(controller->editor().nameEdit());
    EXPECT_EQ(controller->effectiveName(), "Lead");
    EXPECT_EQ(controller->roster().displayName("U3"), "Drums");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(batches[0].allOk);
    EXPECT_FALSE(controller->batch().sentName("U1"));
}

TEST_F(ControllerTest, RigWriteSendsNothingForItemsItCanTellAreWrong)
{
    // Without a connected unit even an empty request gets this line. With units connected it gets
    // no lines, as an earlier test shows.
    EXPECT_EQ(linesOf(controller->writeRig({})), Lines{kNoKtlConnectedLine});
    const std::vector<UnitInfo> units = threeUnits();
    start(units);
    // Two problems in one item: the name is another unit's number, and the key below has five
    // digits where six are needed.
    RigWriteItem badKey = item(units[1], 20, "3"); // Charlie's number
    badKey.settings.encryption = "12345";
    RigWriteItem gone = item(units[0], 20, "Spare");
    // U9 and U8 are not in the roster. The line for U9 uses the item's name, Spare, and the one
    // for U8, whose name is cleared, falls back on the uuid.
    gone.uuid = "U9";
    RigWriteItem nameless = gone;
    nameless.uuid = "U8";
    nameless.name.clear();
    const Lines refused{
        line("Alpha", "refused: Name \"Bad\nname\": " + std::string(kUnitNameMessage) +
                          "; Delay: must be 0 to 400"),
        line("Bravo", "refused: Name: \"3\" is the number of unit 3 (Charlie); Encryption: " +
                          std::string(kHexKeyFieldMessage)),
        line("Spare", kNotConnected), line("U8", kNotConnected), line("Charlie", kListedTwice)};
    // The last two items are both for Charlie: the first is written and the second becomes the
    // kListedTwice line.
    const std::vector<RigWriteItem> items{item(units[0], 999, "Bad\nname"),
                                          badKey,
                                          gone,
                                          nameless,
                                          item(units[2], 20),
                                          item(units[2], 30)};

    // With nothing that could be sent, the lines are the answer and no batch starts.
    EXPECT_EQ(linesOf(controller->writeRig({items[0], items[1], items[2], items[3]})),
              (Lines{refused[0], refused[1], refused[2], refused[3]}));
    EXPECT_TRUE(fake.writeUnits.empty());
    EXPECT_FALSE(controller->batch().isCallOutstanding());

    // Otherwise they open the batch's lines and the rest is written.
    QFuture<Lines> result = controller->writeRig(items);
    ASSERT_EQ(fake.writeUnits.size(), 1u);
    // The delay tells the two Charlie items apart: 20 belongs to the first, 30 to the second.
    EXPECT_EQ(fake.writeUnits[0].args.settings.delayMs, 20);
    fake.answerWriteUnit();
    EXPECT_EQ(linesOf(result), Lines{});
    deliver(WriteFinishedEvent{"U3", true, ""}, units);
    Lines expected = refused;
    expected.push_back(line("Charlie", kSavedAndConfirmed));
    // allOk is false although the one write sent was confirmed, because the refused items count
    // towards the batch.
    EXPECT_EQ(batches, (std::vector<WriteBatchResult>{{expected, false}}));
}

TEST_F(ControllerTest, RigWriteToAUnitWithFewerChannelsNotesWhatIsNotWritten)
{
    const std::vector<UnitInfo> units{unitA(), unitB()}; // Bravo has 6 channels
    start(units);
    RigWriteItem wide = item(units[1], 20);
    // Eight channels against Bravo's six leave the last two, channels 7 and 8, without a place on
    // the unit.
    wide.settings.channels = units[0].settings->channels; // eight
    controller->writeRig({item(units[0], 20), wide});
    fake.answerWriteUnit({}, 0);
    fake.answerWriteUnit({}, 1);
    // The note is there once the calls are accepted, before any confirmation. Alpha's table
    // matches its unit, so it adds none.
    EXPECT_EQ(controller->batch().results(),
              Lines{"Bravo has 6 channels: channels 7\u20138 not written"});
}

TEST_F(ControllerTest, TheEditedUnitsWorkingCopyFollowsARigWriteOnlyWhenNothingWasUnwritten)
{
    enum class Edit { None, Before, While };
    struct Case {
        const char *what;
        Edit edit;
        bool earlyConfirmation;
        bool follows;
    };
    for (const Case &c : {Case{"confirmed after its call", Edit::None, false, true},
                          Case{"confirmed before its call", Edit::None, true, true},
                          Case{"edited before", Edit::Before, false, false},
                          Case{"edited while waiting", Edit::While, false, false}}) {
        SCOPED_TRACE(c.what);
        create();
        // Each round checks for exactly one batch at its end, so the results of the round before
        // must go.
        batches.clear();
        const std::vector<UnitInfo> units{unitA(), charlie()};
        start(units); // Alpha is selected and loaded
        const auto setDelay = [&](std::uint16_t ms) {
            controller->editor().update([ms](WorkingSettings &w) { w.delayMs = ms; });
        };
        if (c.edit == Edit::Before)
            setDelay(77);
        controller->writeRig({item(units[0], 20), item(units[1], 30)});
        if (c.edit == Edit::While)
            setDelay(77);
        // The list as it looks once both units have stored their new delay.
        std::vector<UnitInfo> written = units;
        written[0].settings->delayMs = 20;
        written[1].settings->delayMs = 30;
        // This list still shows the old delay, so the copy cannot follow from it; it has to wait
        // for the list answered further down.
        if (c.earlyConfirmation)
            deliver(WriteFinishedEvent{"U1", true, ""}, units); // listed before it stored
        fake.answerWriteUnit({}, 0);
        fake.answerWriteUnit({}, 1);
        if (c.earlyConfirmation)
            fake.answerList(written); // the list the early confirmation asks for
        else
            deliver(WriteFinishedEvent{"U1", true, ""}, written);
        // Before the batch ends: the edited unit may be the last to confirm.
        EXPECT_EQ(controller->editor().working().delayMs, c.follows ? 20 : 77);
        // 77 is a value the write did not send, so it must survive and stay unwritten. Without
        // such an edit the copy takes the written 20 and equals the unit.
        EXPECT_EQ(controller->hasUnwrittenChanges(), !c.follows);
        EXPECT_EQ(fake.unansweredLists(), 0);
        deliver(WriteFinishedEvent{"U3", true, ""}, written);
        EXPECT_EQ(batches.size(), 1u);
        fake.dropUnanswered();
    }
}
