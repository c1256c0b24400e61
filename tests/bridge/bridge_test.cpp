/*
 * Runs whole bridges against the device library and specially built variants of it, and checks
 * starting, loading, calls and failures. The tests steer the library through control, call it
 * through DeviceLibrary, and then look at results, error kinds and texts, and at the library's own
 * call log and counts of live buffers. Synchronous calls fail by throwing, asynchronous ones
 * through their future, which awaitFailure turns into an optional error. The library folder comes
 * from an environment variable that a bridge needs when it starts, so a test sets it before
 * calling start(). Functions are addressed in control by number: 1 is what featureFlags() calls
 * and 12 is what listUnits() calls.
 */
#include "bridge_fixture.h"

#include "interface_hash.h"
#include "native_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <new>
#include <stdexcept>

using namespace ktl;
using namespace ktl::test;
using ::testing::HasSubstr;
using Kind = BridgeError::Kind;

namespace {

// A path as the bridge names it: this system's separators.
std::string nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path)).toStdString();
}

// The device library's file name on this system, after a folder.
std::string libraryIn(const char *folder)
{
    return nativePath(QString::fromUtf8(folder) + "/" + deviceLibraryFileName());
}

// Turns what was read from a unit into settings to write back, with the serial and the frequency
// range set to zero. The unit must have settings, since the optional is dereferenced unchecked;
// awaitUnits waits for that.
UnitSettings settingsFor(const UnitInfo &unit)
{
    UnitSettings settings = *unit.settings;
    settings.serial = 0;
    settings.frequencyMin = 0;
    settings.frequencyMax = 0;
    return settings;
}

// A result whose decoding fails with whatever g_decodeFailure throws, as running out of memory
// while decoding a reply would.
std::function<void()> g_decodeFailure;
struct UndecodableResult {};
// Reads nothing from the reader. g_decodeFailure must be set before a call asks for this result,
// because an empty std::function throws std::bad_function_call instead of the intended failure.
void decode(WireReader &, UndecodableResult &) { g_decodeFailure(); }

// Asks for the list again and again until it holds exactly count units, each with settings and
// version, since a unit can be listed before it has been read. On a timeout it fails the test but
// still returns the last list, so callers check the size before indexing.
std::vector<UnitInfo> awaitUnits(DeviceLibrary &library, std::size_t count)
{
    std::vector<UnitInfo> units;
    const bool found = QTest::qWaitFor(
        [&] {
            units = awaitResult(library.listUnits());
            // Too many units count as not ready, just like too few.
            if (units.size() != count)
                return false;
            for (const UnitInfo &unit : units)
                if (!unit.settings || !unit.version)
                    return false;
            return true;
        },
        kWaitMs);
    EXPECT_TRUE(found) << "expected " << count << " units with settings";
    return units;
}

} // namespace

TEST_F(BridgeTest, StartsInOrderAndRefusesASecondStart)
{
    startBridge();
    EXPECT_TRUE(bridge.isStarted());
    // The hash is checked before anything is registered, and the asynchronous call comes last. The
    // shutdown function is registered once per process, so this exact log needs a process in which
    // no bridge has started yet.
    EXPECT_EQ(control.callLog(),
              "content_hash,register_post_message,init_host_api,shutdown_callback,async:7");
    EXPECT_THAT(bridge.openDebugText(), HasSubstr("by open("));

    // The refusal arrives through the future; start() itself does not throw.
    auto twice = awaitFailure(bridge.start());
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->kind(), Kind::InitialisedTwice);
    EXPECT_THAT(twice->what(), HasSubstr("twice"));
}

TEST_F(BridgeTest, RegistersTheShutdownFunctionOncePerProcess)
{
    startBridge();
    // Empties the log, so that below it holds only what the second bridge calls.
    control.reset();
    Bridge second;
    awaitResult(second.start());
    // The same sequence as a first start, without shutdown_callback.
    EXPECT_EQ(control.callLog(), "content_hash,register_post_message,init_host_api,async:7");
}

