// "Write KTL": the checks, the library calls, the batch and its result lines.
#include "controller_fixture.h"
#include "flow_texts.h"
#include "write_review.h"

#include <ostream>

using namespace ktl;
using namespace ktl::test;

namespace {

using Lines = std::vector<std::string>;

// Expected wherever an eight-channel table goes to the fixture's Bravo, which has six. The note is
// information and does not by itself make a batch fail.
const std::string kBravoNote = "Bravo has 6 channels: channels 7\u20138 not written";

// The review's rows of changes, as "Alpha | Delay (ms) | 120 | 20".
Lines changeRows(const WriteReview &review)
{
    // Warning and refused rows are left out, so the expected lists need no entries for them. Rows
    // that report no changes stay in and end in empty cells, as in "Bravo | No changes |  | ".
    Lines lines;
    for (const ReviewRow &row : reviewRows(review))
        if (!row.warning && !row.refused)
            lines.push_back(row.unit + " | " + row.setting + " | " + row.now + " | " + row.after);
    return lines;
}

} // namespace

TEST_F(ControllerTest, SingleUnitWriteSendsTheRenameAndEndsWithTheConfirmation)
{
    start({unitA(), unitB()});
    controller->setName("Stage left");
    QFuture<Lines> result = controller->write();

    ASSERT_EQ(fake.writeUnits.size(), 1u);
    const WriteUnitArgs &args = fake.writeUnits.back().args;
    EXPECT_EQ(args.uuid, "U1");
    EXPECT_EQ(args.settings.name, "Stage left");
    EXPECT_FALSE(args.keepName);
    EXPECT_TRUE(args.keepCharge);
    EXPECT_EQ(args.settings.channels.size(), 8u);
    // The future ends with the answer to the call, not with the unit's confirmation. Nothing is
    // pending before that answer, because a unit is waited for once its write has been accepted.
    EXPECT_FALSE(result.isFinished());
    EXPECT_TRUE(controller->batch().pendingWrites().empty());

    fake.answerWriteUnit();
    EXPECT_EQ(linesOf(result), Lines{});
    // From here the write is accepted but not confirmed: U1 is pending and the batch stays open
    // until its event arrives.
    EXPECT_EQ(controller->batch().pendingWrites(), std::set<std::string>{"U1"});
    EXPECT_TRUE(batches.empty());

    deliver(WriteFinishedEvent{"U1", true, ""}, {unitA(), unitB()});
    ASSERT_EQ(batches.size(), 1u);
    // The line says Alpha, the name in the list delivered with the event, although the name sent
    // was Stage left.
    EXPECT_EQ(batches[0], (WriteBatchResult{{"Alpha: saved and confirmed"}, true}));
    EXPECT_FALSE(controller->editor().nameEdit()); // the new name is the unit's own now
    // The lines went out with the finished batch, so none are left over for the next one.
    EXPECT_TRUE(controller->batch().results().empty());
}

TEST_F(ControllerTest, SingleUnitWriteKeepsTheNameAndSendsAChosenCharge)
{
    start({unitA()});
    controller->editor().update([](WorkingSettings &w) {
        w.charge = "Slow";
        // chargeSet marks the charge as chosen, so the call carries it with keepCharge false. In
        // the test above it is not set and the unit keeps its own.
        w.chargeSet = true;
    });
    controller->write();
    const WriteUnitArgs &args = fake.writeUnits.back().args;
    // No rename is held, so the call repeats the unit's own name and asks to keep it.
    EXPECT_TRUE(args.keepName);
    EXPECT_EQ(args.settings.name, "Alpha");
    EXPECT_FALSE(args.keepCharge);
    EXPECT_EQ(args.settings.charge, "Slow");
}

TEST_F(ControllerTest, AFailedConfirmationEndsTheBatchWithItsMessageAndKeepsTheRename)
{
    // With an empty name the result line has to fall back on the uuid.
    UnitInfo nameless = unitInfo("U7", sampleSettings("", 8));
    start({nameless});
    controller->setName("Named");
    controller->write();
    fake.answerWriteUnit();
    deliver(WriteFinishedEvent{"U7", false, "checksum mismatch"}, {nameless});
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0], (WriteBatchResult{{"U7: checksum mismatch"}, false}));
    // A failed confirmation does not show that the name was stored, so the rename stays in the
    // editor for another try.
    EXPECT_EQ(controller->editor().nameEdit(), "Named");
    EXPECT_TRUE(controller->batch().batchOk()); // ready for the next batch
}

