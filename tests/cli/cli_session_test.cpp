// One command-line run in process, over the real bridge and the stand-in device library, so the
// test can steer the units and read the library's call log.
#include "cli_interrupt.h"
#include "cli_run_fixture.h"
#include "cli_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace ktl;
using namespace ktl::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Each test sends whole command lines through run() and judges them by the exit code, the text
// left in out and err, and the device library's call log. Alpha and Bravo are connected before
// every test, so a command can pick a unit by number, serial or name. run() empties out and err
// first, so assertions see the last run only, while the bridge lives on between runs. That is why
// a write in one run can be proved by a read in the next.
class CliSessionTest : public CliRunTest {
protected:
    void SetUp() override
    {
        // The base goes first: it sets the step time and points APPDATA at the temporary folder
        // before any unit connects.
        CliRunTest::SetUp();
        connectTwoUnits();
    }

    // run() does not clear this log as it does out and err, so a check that a call is absent
    // speaks for the runs before it in the test too.
    std::string callLog() { return control.callLog(); }
};

} // namespace

TEST_F(CliSessionTest, UnitsAreListedOnceTheListHasSettled)
{
    EXPECT_EQ(run({"units"}), kExitDone);
    EXPECT_THAT(out.str(), HasSubstr("1  KTL-T-1  Alpha"));
    EXPECT_THAT(out.str(), HasSubstr("2  KTL-T-2  Bravo"));
    EXPECT_THAT(out.str(), Not(HasSubstr("not read yet")));
}

TEST_F(CliSessionTest, WrittenPresetValuesAreReadBackFromEveryUnit)
{
    // The path is already absolute, so writeFile uses it as it is and creates the folders on the
    // way. The preset names a frequency for channel 1 only, in kHz.
    writeFile(appData.filePath("Morvel/KTL/presets.json"),
              R"({"presets": [{"name": "Show", "ktl": {"delayMs": 77, "gainBoost": true,
                  "channels": [{"frequency": 500125}]}}]})");
    ASSERT_EQ(run({"read", "KTL-T-2", "--json"}), kExitDone) << err.str();
    // The key must be there first, as the next check would also pass on empty output. Together
    // they show that 77 was not the delay before the write.
    EXPECT_THAT(out.str(), HasSubstr("\"delayMs\": "));
    EXPECT_THAT(out.str(), Not(HasSubstr("\"delayMs\": 77")));

    ASSERT_EQ(run({"write", "--all", "--preset", "Show"}), kExitDone) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("Alpha: saved and confirmed"));
    EXPECT_THAT(out.str(), HasSubstr("Bravo: saved and confirmed"));

    for (const char *unit : {"Alpha", "Bravo"}) {
        ASSERT_EQ(run({"read", unit, "--json"}), kExitDone) << err.str();
        EXPECT_THAT(out.str(), HasSubstr("\"delayMs\": 77")) << unit;
        EXPECT_THAT(out.str(), HasSubstr("\"gainBoost\": true")) << unit;
        EXPECT_THAT(out.str(), HasSubstr("\"frequency\": 500125")) << unit;
    }
    ASSERT_EQ(run({"read", "Bravo"}), kExitDone);
    EXPECT_THAT(out.str(), HasSubstr("Delay (ms)"));
    // The 500125 kHz of the preset, shown in MHz in the text form.
    EXPECT_THAT(out.str(), HasSubstr("1        500.125 MHz"));
}

TEST_F(CliSessionTest, DryRunShowsTheChangesPerUnitAndCallsNoWrite)
{
    EXPECT_EQ(run({"write", "--all", "--set", "delayMs=20", "--set", "channels.2.channelEnable=off",
                   "--dry-run"}),
              kExitDone)
        << err.str();
    EXPECT_THAT(out.str(), HasSubstr("Alpha:\n  Delay (ms): "));
    EXPECT_THAT(out.str(), HasSubstr("Channel 2 enabled: on → off"));
    EXPECT_THAT(out.str(), HasSubstr("Bravo:\n"));
    // Alpha has 8 channels and Bravo 6, so 7 and 8 have no place on Bravo; the run still ends with
    // kExitDone.
    EXPECT_THAT(out.str(), HasSubstr("Bravo has 6 channels: channels 7–8 not written"));
    // A write can reach the library by either call, so both must be missing.
    EXPECT_THAT(callLog(), Not(HasSubstr(kWriteAllCall)));
    EXPECT_THAT(callLog(), Not(HasSubstr(kWriteUnitCall)));
}

