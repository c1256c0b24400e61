/*
 * Subscribes to the device events of a started bridge, makes the device library post events
 * through control, and checks what the stream delivers, in what order and how it ends. A recorder
 * collects events, errors and endings through signal connections, and the tests wait with
 * QTest::qWaitFor, which keeps the event loop running. Posting returns before delivery is certain,
 * so a test first waits for a count, a marker event or the end of the stream and only then
 * compares. The recorder has to exist before the events it should see are posted.
 */
#include "bridge_fixture.h"

#include <stdexcept>
#include <utility>

using namespace ktl;
using namespace ktl::test;
using Kind = BridgeError::Kind;

namespace {

// Records everything a stream delivers.
struct StreamRecorder {
    // The connections below capture this, so a recorder must not be copied or moved while its
    // stream can still deliver.
    explicit StreamRecorder(const std::shared_ptr<KtlEventStream> &stream) : stream(stream)
    {
        QObject::connect(stream.get(), &KtlEventStream::event,
                         [this](const KtlEvent &event) { events.push_back(event); });
        QObject::connect(stream.get(), &KtlEventStream::failed,
                         [this](const BridgeError &e) { error = e; });
        QObject::connect(stream.get(), &KtlEventStream::ended, [this] { ++endings; });
    }

    bool waitEnded()
    {
        return QTest::qWaitFor([&] { return stream->isEnded(); }, kWaitMs);
    }

    std::shared_ptr<KtlEventStream> stream;
    std::vector<KtlEvent> events;
    std::optional<BridgeError> error;
    int endings = 0;
};

// Gives one entry per OpenProblemsEvent and skips other events. An entry is the first problem of
// the list, or an empty string for an empty list, so {"a", "b"} followed by {} gives "a", "".
std::vector<std::string> problemsOf(const std::vector<KtlEvent> &events)
{
    std::vector<std::string> firsts;
    for (const KtlEvent &event : events)
        if (auto *open = std::get_if<OpenProblemsEvent>(&event))
            firsts.push_back(open->problems.empty() ? "" : open->problems.front());
    return firsts;
}

class BridgeEventsTest : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        startBridge();
    }

    // Sends a marker event and waits until it has come through, so everything sent before it
    // has been delivered too.
    void flush(StreamRecorder &recorder, const char *marker)
    {
        // The marker must differ from the last problem already recorded, or the wait below would
        // end before the new event came through.
        control.openProblems({marker});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto seen = problemsOf(recorder.events);
                return !seen.empty() && seen.back() == marker;
            },
            kWaitMs));
    }
};

} // namespace

TEST_F(BridgeEventsTest, DeliversEventsInOrder)
{
    StreamRecorder recorder(library.subscribeEvents());
    std::vector<std::string> sent;
    for (int i = 0; i < 200; ++i) {
        sent.push_back("problem " + std::to_string(i));
        control.openProblems({sent.back().c_str()});
    }
    control.openProblems({});
    // 200 events with one problem each, plus the empty list sent last.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.events.size() == 201; }, kWaitMs));
    sent.push_back("");
    EXPECT_EQ(problemsOf(recorder.events), sent);
    // Compared as a whole, because problemsOf gives "" both for an empty list and for a list that
    // starts with an empty problem.
    EXPECT_EQ(recorder.events.back(), KtlEvent(OpenProblemsEvent{{}}));
    EXPECT_FALSE(recorder.stream->isEnded());
}

TEST_F(BridgeEventsTest, ConnectedUnitsArriveAsEvents)
{
    StreamRecorder recorder(library.subscribeEvents());
    control.connect("U7", "Seven", 6, 606000, 662000);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(recorder.events.begin(), recorder.events.end(), [](auto &e) {
                auto *read = std::get_if<SettingsEvent>(&e);
                return read && read->uuid == "U7";
            });
        },
        kWaitMs));
    // The settings event has been seen by now, so this also shows that the connected event came
    // before it.
    EXPECT_EQ(recorder.events.front(), KtlEvent(ConnectedEvent{"U7", "ttyUSB9"}));
}

