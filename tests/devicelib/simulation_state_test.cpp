// Simulated units that remember: with KTL_SIMULATION_STATE the settings a unit confirmed are
// kept in that file, a new simulation starts from them, and a file that cannot be used is
// reported and never written over.
#include "devicelib_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

using namespace ktl;
using namespace ktl::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

namespace {

constexpr const char *kStateVariable = "KTL_SIMULATION_STATE";
// The uuids of the default pair, in the order in which listUnits returns them.
constexpr const char *kFirst = "KTL-0001-A";
constexpr const char *kSecond = "KTL-0002-B";

// Read in binary so that comparisons see every byte, line ends included. A file that cannot be
// opened gives an empty string.
std::string readBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream closes at the end of the function, so the bytes are in
// the file before the caller goes on.
void writeBytes(const fs::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Changes only the first match. When the text to replace is absent the test fails here, since a
// case meant to spoil a file would otherwise go on with an intact one.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The lines of one unit in a state file, from its unit line to the next unit or the end line.
std::string unitBlock(const std::string &text, const std::string &uuid)
{
    // Starting at the line break matches only a whole unit line, and the header line guarantees
    // that there is such a break. The uuid has to be given as the file spells it, with its
    // escapes. An unknown unit gives an empty string.
    const std::size_t begin = text.find("\nunit " + uuid + "\n");
    if (begin == std::string::npos)
        return {};
    std::size_t end = text.find("\nunit ", begin + 1);
    if (end == std::string::npos)
        end = text.rfind("\nend\n");
    // Leaves out the line break before the unit line but includes the one that closes the block,
    // so blocks can be joined or put back without repairing line ends. With begin 10 and end 50 it
    // takes the 40 characters from 11 to 50.
    return text.substr(begin + 1, end - begin);
}

// The lock a state file's writers take, held by the test as another process would hold it.
class HeldLock {
public:
    explicit HeldLock(const fs::path &state)
    {
        fs::path path = state;
        // Appends to the file name itself, giving "units state.txt.lock" beside the state file;
        // the slash operator would make a path below it.
        path += ".lock";
#ifdef _WIN32
        // All sharing is allowed, so others can still open the file; what keeps them out is the
        // lock taken next, not this open.
        m_handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        OVERLAPPED overlapped{};
        // Locks the first byte of the file and waits until the lock is free.
        EXPECT_TRUE(LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &overlapped));
#else
        // Creates the lock file if no writer has made it yet.
        m_descriptor = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
        // An flock lock belongs to the opened file, not to the process, so it also holds off
        // another open of the same file within this process. That lets the test stand in for a
        // second process.
        EXPECT_EQ(flock(m_descriptor, LOCK_EX), 0);
#endif
    }
    // Gives the lock back even when a failed assertion leaves the test early.
    ~HeldLock() { release(); }

    // Closing the file drops the lock. The member is then set to its invalid value, so the
    // destructor does nothing after an explicit release. The lock file stays until the test's
    // folder is removed.
    void release()
    {
#ifdef _WIN32
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
#else
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
#endif
    }

private:
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    int m_descriptor = -1;
#endif
};

// Gives each test its own folder and points the variable at a state file in it that does not exist
// yet.
class SimulationStateTest : public DevicelibTest {
protected:
    void SetUp() override
    {
        DevicelibTest::SetUp();
        std::random_device random;
        // The random part keeps runs at the same time, and leftovers of earlier ones, out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("ktl-simulation-state-" + std::to_string(random()));
        // create_directories returns false for a folder that already exists, so a leftover of the
        // same name stops the test instead of supplying old state.
        ASSERT_TRUE(fs::create_directories(folder));
        // The space in the name makes every test use a path that contains one.
        state = folder / "units state.txt";
        setVariable(kStateVariable, state.string());
    }

    void TearDown() override
    {
        // Removed first, so that nothing started later is pointed at a folder that is about to go.
        setVariable(kStateVariable, std::nullopt);
        // With an error code the removal does not throw, so the base class is still torn down when
        // a file cannot be deleted.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        DevicelibTest::TearDown();
    }

    // A new simulation of the default pair, as the next process starts it; waits for both
    // units' settings.
    std::vector<UnitInfo> startRig()
    {
        // The reset discards the units in memory, so any earlier setting seen afterwards must have
        // come from the state file.
        restart();
        start(true);
        return waitForUnits([](const std::vector<UnitInfo> &list) {
            return list.size() == 2 && list[0].settings && list[1].settings;
        });
    }

    // Separate from startRig for the tests that expect a refusal and therefore send the start call
    // themselves. It leaves the variable and the file alone.
    void restart()
    {
        lib.reset();
        lib.setStepMs(1);
        subscribe();
    }