TEST_F(CliSessionTest, AFieldOutOfRangeIsRefusedWithTheFieldsMessage)
{
    // 401 is one past the upper limit of 400.
    EXPECT_EQ(run({"write", "Bravo", "--set", "delayMs=401"}), kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr("Fix these fields first:\nDelay: must be 0 to 400"));
    EXPECT_THAT(callLog(), Not(HasSubstr(kWriteUnitCall)));
    EXPECT_THAT(out.str(), Not(HasSubstr("saved and confirmed")));
}

TEST_F(CliSessionTest, AFrequencyOutsideAUnitsRangeIsRefusedBeforeAnythingIsSent)
{
    // A frequency without a unit is taken as MHz: 400 becomes 400.000 MHz, below the 470 MHz where
    // both units start.
    EXPECT_EQ(run({"write", "--all", "--set", "channels.1.frequency=400"}), kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr("Nothing was written. These units cannot take the settings:\n"
                                     "Alpha: Channel 1: 400.000 MHz is outside"));
}

TEST_F(CliSessionTest, AWriteEndsWhenEveryUnitHasConfirmed)
{
    EXPECT_EQ(run({"write", "2", "--set", "delayMs=33", "--set", "name=Drums"}), kExitDone)
        << err.str();
    // The window's words: the unit as it was named when it answered.
    EXPECT_EQ(out.str(), "Bravo: saved and confirmed\n");
    // The same write renamed the unit, so it is now found as Drums.
    ASSERT_EQ(run({"read", "Drums", "--json"}), kExitDone) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("\"delayMs\": 33"));
}

TEST_F(CliSessionTest, AConfirmationThatNeverComesEndsAtTheTimeoutNamingTheUnit)
{
    // Must be set before the run that it affects. Alpha still confirms, so the failed exit comes
    // from Bravo alone.
    control.dropNextConfirmation("KTL-T-2");
    EXPECT_EQ(run({"write", "--all", "--timeout", "1.5", "--set", "delayMs=30"}), kExitFailed);
    EXPECT_THAT(out.str(), HasSubstr("Alpha: saved and confirmed"));
    EXPECT_THAT(out.str(), Not(HasSubstr("Bravo: saved")));
    EXPECT_THAT(out.str(),
                HasSubstr("No confirmation within 1.5 s. These units had not confirmed the write: "
                          "Bravo"));
}

TEST_F(CliSessionTest, CtrlCDuringTheWaitSaysWhichUnitsHadNotConfirmed)
{
    control.dropNextConfirmation("KTL-T-1");
    // run() blocks until the command ends, so the interrupt has to come from a timer fired while
    // it waits. The delay must leave time for the write to be sent, yet end before the command's
    // own timeout.
    QTimer::singleShot(3000, [] { requestInterrupt(); });
    EXPECT_EQ(run({"write", "Alpha", "--set", "delayMs=30"}), kExitFailed);
    EXPECT_THAT(out.str(), HasSubstr("Stopped. These units had not confirmed the write: Alpha"));
}

TEST_F(CliSessionTest, AnUnknownUnitIsAUsageError)
{
    EXPECT_EQ(run({"read", "Charlie"}), kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr("No connected unit is \"Charlie\" (2 connected; see units)."));
    EXPECT_EQ(out.str(), "");
}

TEST_F(CliSessionTest, ValuesThatAPresetCannotUseAreAUsageError)
{
    // "20" is in quotes and so a text, not a number, and led is the reverse. Both faults must be
    // named in one run.
    writeFile(appData.filePath("values.json"), R"({"delayMs": "20", "led": 3})");
    EXPECT_EQ(run({"write", "1", "--file", appData.filePath("values.json")}), kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr("These values cannot be used:\n  delayMs: not a whole number\n"
                                     "  led: not a text"));
    EXPECT_THAT(callLog(), Not(HasSubstr(kWriteUnitCall)));
}