TEST_F(BridgeTest, AFailedShutdownRegistrationIsTriedAgainByTheNextStart)
{
    // This variant lacks the entry point for registering the shutdown function, so the start gets
    // as far as that step and fails there.
    useLibraryDir(KTL_TESTLIBS_DIR "/no_shutdown_callback");
    Bridge broken;
    auto failure = awaitFailure(broken.start());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), Kind::MissingEntry);
    EXPECT_THAT(failure->what(), HasSubstr("bridge_shutdown_callback"));
    EXPECT_FALSE(broken.isStarted());

    useLibraryDir(KTL_DEVICELIB_DIR);
    startBridge();
    // shutdown_callback is in the log, so the failed attempt was not taken for a finished
    // registration. The log belongs to the regular library and shows nothing of the variant's
    // calls.
    EXPECT_EQ(control.callLog(),
              "content_hash,register_post_message,init_host_api,shutdown_callback,async:7");
}

TEST_F(BridgeTest, CallsBeforeStartAreRefused)
{
    // The same refusal takes three forms: an exception from a synchronous call, a failed future
    // from an asynchronous one, and a failed stream from a subscription.
    try {
        library.featureFlags();
        ADD_FAILURE() << "featureFlags succeeded before start";
    } catch (const BridgeError &error) {
        EXPECT_EQ(error.kind(), Kind::NotInitialised);
        EXPECT_THAT(error.what(), HasSubstr("not been initialised"));
    }
    auto failure = awaitFailure(library.listUnits());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), Kind::NotInitialised);

    auto stream = library.subscribeEvents();
    std::optional<BridgeError> streamError;
    // Connecting after subscribeEvents() has returned is early enough, because the failure is
    // delivered later, from the event loop.
    QObject::connect(stream.get(), &KtlEventStream::failed,
                     [&](const BridgeError &error) { streamError = error; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stream->isEnded(); }, kWaitMs));
    ASSERT_TRUE(streamError);
    EXPECT_EQ(streamError->kind(), Kind::NotInitialised);
    // Nothing reached the library: the calls were refused on the bridge's side.
    EXPECT_EQ(control.callLog(), "");
}

// Uses the fixture without control, because control loads the library and the open by bare file
// name would then succeed.
TEST_F(BridgeLoadTest, MissingLibraryNamesThePathThatWasTried)
{
    useLibraryDir("/nonexistent/ktl");
    auto failure = awaitFailure(bridge.start());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), Kind::LibraryLoad);
    EXPECT_THAT(failure->what(), HasSubstr(deviceLibraryFileName()));
    // The text tells both steps: the path in the configured folder was tried and not found, and
    // the bare file name was then left to the system's own search.
    EXPECT_EQ(bridge.openDebugText(), std::string("by open(") + deviceLibraryFileName() +
                                          ")(after trying " + libraryIn("/nonexistent/ktl") +
                                          " but it does not exist)");
    EXPECT_FALSE(bridge.isStarted());
}

TEST_F(BridgeTest, LibraryDirectoryWorksWithAndWithoutTrailingSeparator)
{
    for (const QByteArray &dir :
         {QByteArray(KTL_DEVICELIB_DIR), QByteArray(KTL_DEVICELIB_DIR "/")}) {
        // Each round needs a fresh bridge, because one that has started refuses a second start.
        useLibraryDir(dir);
        Bridge fresh;
        awaitResult(fresh.start());
        // Both spellings must give the same path, without a doubled separator.
        EXPECT_EQ(fresh.openDebugText(), "by open(" + libraryIn(KTL_DEVICELIB_DIR) + ")");
    }
}

// Sets an environment variable as the system keeps it: UTF-16 on Windows, bytes elsewhere.
void setEnvironment(const char *name, const QString &value)
{
#ifdef _WIN32
    _wputenv_s(QString::fromLatin1(name).toStdWString().c_str(), value.toStdWString().c_str());
#else
    qputenv(name, value.toUtf8());
#endif
}