TEST_F(ControllerTest, WriteToAllUnitsWaitsForEachUnitEvenWithoutSettings)
{
    start({unitA(), unitB(), unitC()});
    controller->selectUnit(kAllUnitsKey);
    QFuture<Lines> result = controller->write();
    // One call serves all units and carries the shared working copy, where a rig write makes one
    // call per unit.
    ASSERT_EQ(fake.writeAlls.size(), 1u);
    EXPECT_EQ(fake.writeAlls.back().args.settings, controller->editor().working().toUnitSettings());
    EXPECT_TRUE(fake.writeAlls.back().args.keepCharge);

    fake.answerWriteAll();
    EXPECT_EQ(linesOf(result), Lines{});
    // U3's settings have not been read, but it was a target of the write and is waited for like
    // the others.
    EXPECT_EQ(controller->batch().pendingWrites(), (std::set<std::string>{"U1", "U2", "U3"}));
    EXPECT_EQ(controller->batch().results(), Lines{kBravoNote});

    const std::vector<UnitInfo> all{unitA(), unitB(), unitC()};
    deliver(WriteFinishedEvent{"U2", true, ""}, all);
    deliver(WriteFinishedEvent{"U3", true, ""}, all);
    EXPECT_TRUE(batches.empty());
    deliver(WriteFinishedEvent{"U1", true, ""}, all);
    ASSERT_EQ(batches.size(), 1u);
    // The note came with the answer to the call and so stands first. The confirmations follow in
    // order of arrival, U2, U3, U1, and U3 appears by its uuid as its name is not known. allOk
    // stays true despite the note.
    EXPECT_EQ(batches[0],
              (WriteBatchResult{{kBravoNote, "Bravo: saved and confirmed",
                                 "U3: saved and confirmed", "Alpha: saved and confirmed"},
                                true}));
}

TEST_F(ControllerTest, APendingUnitThatDisconnectsFailsTheBatchUnderItsLastName)
{
    start({unitA(), unitB()});
    controller->selectUnit(kAllUnitsKey);
    controller->write();
    fake.answerWriteAll();

    // The new list no longer holds Bravo, so the name in its line has to come from before the
    // disconnection.
    deliver(DisconnectedEvent{"U2", "unplugged"}, {unitA()});
    EXPECT_TRUE(batches.empty());
    deliver(WriteFinishedEvent{"U1", true, ""}, {unitA()});
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0],
              (WriteBatchResult{{kBravoNote, "Bravo: disconnected before the write was confirmed",
                                 "Alpha: saved and confirmed"},
                                false}));
}

TEST_F(ControllerTest, AConfirmationForAUnitNotPendingChangesNothingButRefreshes)
{
    start({unitA(), unitB()});
    controller->write();
    fake.answerWriteUnit();
    // Counted before the event, so that the request it causes shows as one more.
    const std::size_t listsBefore = fake.lists.size();
    // The event reports a failure on purpose: if it counted towards the batch, a line would appear
    // and batchOk() would turn false.
    deliver(WriteFinishedEvent{"U2", false, "stale"}, {unitA(), unitB()});
    EXPECT_EQ(fake.lists.size(), listsBefore + 1);
    EXPECT_EQ(controller->batch().pendingWrites(), std::set<std::string>{"U1"});
    EXPECT_TRUE(controller->batch().results().empty());
    EXPECT_TRUE(controller->batch().batchOk());
}

TEST_F(ControllerTest, AConfirmationBeforeTheWriteAnswerIsAppliedWhenTheAnswerArrives)
{
    start({unitA()});
    QFuture<Lines> result = controller->write();
    // U1 is not pending yet, as its call is unanswered. The event must be held rather than dropped
    // as one for a unit nobody waits for, or the batch would wait for a confirmation that has
    // already come.
    deliver(WriteFinishedEvent{"U1", true, ""}, {unitA()});
    EXPECT_TRUE(batches.empty());

    fake.answerWriteUnit();
    EXPECT_EQ(linesOf(result), Lines{});
    // The answer applies the held confirmation at once, so the batch ends without another event.
    EXPECT_TRUE(controller->batch().pendingWrites().empty());
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0], (WriteBatchResult{{"Alpha: saved and confirmed"}, true}));
}