    // Writes to one unit and waits for its confirmation.
    void writeConfirmed(const std::string &uuid, const UnitSettings &wanted, bool keepName)
    {
        // No reasons only means that the write was accepted. The file may be read only after the
        // event below, which says that the settings were stored and kept.
        ASSERT_THAT(writeUnit(uuid, wanted, keepName, true), ::testing::IsEmpty());
        EXPECT_EQ(waitForEvent(isWriteFinished(uuid)).event,
                  KtlEvent(WriteFinishedEvent{uuid, true, ""}));
    }

    WriteFinishedEvent finishedWrite(const std::string &uuid)
    {
        const KtlEvent event = waitForEvent(isWriteFinished(uuid)).event;
        const auto *finished = std::get_if<WriteFinishedEvent>(&event);
        // If the event is of another kind, ok is true here so that a caller expecting a failure
        // does not pass by accident; the message tells what happened.
        return finished ? *finished : WriteFinishedEvent{uuid, true, "no write finished"};
    }

    // The delay serves as a marker: each write uses its own value, so a test can tell from the
    // file or the list which write it sees.
    static UnitSettings withDelay(const UnitInfo &unit, std::uint16_t delayMs)
    {
        UnitSettings wanted = asSent(unit);
        wanted.delayMs = delayMs;
        return wanted;
    }

    fs::path folder;
    fs::path state;
};

} // namespace

TEST_F(SimulationStateTest, AConfirmedWriteIsKeptAndTheNextSimulationStartsFromIt)
{
    const std::vector<UnitInfo> before = startRig();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_FALSE(fs::exists(state)); // a missing file holds nothing, and reading creates none

    // Changes a number, texts, a frequency and a switch, so that each kind of value has to survive
    // being written and read back.
    UnitSettings wanted = withDelay(before[0], 120);
    wanted.name = "Kept";
    wanted.encryption = "abcdef";
    wanted.channels[0].frequency = before[0].settings->frequencyMin + 5;
    wanted.channels[0].channelEnable = !wanted.channels[0].channelEnable;
    writeConfirmed(kFirst, wanted, false);
    const UnitInfo written = listUnits()[0];
    EXPECT_EQ(written.settings->name, "Kept");
    const std::string text = readBytes(state);
    // The line breaks tie the match to whole lines and require the name directly after its unit
    // line.
    EXPECT_THAT(text, HasSubstr("\nunit KTL-0001-A\nname Kept\n"));
    EXPECT_THAT(text, HasSubstr("\ndelayMs 120\n"));
    EXPECT_THAT(text, Not(HasSubstr(kSecond))); // only what was written is kept

    const std::vector<UnitInfo> after = startRig();
    ASSERT_EQ(after.size(), 2u);
    // The written unit returns exactly as it was last listed, while the other, which has no entry,
    // starts with its built-in settings.
    EXPECT_EQ(after[0], written);
    EXPECT_EQ(after[1], before[1]);

    // A write to all keeps every unit, each under its own name (and channels: none are sent).
    UnitSettings toAll = withDelay(after[1], 40);
    toAll.channels.clear();
    ASSERT_THAT(writeAll(toAll, true), ::testing::IsEmpty());
    // Both units have to confirm before the next start, because its reset would cut off a write
    // still under way.
    waitForEvent(isWriteFinished(kFirst));
    waitForEvent(isWriteFinished(kSecond));
    const std::vector<UnitInfo> third = startRig();
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0].settings->delayMs, 40);
    EXPECT_EQ(third[0].settings->name, "Kept");
    EXPECT_EQ(third[1].settings->delayMs, 40);
    EXPECT_EQ(third[1].settings->name, before[1].settings->name);

    // Without the variable the file is neither read nor changed.
    const std::string kept = readBytes(state);
    setVariable(kStateVariable, std::nullopt);
    const std::vector<UnitInfo> unset = startRig();
    // Without the variable the rig falls back to its built-in settings, although the file holds
    // others for both units.
    EXPECT_EQ(unset, before);
    writeConfirmed(kFirst, withDelay(unset[0], 60), true);
    EXPECT_EQ(readBytes(state), kept);
    setVariable(kStateVariable, std::string());
    EXPECT_EQ(startRig(), before);
}