TEST_F(BridgeLoadTest, AFolderWithCharactersOutsideTheAnsiCodePageIsFound)
{
    // Greek is outside the Western code page that Windows' narrow environment goes through.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder =
        temp.filePath(QStringLiteral("B\u00fchne \u03a3\u03ba\u03b7\u03bd\u03ae"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString library = folder + "/" + deviceLibraryFileName();
    // A copy in the new folder, so the path reported below can only come from the environment
    // variable set next.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KTL_DEVICELIB_PATH), library));
    setEnvironment(Bridge::kLibraryDirVariable, folder);
    awaitResult(bridge.start());
    EXPECT_TRUE(bridge.isStarted());
    EXPECT_EQ(bridge.openDebugText(), "by open(" + nativePath(library) + ")");
}

TEST_F(BridgeLoadTest, WithoutOverrideLooksUnderTheWorkingDirectory)
{
    qunsetenv(Bridge::kLibraryDirVariable);
    const QString saved = QDir::currentPath();
    QDir::setCurrent(KTL_TESTLIBS_DIR); // holds no zolt/target/release/
    auto failure = awaitFailure(bridge.start());
    // Restored before the first ASSERT, which leaves the test on failure and would let later tests
    // run in the wrong folder.
    QDir::setCurrent(saved);
    ASSERT_TRUE(failure);
    // The folder under the working directory, as an absolute path (with its drive on Windows).
    const QString tried = QFileInfo(QStringLiteral(KTL_TESTLIBS_DIR "/zolt/target/release/") +
                                    deviceLibraryFileName())
                              .absoluteFilePath();
    EXPECT_THAT(bridge.openDebugText(),
                HasSubstr("(after trying " + nativePath(tried) + " but it does not exist)"));
}

TEST_F(BridgeTest, HashMismatchGivesBothNumbers)
{
    useLibraryDir(KTL_TESTLIBS_DIR "/mismatch");
    auto failure = awaitFailure(bridge.start());
    ASSERT_TRUE(failure);
    // The library was found and opened, so this is a failure of its own kind and not LibraryLoad.
    // The text has to name the hash this program was built with and say what to do about it.
    EXPECT_EQ(failure->kind(), Kind::HashMismatch);
    EXPECT_THAT(failure->what(), HasSubstr(std::to_string(kInterfaceHash)));
    EXPECT_THAT(failure->what(), HasSubstr("rebuilt together"));
    EXPECT_FALSE(bridge.isStarted());
}

TEST_F(BridgeTest, MissingStartupEntryPointsExplainHowTheLibraryWasOpened)
{
    // Each variant lacks one of the entry points needed at startup, and the error must name the
    // one that is missing.
    for (const char *variant : {"no_content_hash", "no_register_post"}) {
        useLibraryDir(QByteArray(KTL_TESTLIBS_DIR "/") + variant);
        Bridge fresh;
        auto failure = awaitFailure(fresh.start());
        ASSERT_TRUE(failure) << variant;
        EXPECT_EQ(failure->kind(), Kind::MissingEntry);
        EXPECT_THAT(failure->what(), HasSubstr(std::string(variant) == "no_content_hash"
                                                   ? "bridge_content_hash"
                                                   : "bridge_register_post_message"));
        EXPECT_THAT(failure->what(), HasSubstr("not loaded correctly"));
        // How the library was opened is part of the message, so a wrong copy of the library can be
        // recognised from the error alone.
        EXPECT_THAT(failure->what(), HasSubstr(fresh.openDebugText()));
        // Where it happened: the first frame is in this program.
        EXPECT_THAT(failure->what(), HasSubstr("\n#0 "));
        EXPECT_THAT(failure->what(), HasSubstr("bridge_tests"));
        EXPECT_FALSE(fresh.isStarted());
    }
}

TEST_F(BridgeTest, SynchronousCallsDecodeAndAlwaysReleaseTheReply)
{
    startBridge();
    // Both values are tried, so a decoder that gave a constant would fail one of the two checks.
    control.setShowRfMode(false);
    EXPECT_FALSE(library.featureFlags().showRfMode);
    control.setShowRfMode(true);
    EXPECT_TRUE(library.featureFlags().showRfMode);

    const SettingOptions options = library.settingOptions();
    EXPECT_EQ(options.squelchOptions, (std::vector<std::string>{"LOW", "MED", "HIGH"}));
    const UnitSettings defaults = library.defaultSettings();
    EXPECT_FALSE(defaults.channels.empty());
    // Each reply is a buffer owned by the library until the bridge gives it back; zero means that
    // all the calls so far did so.
    EXPECT_EQ(control.liveSyncReplies(), 0);

    // Replies that fail to decode are released too.
    const std::vector<std::pair<std::vector<std::uint8_t>, Kind>> broken = {
        {{1, 2, 3}, Kind::ErrorReply},
        {{3, 4, 0, 0, 0, 'o', 'o', 'p', 's'}, Kind::Panic},
        {{9}, Kind::UnsupportedAction},
        {{0}, Kind::Decode},
        {{}, Kind::Decode},
    };
    // In order: an error reply; a panic with a text of length 4, "oops"; an unknown action; a
    // success without its flag byte; and a message without even an action byte.
    for (const auto &[bytes, kind] : broken) {
        // Replaces the library's reply to featureFlags() with these bytes.
        control.setRawReply(1, bytes);
        try {
            library.featureFlags();
            ADD_FAILURE() << "no failure for a broken reply";
        } catch (const BridgeError &error) {
            EXPECT_EQ(error.kind(), kind) << error.what();
            if (kind == Kind::Panic) {
                EXPECT_STREQ(error.what(), "oops");
            }
        }
        EXPECT_EQ(control.liveSyncReplies(), 0);
    }
    EXPECT_EQ(control.liveRequestBuffers(), 0);
}

TEST_F(BridgeTest, EveryAsynchronousOperationReachesTheSimulatedUnits)
{
    startBridge();
    auto stream = library.subscribeEvents();
    std::vector<KtlEvent> events;
    QObject::connect(stream.get(), &KtlEventStream::event,
                     [&](const KtlEvent &event) { events.push_back(event); });

    awaitResult(library.start(true));
    std::vector<UnitInfo> units = awaitUnits(library, 2);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_NE(units[0].settings->channels.size(), units[1].settings->channels.size());

    const UnitInfo unit = units[0];
    // Settings events from the first reading of the units are already in the list. Starting the
    // search here keeps them from being taken for the answer to readSettings().
    const std::size_t before = events.size();
    awaitResult(library.readSettings(unit.uuid));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (std::size_t i = before; i < events.size(); ++i)
                if (auto *read = std::get_if<SettingsEvent>(&events[i]))
                    return read->uuid == unit.uuid;
            return false;
        },
        kWaitMs));

    UnitSettings changed = settingsFor(unit);
    // Picks a delay the unit does not have: 120 becomes 130, and any other value becomes 120. The
    // write therefore changes something.
    changed.delayMs = changed.delayMs == 120 ? 130 : 120;
    // An empty list means that there was no reason to refuse the write. Its outcome comes later,
    // as a WriteFinishedEvent, which is waited for next.
    EXPECT_TRUE(awaitResult(library.writeUnit(unit.uuid, changed, true, true)).empty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const KtlEvent &event : events)
                if (auto *done = std::get_if<WriteFinishedEvent>(&event))
                    return done->uuid == unit.uuid && done->ok;
            return false;
        },
        kWaitMs));

    UnitSettings invalid = changed;
    // Two values are wrong at once, and at least two reasons must come back: checking does not
    // stop at the first.
    invalid.delayMs = 401;
    invalid.encryption = "12345G";
    const auto reasons = awaitResult(library.writeUnit(unit.uuid, invalid, true, true));
    EXPECT_GE(reasons.size(), 2u);

    const auto refused = awaitResult(library.writeAll(invalid, true));
    // writeAll() answers with one result per unit, and there are two units. A refusal is an
    // ordinary result here, not a failed future.
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_FALSE(refused[0].problems.empty());
    EXPECT_EQ(control.liveRequestBuffers(), 0);
}