TEST_F(ControllerTest, EarlyConfirmationsOfAWriteToAllComeFirstAndOthersStillPend)
{
    start({unitA(), unitB()});
    controller->selectUnit(kAllUnitsKey);
    controller->write();
    // Two events for the same unit that contradict each other: the failure came first and stands,
    // so the batch ends with allOk false.
    deliver(WriteFinishedEvent{"U2", false, "flash error"}, {unitA(), unitB()});
    deliver(WriteFinishedEvent{"U2", true, ""}, {unitA(), unitB()}); // only the first counts
    fake.answerWriteAll();
    EXPECT_EQ(controller->batch().pendingWrites(), std::set<std::string>{"U1"});

    deliver(WriteFinishedEvent{"U1", true, ""}, {unitA(), unitB()});
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0],
              (WriteBatchResult{{kBravoNote, "Bravo: flash error", "Alpha: saved and confirmed"},
                                false}));
}

TEST_F(ControllerTest, WriteToAllRegistersCallTimeTargetsThatAreStillConnected)
{
    start({unitA(), unitB()});
    controller->selectUnit(kAllUnitsKey);
    // The targets are fixed here, at the call: Alpha and Bravo.
    controller->write();
    deliver(ConnectedEvent{"U3", "ttyUSB2"}, {unitA(), unitB(), unitC()});
    deliver(DisconnectedEvent{"U2", "unplugged"}, {unitA(), unitC()});
    fake.answerWriteAll();

    // U3 was not written and is not waited for; U2 can no longer confirm.
    EXPECT_EQ(controller->batch().pendingWrites(), std::set<std::string>{"U1"});
    deliver(WriteFinishedEvent{"U1", true, ""}, {unitA(), unitC()});
    ASSERT_EQ(batches.size(), 1u);
    // Bravo's line was added with the answer to the call, so it stands before Alpha's
    // confirmation. U3 has no line, as it was not a target.
    EXPECT_EQ(batches[0],
              (WriteBatchResult{{kBravoNote, "Bravo: disconnected before the write was confirmed",
                                 "Alpha: saved and confirmed"},
                                false}));
}

// A unit that disconnects while its write call is unanswered can never confirm that write, even
// when an older list or a new connection shows it again before the answer arrives.
enum class WhileWriting { OlderListBringsItBack, ItReconnects, NewerListFails };

std::string scenarioName(const ::testing::TestParamInfo<std::tuple<WhileWriting, bool>> &info)
{
    // Indexed by the enumerator's value, so the order must match WhileWriting, and a new
    // enumerator needs its entry at the same place. The suffix keeps the names unique:
    // ItReconnects with true gives "ItReconnects_ToAll".
    static const char *const names[] = {"OlderListBringsItBack", "ItReconnects", "NewerListFails"};
    return std::string(names[static_cast<int>(std::get<0>(info.param))]) +
           (std::get<1>(info.param) ? "_ToAll" : "_ToOne");
}

// ControllerTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class DisconnectDuringTheWriteCall
    : public ControllerTest,
      public ::testing::WithParamInterface<std::tuple<WhileWriting, bool>> {};