TEST_F(SimulationStateTest, OnlyAConfirmedWriteChangesTheFile)
{
    const std::vector<UnitInfo> units = startRig();
    ASSERT_EQ(units.size(), 2u);
    // Puts a known entry with a delay of 100 into the file, against which the three endings are
    // compared.
    writeConfirmed(kFirst, withDelay(units[0], 100), true);
    const std::string kept = readBytes(state);

    // A write can end without a confirmation in three ways: turned away at once, accepted but
    // reported as failed, or stored by the unit without any report.
    enum class Ending { Refused, Failed, Unconfirmed };
    for (const Ending ending : {Ending::Refused, Ending::Failed, Ending::Unconfirmed}) {
        SCOPED_TRACE(static_cast<int>(ending));
        // Gives 200, 201 and 202, different from the kept 100 and from each other, so the wait in
        // the last case can only be met by its own write.
        const auto delay = static_cast<std::uint16_t>(200 + static_cast<int>(ending));
        switch (ending) {
        case Ending::Refused:
            lib.refuseNextWrite(kFirst, "Busy");
            EXPECT_THAT(writeUnit(kFirst, withDelay(units[0], delay), true, true),
                        ::testing::ElementsAre("Busy"));
            // No finish event follows a refusal, so the marker is what shows that the library has
            // got past this write before the file is read.
            flushEvents();
            break;
        case Ending::Failed:
            lib.failNextWrite(kFirst, "Flash error");
            EXPECT_THAT(writeUnit(kFirst, withDelay(units[0], delay), true, true),
                        ::testing::IsEmpty());
            EXPECT_EQ(waitForEvent(isWriteFinished(kFirst)).event,
                      KtlEvent(WriteFinishedEvent{kFirst, false, "Flash error"}));
            break;
        case Ending::Unconfirmed:
            lib.dropNextConfirmation(kFirst);
            EXPECT_THAT(writeUnit(kFirst, withDelay(units[0], delay), true, true),
                        ::testing::IsEmpty());
            // The unit stores it, but never says so.
            waitForUnits([&](const std::vector<UnitInfo> &list) {
                return list[0].settings->delayMs == delay;
            });
            break;
        }
        EXPECT_EQ(readBytes(state), kept);
    }
    // The last rig ended with a delay of 202 in the unit itself; the new one starts with the last
    // confirmed value.
    EXPECT_EQ(startRig()[0].settings->delayMs, 100);
}

