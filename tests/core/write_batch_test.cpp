// The write batch on its own: early answers, disconnections, the order of its lines and the end
// of a batch.
#include "flow_texts.h"
#include "write_batch.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace ktl;

namespace {

using Lines = std::vector<std::string>;

// U3 is absent on purpose: tests that name it use a unit that is no longer connected when the
// batch opens.
const std::set<std::string> kConnected{"U1", "U2"};

bool connected(const std::string &uuid) { return kConnected.count(uuid) > 0; }

std::vector<WriteBatch::Target> targets(std::initializer_list<const char *> uuids)
{
    std::vector<WriteBatch::Target> list;
    for (const char *uuid : uuids)
        list.push_back({uuid, std::string("name-") + uuid, std::nullopt});
    return list;
}

// The placeholder lets a comparison fail with a readable value when no batch has finished, since
// calling back() on an empty spy would be undefined.
WriteBatchResult resultOf(const QSignalSpy &spy)
{
    return spy.isEmpty() ? WriteBatchResult{{"(none)"}, false}
                         : spy.back().at(0).value<WriteBatchResult>();
}

} // namespace

// Answers can arrive between callStarted and open. The batch holds those for the call's targets,
// endCall hands them over and open turns them into lines. The final order is therefore the note,
// the early answers as they came, then U1's late answer, with nothing for U9.
TEST(WriteBatch, AnswersBeforeTheCallsOwnCountOnlyForItsTargets)
{
    WriteBatch batch;
    QSignalSpy finished(&batch, &WriteBatch::finished);
    const std::vector<WriteBatch::Target> call = targets({"U1", "U2", "U3"});
    batch.callStarted(call);
    batch.confirm({"U2", true, ""}, "Bravo");
    batch.confirm({"U9", true, ""}, "Other"); // not written by this call
    batch.unitGone("U3", "Charlie");
    EXPECT_TRUE(finished.isEmpty());

    // U2 and U3 were answered early, so U1 is the one unit left to wait for.
    batch.open(call, {"note"}, batch.endCall(call), connected);
    EXPECT_FALSE(batch.isCallOutstanding());
    EXPECT_EQ(batch.pendingWrites(), std::set<std::string>{"U1"});
    batch.confirm({"U1", false, "refused"}, "Alpha");
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(resultOf(finished),
              (WriteBatchResult{{"note", "Bravo: " + std::string(kSavedAndConfirmed),
                                 "Charlie: " + std::string(kDisconnectedBeforeConfirmed),
                                 "Alpha: refused"},
                                false}));
    // The finished batch is reset: its lines are gone and the ok flag is true again, although this
    // batch failed.
    EXPECT_TRUE(batch.results().empty());
    EXPECT_TRUE(batch.batchOk());
}

TEST(WriteBatch, AUnitGoneWhilePendingFailsAndAnswersWithoutACallAreIgnored)
{
    WriteBatch batch;
    QSignalSpy finished(&batch, &WriteBatch::finished);
    batch.confirm({"U1", true, ""}, "Alpha"); // no call, no batch
    batch.unitGone("U1", "Alpha");
    EXPECT_TRUE(finished.isEmpty());

    const std::vector<WriteBatch::Target> call = targets({"U1", "U2"});
    batch.callStarted(call);
    batch.open(call, {}, batch.endCall(call), connected);
    // A disconnection settles U1 as a failure, but the batch stays open until U2 answers as well.
    // U2's success does not turn allOk back to true.
    batch.unitGone("U1", "Alpha");
    EXPECT_TRUE(finished.isEmpty());
    batch.confirm({"U2", true, ""}, "Bravo");
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(resultOf(finished).allOk, false);
    EXPECT_EQ(resultOf(finished).lines.front(),
              "Alpha: " + std::string(kDisconnectedBeforeConfirmed));
}

TEST(WriteBatch, AConfirmationIsToldBeforeTheBatchEnds)
{
    WriteBatch batch;
    std::vector<std::string> order;
    // The slot reads sentName while the signal is being emitted, so the name that was sent must
    // still be available at that point. It would be gone if the batch were ended before the
    // confirmation was told.
    QObject::connect(&batch, &WriteBatch::unitConfirmed, [&](const std::string &uuid) {
        order.push_back("confirmed " + uuid + " sent " + batch.sentName(uuid).value_or("-"));
    });
    QObject::connect(&batch, &WriteBatch::finished,
                     [&](const WriteBatchResult &) { order.push_back("finished"); });
    std::vector<WriteBatch::Target> one = targets({"U1"});
    one.front().sentName = "New";
    batch.callStarted(one);
    batch.open(one, {}, batch.endCall(one), connected);
    batch.confirm({"U1", true, ""}, "Alpha");
    EXPECT_EQ(order, (Lines{"confirmed U1 sent New", "finished"}));
}

// Three calls overlap in one batch, and each ends differently: the first is confirmed after
// opening, the second was confirmed before it, and the third is refused.
TEST(WriteBatch, SeveralCallsKeepEachUnitsEarlyAnswerAndEndAfterTheLastCall)
{
    WriteBatch batch;
    QSignalSpy finished(&batch, &WriteBatch::finished);
    std::vector<WriteBatch::Target> first = targets({"U1"});
    first.front().sentName = "One";
    const std::vector<WriteBatch::Target> second = targets({"U2"});
    const std::vector<WriteBatch::Target> third = targets({"U3"});
    batch.callStarted(first);
    batch.callStarted(second);
    batch.callStarted(third);
    batch.confirm({"U2", true, ""}, "Bravo");
    batch.unitGone("U3", "Charlie");

    EXPECT_TRUE(batch.endCall(first).empty()); // the others' answers are not U1's
    batch.open(first, {}, {}, connected);
    batch.confirm({"U1", true, ""}, "Alpha");
    // A confirmed unit keeps its sent name while the batch lives; the last check of this test
    // shows that it is cleared at the end.
    EXPECT_EQ(batch.sentName("U1"), "One");
    EXPECT_FALSE(batch.sentName("U2"));
    EXPECT_TRUE(batch.pendingWrites().empty());
    EXPECT_TRUE(finished.isEmpty()); // two calls are still unanswered

    batch.open(second, {}, batch.endCall(second), connected);
    EXPECT_TRUE(finished.isEmpty());
    // The early disconnection of U3 is handed over here but not passed on. The refusal takes its
    // place as U3's only line, under the name held in the target.
    EXPECT_EQ(batch.endCall(third).size(), 1u);
    // This was the last unanswered call and nothing is pending, so the batch ends here and not on
    // a confirmation.
    batch.callNotTaken(third.front(), "refused: busy");
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(resultOf(finished), (WriteBatchResult{{"Alpha: " + std::string(kSavedAndConfirmed),
                                                     "Bravo: " + std::string(kSavedAndConfirmed),
                                                     "name-U3: refused: busy"},
                                                    false}));
    EXPECT_FALSE(batch.isCallOutstanding());
    EXPECT_FALSE(batch.sentName("U1"));
}