TEST_F(CliSessionTest, TheFrequencyCheckCoversEveryConnectedUnit)
{
    for (const char *unit : {"Alpha", "Bravo"})
        ASSERT_EQ(run({"write", unit, "--set", "channels.1.frequency=500.000", "--set",
                       "channels.1.channelEnable=on"}),
                  kExitDone)
            << err.str();
    // Both channels lie on 500.000 MHz, so each is reported with the other as its neighbour at
    // 0.000 MHz.
    EXPECT_EQ(run({"frequencies", "check", "--separate-units"}), kExitFailed) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("Alpha ch 1 (500.000 MHz):\n"
                                     "  500.000 MHz, 0.000 MHz from this channel (Bravo ch 1)\n"));
    EXPECT_THAT(out.str(), HasSubstr("Bravo ch 1 (500.000 MHz):\n"
                                     "  500.000 MHz, 0.000 MHz from this channel (Alpha ch 1)\n"));
    EXPECT_THAT(out.str(), HasSubstr("channels in conflict\n"));
}

TEST_F(CliSessionTest, AFrequencyFileIsCheckedAndFilledWithoutAnyUnit)
{
    // The decimal commas and the heading line are part of the test. The frequencies are chosen so
    // that 2 × 478 − 486 = 470 MHz, exactly on Vox.
    writeFile(appData.filePath("plan.txt"), "Label;MHz\nIEM 1;478,000\nIEM 2;486,000\n"
                                            "Vox;470,000\n");
    EXPECT_EQ(run({"frequencies", "check", "--file", appData.filePath("plan.txt"), "--json"}),
              kExitFailed);
    EXPECT_THAT(out.str(), HasSubstr("\"carriers\": 3"));
    EXPECT_THAT(out.str(), HasSubstr("\"kind\": \"im3\",\n      \"hit\": 470000"));
    // With this spacing at 0 the product on Vox no longer counts, and the carriers themselves are
    // 8 MHz apart.
    EXPECT_EQ(run({"frequencies", "check", "--file", appData.filePath("plan.txt"), "--im3", "0"}),
              kExitDone);
    EXPECT_EQ(out.str(), "Frequency check: no conflicts among 3 channels\n");

    // 60 frequencies in 6 MHz would have to lie about 0.1 MHz apart, so fewer are found and the
    // run fails, saying how many.
    EXPECT_EQ(run({"frequencies", "find", "--count", "60", "--range", "470-476", "--file",
                   appData.filePath("plan.txt")}),
              kExitFailed);
    EXPECT_THAT(err.str(), HasSubstr(" of 60 clean frequencies in 470.000–476.000 MHz."));
    EXPECT_EQ(run({"frequencies", "find", "--count", "3", "--range", "490-500", "--json"}),
              kExitDone);
    EXPECT_THAT(out.str(), HasSubstr("\"asked\": 3"));
    // No unit was needed: the device library was never started.
    EXPECT_THAT(callLog(), Not(HasSubstr("async:11")));

    writeFile(appData.filePath("broken.txt"), "470.125\nnot a frequency\n");
    EXPECT_EQ(run({"frequencies", "check", "--file", appData.filePath("broken.txt")}), kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr("line 2: no frequency in \"not a frequency\""));
}

// A label that is not UTF-8 reads the same in JSON as in text: each such byte as \xHH.
TEST_F(CliSessionTest, TextsThatAreNotUtf8AreTheSameInJsonAsInText)
{
    // The first label holds a lone byte FC, which is not valid UTF-8, the second the proper
    // two-byte form. They are 0.1 MHz apart, so they conflict and both labels get printed.
    const QString plan =
        writeFile("plan.txt", "B\xFChne;478,000\nB\xC3\xBChne;478,100\nVox;490,000\n");
    EXPECT_EQ(run({"frequencies", "check", "--file", plan}), kExitFailed);
    EXPECT_THAT(out.str(), HasSubstr("B\\xFChne"));
    EXPECT_EQ(run({"frequencies", "check", "--file", plan, "--json"}), kExitFailed) << err.str();
    const std::string json = out.str();
    // JSON escapes the backslash itself, so the output holds two where the text form has one.
    EXPECT_THAT(json, HasSubstr("\"B\\\\xFChne"));
    EXPECT_THAT(json, HasSubstr("B\xC3\xBChne"));
    // The parser throws on invalid UTF-8, so a raw byte left in the output would fail here.
    EXPECT_NO_THROW(nlohmann::json::parse(json)) << json;
}