TEST_F(SimulationStateTest, AFileThatCannotBeUsedRefusesTheStartAndIsLeftAsItIs)
{
    const std::vector<UnitInfo> units = startRig();
    ASSERT_EQ(units.size(), 2u);
    writeConfirmed(kFirst, withDelay(units[0], 120), true);
    const std::string valid = readBytes(state);
    // The file cut here ends in "del", without a line break.
    const std::size_t middle = valid.find("delayMs 120") + 3; // inside a line

    const struct {
        const char *what;
        // Most rows spoil one spot of a valid file, so only the named problem can be the cause.
        // The row of raw bytes gives its length because a zero byte comes first and would end the
        // string. Cutting four characters removes exactly the end line and its break.
        std::string bytes;
        // Part of the expected message. Quoted text is escaped once more for display: a tab
        // appears as %09, a space as %20 and a percent sign as %25, so O%4 in the file is reported
        // as O%254. A delay of 900 reads well as a number up to 65535, but the unit itself allows
        // only 400, so the refusal there is the unit's.
        std::string problem;
    } cases[] = {
        {"another format", "{\"units\": []}\n",
         "it is not a simulation state file (line 1: the file does not begin with \"morvel-ktl "
         "simulation state 1\")"},
        {"bytes", std::string("\0\xff\x01\n", 4), "(line 1: the file does not begin with"},
        {"cut inside a line", valid.substr(0, middle), "ends in the middle of this line"},
        {"cut after a line", valid.substr(0, valid.size() - 4),
         "the file ends without its end line: it was cut short"},
        {"an unknown setting", replaced(valid, "\ndelayMs", "\nvol\tume 3\ndelayMs"),
         "\"vol%09ume\" is not a setting"},
        {"a value of the wrong kind", replaced(valid, "delayMs 120", "delayMs 12x"),
         "delayMs: \"12x\" is not a whole number from 0 to 65535"},
        {"a switch that is neither", replaced(valid, "gainBoost false", "gainBoost off"),
         "gainBoost: \"off\" is neither true nor false"},
        {"a raw space in a text", replaced(valid, "\nled ON", "\nled O N"),
         "led: \"O%20N\" is not an escaped text"},
        {"a broken escape", replaced(valid, "\nled ON", "\nled O%4"),
         "led: \"O%254\" is not an escaped text"},
        {"a missing setting", replaced(valid, "\nled ON\n", "\n"), "has no led"},
        {"a setting twice", replaced(valid, "\nled ON\n", "\nled ON\nled ON\n"),
         "led is given twice for this unit"},
        {"a short channel",
         replaced(valid, "\nchannel 478000 true true true\n", "\nchannel 478000 true true\n"),
         "a channel needs 4 values"},
        {"settings the unit refuses", replaced(valid, "delayMs 120", "delayMs 900"),
         "the settings kept for KTL-0001-A are not acceptable (Delay 900 ms is outside 0–400 "
         "ms)"},
        {"lines after the end", valid + "unit X\n", "lines follow the end line"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The spoilt file has to be in place before the start, which is when it is read.
        writeBytes(state, c.bytes);
        restart();
        const Bytes reply =
            lib.callAsyncAndWait(11, [](WireWriter &w) { encode(w, StartArgs{true}); });
        const std::string text = panicText(reply);
        // The message names the variable and the path, then the problem, then says that the file
        // was left alone; only the middle part differs between the cases.
        EXPECT_THAT(text, HasSubstr("start (11): KTL_SIMULATION_STATE names \"" + state.string() +
                                    "\", but "));
        EXPECT_THAT(text, HasSubstr(c.problem));
        EXPECT_THAT(text, HasSubstr("; it is left as it is"));
        // A refused start must not connect units with their built-in settings instead, as their
        // next write would then be aimed at the unusable file.
        flushEvents();
        EXPECT_TRUE(listUnits().empty());
        EXPECT_EQ(readBytes(state), c.bytes);
    }

    // A folder is no file either.
    setVariable(kStateVariable, folder.string());
    restart();
    const Bytes reply = lib.callAsyncAndWait(11, [](WireWriter &w) { encode(w, StartArgs{true}); });
    EXPECT_THAT(panicText(reply), HasSubstr("\", but it cannot be read ("));
    EXPECT_TRUE(fs::is_directory(folder));

    // An empty file, as mktemp makes it, holds nothing yet.
    setVariable(kStateVariable, state.string());
    writeBytes(state, "");
    EXPECT_EQ(startRig(), units);
}

TEST_F(SimulationStateTest, AWriteThatCannotBeKeptFailsAndChangesNothing)
{
    const std::vector<UnitInfo> units = startRig();
    ASSERT_EQ(units.size(), 2u);

    // The file was spoilt after the start: it is not written over.
    writeBytes(state, "my notes\n");
    // The write itself is accepted; the trouble with the file is reported only in the finish
    // event.
    ASSERT_THAT(writeUnit(kFirst, withDelay(units[0], 120), true, true), ::testing::IsEmpty());
    const WriteFinishedEvent failed = finishedWrite(kFirst);
    EXPECT_FALSE(failed.ok);
    EXPECT_THAT(failed.message, HasSubstr("it is not a simulation state file (line 1"));
    EXPECT_THAT(failed.message, HasSubstr("the settings were not kept"));
    EXPECT_EQ(readBytes(state), "my notes\n");
    // The running units keep their old settings too, so what they report does not run ahead of
    // what is kept.
    EXPECT_EQ(listUnits(), units);

    // The file's folder is gone: there is nowhere to keep the settings.
    setVariable(kStateVariable, (folder / "gone" / "state").string());
    // The start succeeds although the folder is missing, because a file that does not exist simply
    // holds nothing. The loss shows up at the first write.
    const std::vector<UnitInfo> again = startRig();
    ASSERT_THAT(writeUnit(kFirst, withDelay(again[0], 120), true, true), ::testing::IsEmpty());
    const WriteFinishedEvent lost = finishedWrite(kFirst);
    EXPECT_FALSE(lost.ok);
    EXPECT_THAT(lost.message, HasSubstr("but the settings could not be kept: "));
    EXPECT_EQ(listUnits(), units);
    // The missing folder is not created on the way.
    EXPECT_FALSE(fs::exists(folder / "gone"));
}

TEST_F(SimulationStateTest, OtherUnitsEntriesAreKeptAsTheFileHoldsThem)
{
    const std::vector<UnitInfo> units = startRig();
    ASSERT_EQ(units.size(), 2u);
    // A unit a test plugs in may carry any bytes in its uuid and name.
    const std::string odd = "Odd unit\xC3\xA9";
    // Holds the characters that could break a format of lines and spaces: a tab, both line end
    // characters and the percent sign that begins an escape, as well as a two-byte letter. The
    // quotation marks need no escape and are expected unchanged.
    const std::string name = "B\xC3\xBChne\t\"1\"\n%\r";
    lib.connect(odd.c_str(), "ttyUSB7", name.c_str(), 4, 470000, 542000);
    // The odd unit is third because the list is in uuid order and "O" sorts after "K".
    const std::vector<UnitInfo> withOdd = waitForUnits(
        [](const std::vector<UnitInfo> &list) { return list.size() == 3 && list[2].settings; });
    ASSERT_EQ(withOdd.size(), 3u);
    writeConfirmed(odd, withDelay(withOdd[2], 10), true);
    const std::string oddBlock = unitBlock(readBytes(state), "Odd%20unit%C3%A9");
    EXPECT_THAT(oddBlock, HasSubstr("\nname B%C3%BChne%09\"1\"%0A%25%0D\n"));

    writeConfirmed(kFirst, withDelay(units[0], 120), true);
    // Another process keeps the first unit meanwhile, replacing the file whole.
    writeBytes(state, replaced(readBytes(state), "delayMs 120", "delayMs 130"));
    // Writing the second unit rewrites a file in which the first now has 130, while this library
    // last stored 120 for it. The entry in the file must win.
    writeConfirmed(kSecond, withDelay(units[1], 40), true);

    const std::string text = readBytes(state);
    // The odd unit's block must come through two later writes byte for byte.
    EXPECT_EQ(unitBlock(text, "Odd%20unit%C3%A9"), oddBlock);
    EXPECT_THAT(unitBlock(text, kFirst), HasSubstr("\ndelayMs 130\n"));
    EXPECT_THAT(unitBlock(text, kSecond), HasSubstr("\ndelayMs 40\n"));
    // startRig waits for exactly two units, so this also shows that an entry for a unit outside
    // the rig does not connect one.
    const std::vector<UnitInfo> next = startRig();
    EXPECT_EQ(next[0].settings->delayMs, 130);
    EXPECT_EQ(next[1].settings->delayMs, 40);

    // An entry under a rig unit's uuid but of another serial belongs to another unit.
    const std::string serial = "\nserial " + std::to_string(units[1].settings->serial) + "\n";
    // The serial is changed inside the second unit's block and the block is then put back, so no
    // other unit's serial line can be hit by mistake.
    writeBytes(state, replaced(text, unitBlock(text, kSecond),
                               replaced(unitBlock(text, kSecond), serial, "\nserial 1\n")));
    // The foreign entry is passed over and the unit starts with its built-in settings; the start
    // is not refused.
    EXPECT_EQ(startRig()[1], units[1]);
}

TEST_F(SimulationStateTest, AWriteWaitsWhileAnotherProcessHoldsTheLock)
{
    const std::vector<UnitInfo> units = startRig();
    ASSERT_EQ(units.size(), 2u);
    // Done before the lock is taken, as this write needs the lock itself. It also creates the file
    // that the holder changes below.
    writeConfirmed(kSecond, withDelay(units[1], 40), true);

    HeldLock lock(state);
    // The call returns while the lock is held; only the confirmation has to wait.
    ASSERT_THAT(writeUnit(kFirst, withDelay(units[0], 120), true, true), ::testing::IsEmpty());
    // Not confirmed while the lock is held; the limit only bounds how long the test looks.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        // Reads the sink directly in waits of up to 50 ms, so the loop goes on checking until the
        // 300 ms are over. Silence and messages that do not decode both leave the event empty and
        // count as no confirmation.
        const auto message = PortHub::instance().next(sink, std::chrono::milliseconds(50));
        const auto event = message
                               ? decodeStreamMessage(message->bytes.data(), message->bytes.size())
                               : std::nullopt;
        EXPECT_FALSE(event && isWriteFinished(kFirst)(*event)) << "confirmed under the lock";
    }
    // What the lock's holder writes is read again before the unit's entry goes in.
    const std::string text = readBytes(state);
    const std::string other = unitBlock(text, kSecond);
    // Adds a copy of the second unit's block under the uuid "Other", as another process could
    // while it holds the lock. The block ends with its own line break, so the copy can follow
    // directly. This has to happen before the release, or the waiting write could go first.
    writeBytes(state, replaced(text, other, other + replaced(other, kSecond, "Other")));
    lock.release();

    EXPECT_EQ(waitForEvent(isWriteFinished(kFirst)).event,
              KtlEvent(WriteFinishedEvent{kFirst, true, ""}));
    // All three entries must be there. Had the waiting write used content read before it got the
    // lock, "Other" would be lost.
    const std::string after = readBytes(state);
    EXPECT_THAT(unitBlock(after, kFirst), HasSubstr("\ndelayMs 120\n"));
    EXPECT_THAT(unitBlock(after, "Other"), HasSubstr("\ndelayMs 40\n"));
    EXPECT_THAT(unitBlock(after, kSecond), HasSubstr("\ndelayMs 40\n"));
}