TEST_F(BridgeTest, ConcurrentCallsCompleteOnlyTheirOwnResult)
{
    startBridge();
    control.connect("U1", "One", 4, 470000, 542000);
    control.setReplyDelay(12, 300); // listUnits answers late
    // Three calls are under way at once, and the one made first is answered last.
    auto units = library.listUnits();
    auto read = library.readSettings("U1");
    auto started = library.start(false);

    ASSERT_TRUE(waitFinished(read));
    ASSERT_TRUE(waitFinished(started));
    // The other two have finished by now, so replies are matched to their calls and not handed out
    // in the order of calling. This relies on the 300 ms delay being longer than the other two
    // calls take.
    EXPECT_FALSE(units.isFinished());
    const auto listed = awaitResult(units);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].uuid, "U1");
}

TEST_F(BridgeTest, AsynchronousFailuresFailOnlyTheirCall)
{
    startBridge();
    // A raw reply serves one call only, which is why each step sets its own and the last
    // listUnits() is answered normally. This one is action 3, a panic, with the text length 5 and
    // "broke".
    control.setRawReply(12, {3, 5, 0, 0, 0, 'b', 'r', 'o', 'k', 'e'});
    auto panic = awaitFailure(library.listUnits());
    ASSERT_TRUE(panic);
    EXPECT_EQ(panic->kind(), Kind::Panic);
    EXPECT_STREQ(panic->what(), "broke");

    // The payload of an error reply to a call is not decoded; the message shows all its bytes in
    // hex instead, the action included.
    control.setRawReply(12, {1, 0xAB});
    auto error = awaitFailure(library.listUnits());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::ErrorReply);
    EXPECT_THAT(error->what(), HasSubstr("01 AB"));

    control.setRawReply(12, {0, 1, 0, 0, 0}); // one unit promised, none sent
    auto range = awaitFailure(library.listUnits());
    ASSERT_TRUE(range);
    EXPECT_EQ(range->kind(), Kind::Decode);
    EXPECT_THAT(range->what(), HasSubstr("Range error"));

    // Actions 0 to 3 are known, so 4 is the first unknown one, and the message must name it.
    control.setRawReply(12, {4});
    auto unsupported = awaitFailure(library.listUnits());
    ASSERT_TRUE(unsupported);
    EXPECT_EQ(unsupported->kind(), Kind::UnsupportedAction);
    EXPECT_THAT(unsupported->what(), HasSubstr("4"));

    // The next call is answered normally.
    EXPECT_TRUE(awaitResult(library.listUnits()).empty());
}