TEST_P(DisconnectDuringTheWriteCall, FailsThatUnitWhateverTheListSaysLater)
{
    const auto [scenario, toAll] = GetParam();
    start({unitA(), unitB(), unitC()});
    if (toAll)
        controller->selectUnit(kAllUnitsKey);
    fake.stream->deliver(ConnectedEvent{"U3", "ttyUSB2"}); // its list stays unanswered for now
    // Index of the list request just made. It has to be taken now, because the disconnections
    // below ask for newer lists and the last request is then another one.
    const int olderList = static_cast<int>(fake.lists.size()) - 1;
    QFuture<Lines> result = controller->write();

    switch (scenario) {
    case WhileWriting::OlderListBringsItBack:
        // The disconnection's own list request stays open, while the older request is answered
        // with U1 still in it.
        fake.stream->deliver(DisconnectedEvent{"U1", "unplugged"});
        fake.answerList({unitA(), unitB(), unitC()}, olderList);
        break;
    case WhileWriting::ItReconnects:
        // The older list is settled first. Then U1 leaves and returns, each time with a current
        // list, so it is connected again when the answer to the write arrives.
        fake.answerList({unitA(), unitB(), unitC()}, olderList);
        deliver(DisconnectedEvent{"U1", "unplugged"}, {unitB(), unitC()});
        deliver(ConnectedEvent{"U1", "ttyUSB0"}, {unitA(), unitB(), unitC()});
        break;
    case WhileWriting::NewerListFails:
        // As in the first scenario, but the newer list, the one that could show U1 gone, fails.
        // The last list to succeed still has U1 in it.
        fake.stream->deliver(DisconnectedEvent{"U1", "unplugged"});
        fake.answerList({unitA(), unitB(), unitC()}, olderList);
        testing::internal::CaptureStderr();
        fake.lists.back().fail("bus reset");
        testing::internal::GetCapturedStderr();
        break;
    }
    toAll ? fake.answerWriteAll() : fake.answerWriteUnit();
    // The library accepted the write, so there is no refusal to return; U1's failure goes to the
    // batch.
    EXPECT_EQ(linesOf(result), Lines{});
    // Depending on the scenario a list may still be open. It is answered without U1, so nothing is
    // left waiting when the results are checked.
    if (fake.unansweredLists() > 0)
        fake.answerList({unitB(), unitC()});

    const std::string line = "Alpha: disconnected before the write was confirmed";
    if (!toAll) {
        // U1 was the one target, so the batch ends with the answer to the call and its single line
        // is the failure.
        EXPECT_TRUE(controller->batch().pendingWrites().empty());
        EXPECT_EQ(batches, (std::vector<WriteBatchResult>{{{line}, false}}));
        return;
    }
    // U2 and U3 stay pending, so one lost unit does not end the wait for the others.
    EXPECT_EQ(controller->batch().pendingWrites(), (std::set<std::string>{"U2", "U3"}));
    deliver(WriteFinishedEvent{"U2", true, ""}, {unitB(), unitC()});
    deliver(WriteFinishedEvent{"U3", true, ""}, {unitB(), unitC()});
    EXPECT_EQ(
        batches,
        (std::vector<WriteBatchResult>{
            {{kBravoNote, line, "Bravo: saved and confirmed", "U3: saved and confirmed"}, false}}));
}

// Three scenarios, each with a write to one unit and to all units, give six tests.
INSTANTIATE_TEST_SUITE_P(Scenarios, DisconnectDuringTheWriteCall,
                         ::testing::Combine(::testing::Values(WhileWriting::OlderListBringsItBack,
                                                              WhileWriting::ItReconnects,
                                                              WhileWriting::NewerListFails),
                                            ::testing::Bool()),
                         scenarioName);

TEST_F(ControllerTest, ANameTypedWhileTheWriteWaitsSurvivesItsConfirmation)
{
    struct Case {
        std::optional<std::string> renameBeforeWrite;
        std::string renamedAfterWrite;
    };
    // One round sends a rename before the later one is typed, the other sends none. In both, the
    // name in the editor at confirmation is not the one written, so clearing it would lose what
    // was typed.
    for (const Case &c : {Case{"Sent", "Typed later"}, Case{std::nullopt, "Typed later"}}) {
        create();
        start({unitA()});
        if (c.renameBeforeWrite)
            controller->setName(*c.renameBeforeWrite);
        controller->write();
        fake.answerWriteUnit();
        controller->setName(c.renamedAfterWrite);

        UnitInfo written = unitA();
        // What the unit holds after the write: "Sent" in the first round, its old name "Alpha" in
        // the second.
        written.settings->name = c.renameBeforeWrite.value_or("Alpha");
        deliver(WriteFinishedEvent{"U1", true, ""}, {written});
        EXPECT_EQ(controller->editor().nameEdit(), c.renamedAfterWrite);
        EXPECT_EQ(controller->effectiveName(), c.renamedAfterWrite);
        fake.dropUnanswered();
    }
}

TEST_F(ControllerTest, WriteRefusesWhileACallOrABatchIsOutstanding)
{
    start({unitA()});
    controller->write();
    EXPECT_TRUE(controller->batch().isCallOutstanding());
    EXPECT_EQ(linesOf(controller->write()), Lines{kStillWaitingLine});
    fake.answerWriteUnit();
    // The call is answered now, so this refusal comes from U1 still being pending; the one before
    // came from the open call.
    EXPECT_EQ(linesOf(controller->write()), Lines{kStillWaitingLine});
    EXPECT_EQ(fake.writeUnits.size(), 1u);
}