TEST_F(BridgeEventsTest, StreamEndingsAndNothingAfterThem)
{
    // One way for a stream to end: end brings it about, and kind is the expected error, unset when
    // the stream should end without one.
    struct Case {
        const char *name;
        std::function<void(DevicelibControl &)> end;
        std::optional<Kind> kind;
        std::optional<std::string> message; // checked when set
    };
    const std::vector<Case> cases = {
        {"error", [](DevicelibControl &c) { c.streamError("cable pulled"); }, Kind::ErrorReply,
         "cable pulled"},
        {"panic", [](DevicelibControl &c) { c.streamPanic("worker died"); }, Kind::Panic,
         "worker died"},
        {"close", [](DevicelibControl &c) { c.streamClose(); }, std::nullopt, std::nullopt},
        {"unknown tag",
         [](DevicelibControl &c) {
             // Action 0, then the tag as four bytes, lowest first: 6 is one past the last event
             // tag, 5.
             c.postRawEvent({0, 6, 0, 0, 0});
         },
         Kind::Decode, ""},
        {"negative tag",
         [](DevicelibControl &c) {
             // As a signed 32-bit number these four bytes are -1.
             c.postRawEvent({0, 0xFF, 0xFF, 0xFF, 0xFF});
         },
         Kind::Decode, ""},
        {"short payload",
         [](DevicelibControl &c) {
             // Tag 3 is the version event, which begins with a text; its length needs four bytes
             // and only one follows.
             c.postRawEvent({0, 3, 0, 0, 0, 9});
         },
         Kind::Decode, std::nullopt},
        {"bad utf-8",
         [](DevicelibControl &c) {
             // Tag 5, one problem, a text one byte long: 0xC0 can't occur in valid UTF-8.
             c.postRawEvent({0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xC0});
         },
         Kind::Decode, std::nullopt},
        {"unknown action", [](DevicelibControl &c) { c.postRawEvent({7}); },
         Kind::UnsupportedAction, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        control.reset();
        control.setStepMs(20);
        StreamRecorder recorder(library.subscribeEvents());
        // Shows that the stream was delivering before it is ended.
        flush(recorder, "before");
        c.end(control);
        ASSERT_TRUE(recorder.waitEnded());
        EXPECT_EQ(recorder.endings, 1);
        EXPECT_EQ(recorder.error.has_value(), c.kind.has_value());
        // The EXPECT above doesn't stop the test, so the error is checked again before it is
        // dereferenced.
        if (c.kind && recorder.error) {
            EXPECT_EQ(recorder.error->kind(), *c.kind) << recorder.error->what();
            if (c.message) {
                EXPECT_EQ(recorder.error->what(), *c.message);
            }
        }
        const std::size_t delivered = recorder.events.size();
        control.openProblems({"after"});
        control.connect("U8", "Late", 4, 470000, 542000);
        // There is no signal to wait for when nothing should happen, so the event loop runs for a
        // while to give a late event the chance to show up.
        QTest::qWait(100);
        EXPECT_EQ(recorder.events.size(), delivered);
    }
}

TEST_F(BridgeEventsTest, AListenerThatThrowsLosesOnlyThatEventAndIsReported)
{
    StreamRecorder recorder(library.subscribeEvents());
    bool thrown = false;
    // Connected after the recorder's own listener. Qt calls slots in the order of connection, so
    // the recorder has stored "first" before this one throws.
    QObject::connect(recorder.stream.get(), &KtlEventStream::event, [&](const KtlEvent &) {
        // std::exchange returns the old value, so only the first event throws and "second" passes.
        if (!std::exchange(thrown, true))
            throw std::runtime_error("listener gave up");
    });
    testing::internal::CaptureStderr();
    control.openProblems({"first"});
    flush(recorder, "second");
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(recorder.stream->isEnded());
    EXPECT_EQ(recorder.endings, 0);
    EXPECT_EQ(problemsOf(recorder.events), (std::vector<std::string>{"first", "second"}));
    EXPECT_NE(err.find("KTL: delivering a device event failed: listener gave up"),
              std::string::npos)
        << err;
}