TEST_F(BridgeTest, AnyExceptionWhileDecodingAReplyFailsOnlyThatCall)
{
    startBridge();
    // What the decoder throws and what the error must then say. An exception that is not derived
    // from std::exception has no text, so a fixed one stands in for it.
    const struct {
        const char *name;
        std::function<void()> fail;
        std::string message;
    } cases[] = {
        {"std::exception", [] { throw std::runtime_error("decoder ran out of room"); },
         "decoder ran out of room"},
        {"bad_alloc", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
        {"not an exception class", [] { throw 42; }, "unknown exception"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_decodeFailure = c.fail;
        // Sends the ordinary listUnits request but asks for another result type. The library
        // answers normally and only the decoding fails.
        auto failure = awaitFailure(bridge.callAsync<UndecodableResult>(FunctionId::ListUnits));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), Kind::Panic);
        EXPECT_THAT(failure->what(), HasSubstr(c.message));
        // The bridge goes on answering.
        EXPECT_TRUE(awaitResult(library.listUnits()).empty());
    }
}

TEST_F(BridgeTest, AFailureInsideTheLibraryArrivesAsAPanicWithItsReason)
{
    startBridge();
    // Brings both kinds of call into one form, an optional error, so that the same checks can run
    // on them.
    const struct {
        const char *name;
        int function;
        std::function<std::optional<BridgeError>()> call; // its failure, none on success
    } cases[] = {
        {"sync", 1,
         [&]() -> std::optional<BridgeError> {
             try {
                 library.featureFlags();
             } catch (const BridgeError &error) {
                 return error;
             }
             return std::nullopt;
         }},
        {"async", 12, [&] { return awaitFailure(library.listUnits()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Arms a failure for one call of this function; the last check in the loop relies on its
        // being used up.
        control.failNextCall(c.function, "the unit table is corrupt");
        const auto failure = c.call();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), Kind::Panic) << failure->what();
        EXPECT_THAT(failure->what(), HasSubstr("the unit table is corrupt"));
        // The reply that carried the failure has been released as well.
        EXPECT_EQ(control.liveSyncReplies(), 0);
        EXPECT_FALSE(c.call()); // the next call is answered
    }
}