TEST_F(ControllerTest, WriteChecksComeInOrderAndSendNothing)
{
    start({unitC()});
    now += 20 * kSecond; // a late read must not clear the field errors by loading
    controller->editor().setFieldError("Encryption", "must be 6 hex digits");
    // U3 is connected, but its settings are not read and a field error is set too. This line comes
    // first, so missing settings are checked before the fields.
    EXPECT_EQ(linesOf(controller->write()), Lines{kNoKtlConnectedLine});

    // Once the settings arrive, the check gets as far as the fields. The Encryption error set
    // before the read is still there and is listed with the new one.
    deliver(SettingsEvent{"U3", sampleSettings("Charlie")},
            {unitInfo("U3", sampleSettings("Charlie"))});
    controller->editor().setFieldError("Delay", "must be 0 to 400");
    EXPECT_EQ(linesOf(controller->write()),
              (Lines{"Fix these fields first:", "Encryption: must be 6 hex digits",
                     "Delay: must be 0 to 400"}));
    EXPECT_TRUE(fake.writeUnits.empty());

    deliver(DisconnectedEvent{"U3", ""}, {});
    EXPECT_EQ(linesOf(controller->write()), Lines{kNoKtlConnectedLine});
}

TEST_F(ControllerTest, RefusalsAreTheResultAndStartNoBatch)
{
    start({unitA(), unitB(), unitC()});
    QFuture<Lines> single = controller->write();
    fake.answerWriteUnit({"Frequency 900.000 MHz is out of range", "Bad key"});
    // For a single unit the library's lines come back as they are, without a heading or the unit's
    // name.
    EXPECT_EQ(linesOf(single), (Lines{"Frequency 900.000 MHz is out of range", "Bad key"}));

    controller->selectUnit(kAllUnitsKey);
    QFuture<Lines> all = controller->write();
    fake.answerWriteAll({{"U1", "Alpha", {"too many channels"}},
                         {"U2", "Bravo", {"frequency out of range"}},
                         {"U3", "", {"old firmware", "busy"}}});
    // For all units a heading comes first and each problem gets a line with its unit. U3 has two
    // problems and so two lines, under its uuid because the name in its entry is empty.
    EXPECT_EQ(linesOf(all), (Lines{"Nothing was written. These units cannot take the settings:",
                                   "Alpha: too many channels", "Bravo: frequency out of range",
                                   "U3: old firmware", "U3: busy"}));
    // One call covers all units here, and its refusal means that none was written, so none may be
    // left pending.
    EXPECT_TRUE(controller->batch().pendingWrites().empty());
    EXPECT_TRUE(controller->batch().results().empty());
    EXPECT_FALSE(controller->batch().isCallOutstanding());
    EXPECT_TRUE(batches.empty());
}

TEST_F(ControllerTest, AFailedWriteCallIsReportedOnceAndLeavesNothingPending)
{
    start({unitA(), unitB()});
    // The second round needs the controller free again after the first failure, so it also checks
    // that a failed call does not block the next write.
    for (bool toAll : {false, true}) {
        if (toAll)
            controller->selectUnit(kAllUnitsKey);
        QFuture<Lines> result = controller->write();
        // A held confirmation has to go with its failed call; kept, it could be taken for the
        // answer to a later write.
        deliver(WriteFinishedEvent{"U1", true, ""}, {unitA(), unitB()}); // early, then dropped
        testing::internal::CaptureStderr();
        toAll ? fake.writeAlls.back().fail("port closed")
              : fake.writeUnits.back().fail("port closed");
        const std::string err = testing::internal::GetCapturedStderr();

        ASSERT_TRUE(result.isFinished());
        // The future carries the error as an exception, which waitForFinished() throws again in
        // the waiting thread.
        EXPECT_THROW(result.waitForFinished(), BridgeError);
        EXPECT_EQ(countOf(err, "KTL: "), 1u) << err;
        EXPECT_NE(err.find("error-reply: port closed"), std::string::npos) << err;
        EXPECT_FALSE(controller->batch().isCallOutstanding());
        EXPECT_TRUE(controller->batch().pendingWrites().empty());
        EXPECT_TRUE(batches.empty());
    }
    controller->write(); // a new press sends again
    // All units are still selected after the loop, so this press adds a second call for all to the
    // one that failed.
    EXPECT_EQ(fake.writeAlls.size(), 2u);
}

// channelNotesFor with working settings of `working` channels, of which the 1-based numbers in
// `enabled` are enabled, and one target unit.
struct NotesCase {
    const char *what;
    int working;
    std::vector<int> enabled;
    UnitInfo unit;
    // Two lists: the first has lines for enabled channels that would not be written, the second
    // for any difference in channel count, whether channels are left out or kept.
    ChannelNotes expected;
};

// GoogleTest finds this overload through the argument's type and prints the case's text instead of
// the bytes of the struct.
void PrintTo(const NotesCase &c, std::ostream *os) { *os << c.what; }

class ChannelNotesFor : public ::testing::TestWithParam<NotesCase> {};

TEST_P(ChannelNotesFor, NamesTheChannelsThatAreNotWrittenOrKept)
{
    // Starts with no channels, so the resize below creates them all, disabled, and the case alone
    // decides which are enabled.
    WorkingSettings working = WorkingSettings::fromUnitSettings(sampleSettings("W", 0));
    working.channels.resize(static_cast<std::size_t>(GetParam().working));
    // The numbers count from 1 and index the table without a check, so a case must keep them
    // between 1 and its working count.
    for (int number : GetParam().enabled)
        working.channels[static_cast<std::size_t>(number - 1)].channelEnable = true;
    EXPECT_EQ(channelNotesFor(working, {&GetParam().unit}), GetParam().expected);
}

// A table of 8 against a unit of 6 leaves out 7 and 8; against a unit of 10 it keeps 9 and 10.
// Enabled channels the unit does have, like 1 in {1, 8}, are not named. Equal counts and unread
// settings give no lines. Tests are named by index because the texts contain spaces, which a test
// name cannot.
INSTANTIATE_TEST_SUITE_P(
    Examples, ChannelNotesFor,
    ::testing::Values(
        NotesCase{"two enabled beyond",
                  8,
                  {7, 8},
                  unitInfo("U1", sampleSettings("Stage", 6)),
                  {{"Stage has 6 channels: channels 7\u20138 not written (enabled: 7, 8)"},
                   {"Stage has 6 channels: channels 7\u20138 not written"}}},
        NotesCase{"one enabled beyond",
                  8,
                  {1, 8},
                  unitInfo("U1", sampleSettings("Stage", 6)),
                  {{"Stage has 6 channels: channels 7\u20138 not written (enabled: 8)"},
                   {"Stage has 6 channels: channels 7\u20138 not written"}}},
        NotesCase{"one kept",
                  8,
                  {},
                  unitInfo("U1", sampleSettings("Stage", 9)),
                  {{}, {"Stage has 9 channels: channel 9 kept as they were"}}},
        NotesCase{"two kept",
                  8,
                  {},
                  unitInfo("U1", sampleSettings("Stage", 10)),
                  {{}, {"Stage has 10 channels: channels 9\u201310 kept as they were"}}},
        NotesCase{"one disabled beyond",
                  7,
                  {1},
                  unitInfo("U1", sampleSettings("Stage", 6)),
                  {{}, {"Stage has 6 channels: channel 7 not written"}}},
        NotesCase{"plural after one, nameless",
                  3,
                  {2},
                  unitInfo("U9", sampleSettings("", 1)),
                  {{"U9 has 1 channels: channels 2\u20133 not written (enabled: 2)"},
                   {"U9 has 1 channels: channels 2\u20133 not written"}}},
        NotesCase{"same count", 6, {1, 2}, unitInfo("U1", sampleSettings("Stage", 6)), {}},
        NotesCase{"no settings yet", 8, {8}, unitInfo("U1", std::nullopt), {}}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(FlowTexts, PartialWriteMessageListsTheWarningsThenAsks)
{
    // Each warning has its own line, and a blank line sets the question apart.
    EXPECT_EQ(partialWriteMessage({"A has 6 channels: x", "B has 4 channels: y"}),
              "A has 6 channels: x\nB has 4 channels: y\n\nWrite the rest?");
    // The titles are C strings, so EXPECT_STREQ compares their characters where EXPECT_EQ would
    // compare addresses.
    EXPECT_STREQ(writeBatchTitle(true), "Write complete");
    EXPECT_STREQ(writeBatchTitle(false), "Write problem");
}

TEST_F(ControllerTest, TheWriteChecksAreTheLinesOfARefusedWrite)
{
    EXPECT_EQ(controller->writeCheckLines(), Lines{kNoKtlConnectedLine});
    start({unitA()});
    // No lines means that nothing stands in the way of a write.
    EXPECT_EQ(controller->writeCheckLines(), Lines{});
    controller->editor().setFieldError("Delay", "must be 0 to 400");
    const Lines expected{kFixFieldsHeading, "Delay: must be 0 to 400"};
    EXPECT_EQ(controller->writeCheckLines(), expected);
    // The same lines from both calls let a caller ask for them beforehand and show what the write
    // itself would answer.
    EXPECT_EQ(linesOf(controller->write()), expected);
    EXPECT_TRUE(fake.writeUnits.empty());
}

TEST_F(ControllerTest, TheReviewOfASingleUnitListsItsChangesAndTheRename)
{
    start({unitA(), unitB()});
    controller->editor().update([](WorkingSettings &w) {
        w.delayMs = 20;
        w.channels[2].frequency = 486000;
    });
    controller->setName("Drums");
    const WriteReview review =
        reviewWrite(controller->roster(), controller->editor(), controller->frequencies());
    EXPECT_TRUE(review.changesAnything());
    // 606.050 MHz is the sample frequency of the third channel, 606000 plus 2 times 25 kHz.
    // Settings and channels that stay the same get no row.
    EXPECT_EQ(changeRows(review),
              (Lines{"Alpha | Name | Alpha | Drums", "Alpha | Delay (ms) | 120 | 20",
                     "Alpha | Channel 3 | 606.050 MHz | 486.000 MHz"}));
}

TEST_F(ControllerTest, TheReviewOfAllUnitsSaysPerUnitWhatChanges)
{
    const UnitInfo alpha = unitInfo("U1", sampleSettings("Alpha", 8));
    UnitSettings bravoSettings = sampleSettings("Bravo", 8);
    // Bravo already has the delay chosen below, so one and the same write changes Alpha from 120
    // to 80 and leaves Bravo as it is.
    bravoSettings.delayMs = 80;
    const UnitInfo bravo = unitInfo("U2", bravoSettings);
    start({alpha, bravo, unitInfo("U3", std::nullopt)});
    controller->selectUnit(std::string(kAllUnitsKey));
    ASSERT_TRUE(controller->roster().isAllUnits());
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 80; });
    controller->setName("Drums"); // never sent to all units

    const WriteReview review =
        reviewWrite(controller->roster(), controller->editor(), controller->frequencies());
    // U3 gets a row that says its settings are not read rather than "No changes", since there is
    // nothing to compare with. The rename appears in no row.
    EXPECT_EQ(changeRows(review),
              (Lines{"Alpha | Delay (ms) | 120 | 80", "Bravo | No changes |  | ",
                     "U3 | Settings not read yet |  | "}));
    EXPECT_TRUE(review.changesAnything());
}

TEST_F(ControllerTest, AReviewWithoutChangesSaysSo)
{
    const UnitInfo alpha = unitInfo("U1", sampleSettings("Alpha", 8));
    const UnitInfo bravo = unitInfo("U2", sampleSettings("Bravo", 8));
    start({alpha, bravo});
    // Alpha and Bravo differ in name but in no other setting, so with either key the review must
    // find nothing to change.
    for (const std::string key : {"U1", "*"}) {
        controller->selectUnit(key);
        const WriteReview review =
            reviewWrite(controller->roster(), controller->editor(), controller->frequencies());
        EXPECT_FALSE(review.changesAnything()) << key;
        for (const std::string &line : changeRows(review))
            EXPECT_TRUE(line.ends_with(" | No changes |  | ")) << line;
    }
    // A unit whose settings are unknown might change.
    const WriteReview unknown{{UnitReview{"U3", "U3", std::nullopt}}};
    EXPECT_TRUE(unknown.changesAnything());
}
