// What the write command and presets import do with the values they are given, and how the
// command line ends: in process, over the real bridge and the stand-in device library.
#include "cli_interrupt.h"
#include "cli_run_fixture.h"
#include "cli_session.h"
#include "field_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace ktl;
using namespace ktl::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class CliWriteValues : public CliRunTest {
protected:
    void SetUp() override
    {
        CliRunTest::SetUp();
        connectTwoUnits();
    }

    // How many writes the library was asked for so far.
    std::size_t writeCalls()
    {
        // Counts occurrences of both kinds of write call in the log, resuming one character after
        // each match. The log is cumulative, so a test that has already written must compare the
        // counts before and after a step, while a test that expects no write at all can compare
        // with zero.
        const std::string log = control.callLog();
        std::size_t count = 0;
        for (const char *call : {kWriteAllCall, kWriteUnitCall})
            for (auto at = log.find(call); at != std::string::npos; at = log.find(call, at + 1))
                ++count;
        return count;
    }
};

// One set of values that must be refused, tried both as a plain settings file and as the values of
// a preset.
struct UnusableCase {
    const char *name;
    const char *values;             // a "ktl" object
    std::vector<std::string> named; // how the unusable values are named, in this order
};

// The lines that name them, each after the prefix.
std::string namedLines(const std::vector<std::string> &named, const std::string &prefix)
{
    // Every entry brings its own leading newline and indent, so the result can be appended
    // straight to the heading's colon: a and b with an empty prefix give "\n  a\n  b". Matching it
    // as one substring also fixes the order of the entries and that nothing stands between them.
    std::string text;
    for (const std::string &line : named)
        text += "\n  " + prefix + line;
    return text;
}

// Names the case in test listings.
void PrintTo(const UnusableCase &c, std::ostream *os) { *os << c.name; }

// Joins the two connected units with a case parameter, so the test body runs once for each case on
// a fresh fixture.
class UnusableValues : public CliWriteValues, public ::testing::WithParamInterface<UnusableCase> {};

// The same values from a file, a stored preset and a presets file to import.
TEST_P(UnusableValues, AreNamedAndNothingIsWrittenOrImported)
{
    const UnusableCase &c = GetParam();
    const QByteArray values(c.values);
    const QString file = writeFile("values.json", values);
    // Wraps the same values as the preset Show, so that a difference in the messages can only come
    // from the route the values took.
    const QByteArray presets = R"({"presets": [{"name": "Show", "ktl": )" + values + "}]}";
    // The copy in the application data folder is what --preset Show finds without --file. The
    // second copy below serves both as a file to pick a preset from and as the file to import.
    writeFile("Morvel/KTL/presets.json", presets);
    const QString importFile = writeFile("import.json", presets);

    // All three routes must give the same message with no prefix. The dry run is refused as well,
    // so a script learns of bad values before it writes.
    for (const QStringList &arguments :
         {QStringList{"write", "Alpha", "--file", file},
          QStringList{"write", "Alpha", "--preset", "Show", "--dry-run"},
          QStringList{"write", "--all", "--file", importFile, "--preset", "Show"}}) {
        EXPECT_EQ(run(arguments), kExitUsage) << arguments.join(' ').toStdString();
        EXPECT_THAT(err.str(), HasSubstr("Nothing was written. These values cannot be used:" +
                                         namedLines(c.named, "")));
        EXPECT_THAT(out.str(), Not(HasSubstr("saved")));
    }
    // Checked once after the three attempts, since a single write by one of them would leave the
    // count above zero.
    EXPECT_EQ(writeCalls(), 0u);

    // The stored presets have to go before the import. Otherwise the copy placed above would still
    // be there, and the last check could not tell whether the import had written anything.
    QFile::remove(appData.filePath("Morvel/KTL/presets.json"));
    EXPECT_EQ(run({"presets", "import", importFile}), kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr("Nothing was imported. These values cannot be used:" +
                                     namedLines(c.named, "\"Show\": ")));
    EXPECT_FALSE(QFile::exists(appData.filePath("Morvel/KTL/presets.json")));
}

// Settings are named with channel positions counted from 1, so the first list element is
// channels.1. In the last case eight empty objects fill positions 1 to 8, the two after them are
// positions 9 and 10 and still fit, and only 11 and 12 are named. The pasted preset shows that
// several unknown keys are each reported, with a hint for the nested object.
INSTANTIATE_TEST_SUITE_P(
    CliWrite, UnusableValues,
    ::testing::Values(
        UnusableCase{"channel number out of place",
                     R"({"channels": [{"channelNumber": 3, "frequency": 490000}]})",
                     {"channels.1.channelNumber: 3, but this is channel 1 of the list (channels "
                      "are listed in order from 1)"}},
        UnusableCase{"frequency as text",
                     R"({"channels": [{"frequency": "490000"}]})",
                     {"channels.1.frequency: not a whole number of kHz"}},
        UnusableCase{"frequency as a real",
                     R"({"channels": [{"frequency": 490000.5}]})",
                     {"channels.1.frequency: not a whole number of kHz"}},
        UnusableCase{
            "misspelt key", R"({"delayMS": 20})", {"delayMS: not a setting (the key is delayMs)"}},
        UnusableCase{"pasted preset element",
                     R"({"name": "Show", "ktl": {"delayMs": 20}})",
                     {"name: not a setting",
                      "ktl: not a setting; these look like a preset of a presets file, whose "
                      "values are the object under \"ktl\""}},
        UnusableCase{"channels past ten",
                     R"({"channels": [{}, {}, {}, {}, {}, {}, {}, {}, {"frequency": 500000},
                                      {"frequency": 501000}, {"frequency": 502000},
                                      {"frequency": 503000}]})",
                     {"channels.11: there are at most 10 channels",
                      "channels.12: there are at most 10 channels"}}));

// A settings file the JSON reader refuses is named with the reason, whichever way it fails.
TEST_F(CliWriteValues, ASettingsFileThatIsNoReadableJsonIsNamedAndNothingIsWritten)
{
    // Three ways to fail: 1e999 is beyond the range of a double, the second text repeats a key
    // that a lenient reader would settle silently, and the third lacks its closing brace.
    const struct {
        const char *text;
        const char *reason;
    } cases[] = {
        {R"({"delayMs": 1e999})", "a number too large"},
        {R"({"delayMs": 20, "delayMs": 30})", "\"delayMs\" twice"},
        {R"({"delayMs": 20)", "not valid JSON"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString file = writeFile("values.json", c.text);
        EXPECT_EQ(run({"write", "Alpha", "--file", file}), kExitUsage);
        // The path and the reason are matched separately, so the wording between them is left
        // open.
        EXPECT_THAT(err.str(), HasSubstr("Could not read " + file.toStdString() + ": "));
        EXPECT_THAT(err.str(), HasSubstr(c.reason));
    }
    EXPECT_EQ(writeCalls(), 0u);
}

TEST_F(CliWriteValues, WhatReadJsonPrintsWritesBackUnchanged)
{
    // Both units take part because they differ in their number of channels, and the printed
    // document has to be accepted for each.
    for (const char *unit : {"Alpha", "Bravo"}) {
        ASSERT_EQ(run({"read", unit, "--json"}), kExitDone) << err.str();
        const std::string before = out.str();
        const QString file = writeFile("read.json", QByteArray::fromStdString(before));

        // The dry run compares the file with the unit and finds nothing to change. The real write
        // below still goes through and reports that it was confirmed, so an unchanged file is not
        // an error.
        EXPECT_EQ(run({"write", unit, "--file", file, "--dry-run"}), kExitDone) << err.str();
        EXPECT_THAT(out.str(), HasSubstr(std::string(unit) + ": no changes\n"));
        EXPECT_EQ(run({"write", unit, "--file", file}), kExitDone) << err.str();
        EXPECT_EQ(out.str(), std::string(unit) + ": saved and confirmed\n");

        ASSERT_EQ(run({"read", unit, "--json"}), kExitDone) << err.str();
        // Compares the whole text, so a changed value, an added key or a different order of keys
        // would all show.
        EXPECT_EQ(out.str(), before) << unit;
    }
}

// Options added to the same write, with the exit code and whether the library is then asked to
// write.
struct DroppedCase {
    QStringList options;
    int exitCode;
    bool written;
};

// Bravo has six channels; the working copy has Alpha's eight.
TEST_F(CliWriteValues, EnabledChannelsAUnitCannotTakeStopTheWriteUnlessAllowed)
{
    // Channel 7 exists on Alpha but not on Bravo, so switching it on for all units loses an
    // enabled channel on Bravo. Channel 8 is left out there too, but it is not enabled and so is
    // not listed in the brackets.
    const QStringList write{"write", "--all", "--set", "channels.7.channelEnable=on"};
    // The order matters: the case that really writes comes last, because the check after the loop
    // reads the output it leaves behind.
    for (const DroppedCase &c : {
             DroppedCase{{"--json"}, kExitFailed, false},
             DroppedCase{{"--dry-run"}, kExitFailed, false},
             DroppedCase{{"--dry-run", "--allow-dropped-channels"}, kExitDone, false},
             DroppedCase{{"--allow-dropped-channels", "--json"}, kExitDone, true},
         }) {
        // Taken anew for each case, so the check below sees only the writes of this run.
        const std::size_t writesBefore = writeCalls();
        EXPECT_EQ(run(write + c.options), c.exitCode) << c.options.join(' ').toStdString();
        // Expected in every case: --allow-dropped-channels lifts the refusal but does not silence
        // the message.
        EXPECT_THAT(err.str(), HasSubstr("Bravo has 6 channels: channels 7–8 not written "
                                         "(enabled: 7)"));
        // A write to both units is expected to add one call to the log, not one for each unit.
        EXPECT_EQ(writeCalls() - writesBefore, c.written ? 1u : 0u)
            << c.options.join(' ').toStdString();
        // A refused JSON run must still print a document that says nothing was written. The dry
        // run without --json prints text and is not checked for this.
        if (c.options.contains("--json") && !c.written) {
            EXPECT_THAT(out.str(), HasSubstr("\"written\": false"));
        }
    }
    EXPECT_THAT(out.str(), HasSubstr("\"confirmed\": true"));
}

struct CheckedCase {
    const char *name;
    QStringList options; // {file} stands for the values file
    const char *values;
    const char *refusal;
};

// The checks the device library would make are made before anything is sent, in the dry run too;
// what they find is a value of the request, so a usage error.
TEST_F(CliWriteValues, TheDryRunAndTheWriteMakeTheChecksTheUnitsWouldMake)
{
    // Each case breaks one check: 400.000 MHz lies below the lower limit of 470.000, 486002 kHz
    // leaves a remainder of 2 on the 5 kHz grid, NOPE is not an LED option, and 401 is one above
    // the highest delay. The empty object before the second frequency leaves channel 1 alone, and
    // the file holding only {} leaves --set as the sole source of values.
    for (const CheckedCase &c : {
             CheckedCase{"out of the tuning range",
                         {"--all"},
                         R"({"channels": [{"frequency": 400000}]})",
                         "Nothing was written. These units cannot take the settings:\n"
                         "Alpha: Channel 1: 400.000 MHz is outside 470.000–698.000 MHz\n"
                         "Bravo: Channel 1: 400.000 MHz is outside"},
             CheckedCase{"off the grid",
                         {"Bravo"},
                         R"({"channels": [{}, {"frequency": 486002}]})",
                         "Bravo: Channel 2: 486.002 MHz is not on the 5 kHz grid"},
             CheckedCase{
                 "not an option", {"Bravo"}, R"({"led": "NOPE"})", "LED \"NOPE\" is not one of"},
             CheckedCase{"out of the field's range",
                         {"Bravo", "--set", "delayMs=401"},
                         "{}",
                         "Fix these fields first:\nDelay: must be 0 to 400"},
         }) {
        const QString file = writeFile("values.json", c.values);
        // The same refusal and exit code are required with and without --dry-run, so a dry run
        // that passes these checks can be relied on to predict the write.
        for (const QStringList &extra : {QStringList{"--dry-run"}, QStringList{}}) {
            const QStringList arguments = QStringList{"write", "--file", file} + c.options + extra;
            EXPECT_EQ(run(arguments), kExitUsage) << c.name << " " << extra.join(' ').toStdString();
            EXPECT_THAT(err.str(), HasSubstr(c.refusal)) << c.name;
        }
    }
    EXPECT_EQ(writeCalls(), 0u);
}

struct WarningCase {
    QStringList arguments;
    int exitCode;
    std::string warning; // as the text output prints it, after the unit's changes
};

// Alpha's channels 1 and 2 are on 495.325 and 520.650 MHz, Bravo's on 502.550 and 535.125 MHz.
TEST_F(CliWriteValues, TheDryRunWarnsOfWhatWouldBeWrongAfterTheWrite)
{
    // 502.650 MHz is 0.100 MHz from Bravo's channel 1 on 502.550. The channel is switched on as
    // well because it starts off, as the expected OFF → ON line shows.
    const QStringList closeToBravo{"--set", "channels.3.frequency=502.650", "--set",
                                   "channels.3.channelEnable=on"};
    // A conflict only warns and ends with 0, whereas a frequency outside the tuning range warns
    // and also ends as a usage error. With dropped channels allowed, the warnings tell channel 7,
    // enabled and lost, from channel 8, which is merely not written.
    for (const WarningCase &c : {
             WarningCase{QStringList{"write", "Alpha", "--dry-run"} + closeToBravo, kExitDone,
                         "  Channel 3 enabled: OFF → ON\n  Warning: Channel 3 conflict: "},
             WarningCase{{"write", "Bravo", "--set", "channels.2.frequency=400", "--dry-run"},
                         kExitUsage,
                         "  Warning: Channel 2: 400.000 MHz is outside 470.000–698.000 MHz\n"},
             WarningCase{{"write", "--all", "--set", "channels.7.channelEnable=on", "--dry-run",
                          "--allow-dropped-channels"},
                         kExitDone,
                         "  Warning: Channel 7: enabled, not written: the unit has 6 channels\n"
                         "  Warning: Channel 8: not written: the unit has 6 channels\n"},
         }) {
        const std::string arguments = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run(c.arguments), c.exitCode) << arguments << "\n" << err.str();
        EXPECT_THAT(out.str(), HasSubstr(c.warning)) << arguments;
    }
    // The conflict in words names the other unit's channel.
    ASSERT_EQ(run(QStringList{"write", "Alpha", "--dry-run"} + closeToBravo), kExitDone);
    EXPECT_THAT(out.str(), HasSubstr("0.100 MHz from this channel (Bravo ch 1)\n"));
    ASSERT_EQ(run(QStringList{"write", "Alpha", "--dry-run", "--json"} + closeToBravo), kExitDone);
    const auto document = nlohmann::json::parse(out.str());
    // Alpha is the only unit written to, so it is the first in the document, and the conflict must
    // be its single warning.
    const auto &warnings = document["units"][0]["warnings"];
    ASSERT_EQ(warnings.size(), 1u) << out.str();
    EXPECT_EQ(warnings[0]["setting"], "Channel 3 conflict");
    EXPECT_THAT(warnings[0]["text"].get<std::string>(), HasSubstr("(Bravo ch 1)"));
    // Without a problem there is no warning.
    ASSERT_EQ(run({"write", "Alpha", "--set", "delayMs=21", "--dry-run"}), kExitDone);
    EXPECT_THAT(out.str(), Not(HasSubstr("Warning")));
    // Holds for the whole test, since each run above was a dry run.
    EXPECT_EQ(writeCalls(), 0u);
}

// The write tells on standard error what its dry run lists under each unit, and ends as it did.
TEST_F(CliWriteValues, TheWriteWarnsAsItsDryRunDoes)
{
    // The refused frequency has to stay last: the end of this test keeps only the first six
    // arguments, which leaves the conflict alone.
    const QStringList closeToBravo{"write", "Alpha",
                                   "--set", "channels.3.frequency=502.650",
                                   "--set", "channels.3.channelEnable=on",
                                   "--set", "channels.1.frequency=400"};
    ASSERT_EQ(run(closeToBravo + QStringList{"--dry-run"}), kExitUsage) << err.str();
    std::vector<std::string> warnings;
    std::istringstream lines(out.str());
    // Turns each indented warning of the dry run into the line the write should print on standard
    // error. The prefix "  Warning: " is 11 characters long, so substr(11) keeps the bare message,
    // and the unit's name goes in front because standard error has no unit heading above it.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  Warning: ", 0) == 0)
            warnings.push_back("Warning: Alpha: " + line.substr(11) + "\n");
    ASSERT_EQ(warnings.size(), 2u) << out.str(); // the conflict and the refused frequency
    // Copied now because the next run replaces what err holds.
    const std::string dryErrors = err.str();

    ASSERT_EQ(run(closeToBravo), kExitUsage);
    for (const std::string &warning : warnings)
        EXPECT_THAT(err.str(), HasSubstr(warning));
    EXPECT_THAT(err.str(), HasSubstr("Alpha: Channel 1: 400.000 MHz is outside"));
    EXPECT_THAT(dryErrors, HasSubstr("Alpha: Channel 1: 400.000 MHz is outside"));

    // A conflict alone changes no exit code.
    ASSERT_EQ(run(closeToBravo.mid(0, 6)), kExitDone) << err.str();
    EXPECT_THAT(err.str(),
                HasSubstr("Warning: Alpha: Channel 3 conflict: 502.550 MHz, 0.100 MHz from this "
                          "channel (Bravo ch 1)\n"));
    EXPECT_EQ(out.str(), "Alpha: saved and confirmed\n");
}

struct ExitCase {
    QStringList arguments;
    int exitCode;
};

// 2 for whatever the command was given that is not acceptable, wherever it is found; 1 for what
// the units or the files refused.
TEST_F(CliWriteValues, ExitCodesTellAValueGivenFromARefusal)
{
    // An ordinary file used as if it were a folder, so that no path below it can be created. This
    // gives a failure of the file system rather than of the arguments.
    const QString notAFolder = writeFile("plain.txt", "text");
    // Usage errors cover values out of range, unknown keys and options, a setting without an
    // equals sign, one name for all units, a unit that is not there, an option that does not
    // belong to read, and empty or blank paths. Channel 8 is a valid setting in itself, but Bravo
    // has only six channels, so that write ends with 1. The last case shows that an acceptable
    // value for the same unit ends with 0.
    for (const ExitCase &c : {
             ExitCase{{"write", "Bravo", "--set", "delayMs=401"}, kExitUsage},
             ExitCase{{"write", "Bravo", "--set", "delayMs=65536"}, kExitUsage},
             ExitCase{{"write", "Bravo", "--set", "encryption=XYZ"}, kExitUsage},
             ExitCase{{"write", "Bravo", "--set", "delayMS=20"}, kExitUsage},
             ExitCase{{"write", "Bravo", "--set", "led=BLINKING"}, kExitUsage},
             ExitCase{{"write", "Bravo", "--set", "delayMs"}, kExitUsage},
             ExitCase{{"write", "--all", "--set", "name=Drums"}, kExitUsage},
             ExitCase{{"write", "Charlie", "--set", "delayMs=20"}, kExitUsage},
             ExitCase{{"read", "Bravo", "--allow-dropped-channels"}, kExitUsage},
             ExitCase{{"presets", "export", ""}, kExitUsage},
             ExitCase{{"presets", "import", " "}, kExitUsage},
             ExitCase{{"presets", "export", notAFolder + "/presets.json"}, kExitFailed},
             ExitCase{{"rig", "save", notAFolder + "/rig.json"}, kExitFailed},
             ExitCase{{"write", "--all", "--set", "channels.8.channelEnable=on"}, kExitFailed},
             ExitCase{{"write", "Bravo", "--set", "delayMs=20"}, kExitDone},
         }) {
        EXPECT_EQ(run(c.arguments), c.exitCode) << c.arguments.join(' ').toStdString() << "\n"
                                                << err.str();
    }
}

// Unit names come from the units: in the write's text output they stay on their line and send no
// escape sequence to the terminal.
TEST_F(CliWriteValues, ControlCharactersOfUnitNamesAreEscapedInTheWritesOutput)
{
    // The name holds both an escape sequence and a newline, so it could clear the screen or split
    // a line if printed raw. The commands below reach the unit by its uuid and need not spell the
    // name.
    control.connect("KTL-T-3", "Esc\x1b[2J\nName", 8, 470000, 698000);
    ASSERT_EQ(run({"write", "--all", "--set", "delayMs=21", "--dry-run"}), kExitDone) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("Esc\\e[2J\\nName:\n  Delay (ms): "));
    ASSERT_EQ(run({"write", "KTL-T-3", "--set", "delayMs=21"}), kExitDone) << err.str();
    EXPECT_EQ(out.str(), "Esc\\e[2J\\nName: saved and confirmed\n");
    // 1 kHz is printed as 0.001 MHz and is far below the tuning range, which brings the unit's
    // name into an error message on standard error too.
    ASSERT_EQ(run({"write", "KTL-T-3", "--file",
                   writeFile("far.json", R"({"channels": [{"frequency": 1}]})")}),
              kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr("Esc\\e[2J\\nName: Channel 1: 0.001 MHz is outside"));
}

} // namespace

// A new name follows the rename field's rule, and never takes another unit's number or serial
// number, through which a script would then reach the wrong unit.
TEST_F(CliWriteValues, ANameThatWouldNameAnotherUnitIsRefused)
{
    // Alpha's serial number is read from the first listed unit instead of being written into the
    // test.
    ASSERT_EQ(run({"units", "--json"}), kExitDone) << err.str();
    const std::string alphaSerial =
        std::to_string(nlohmann::json::parse(out.str())["units"][0]["serial"].get<std::uint32_t>());
    // The first two names collide with unit 1, by list number and by serial number, and the
    // message says which. The last two collide with nothing and are refused by the rename rule
    // alone.
    for (const auto &[name, reason] : std::vector<std::pair<std::string, std::string>>{
             {"1", "--set name=1 for Bravo: \"1\" is the number of unit 1 (Alpha)."},
             {alphaSerial, "--set name=" + alphaSerial + " for Bravo: \"" + alphaSerial +
                               "\" is the serial number of unit 1 (Alpha)."},
             {"Stage Left", "--set name=Stage Left for Bravo: " + std::string(kUnitNameMessage)},
             {"B\xC3\xBChne", "for Bravo: " + std::string(kUnitNameMessage)},
         }) {
        // The name is decoded from UTF-8, so the two bytes C3 BC reach the command as one
        // character.
        EXPECT_EQ(run({"write", "Bravo", "--set", QString::fromUtf8("name=" + name)}), kExitUsage)
            << name;
        EXPECT_THAT(err.str(), HasSubstr(reason));
    }
    // Has to come before the rename below, which does write.
    EXPECT_EQ(writeCalls(), 0u);
    // Its own number is no other unit's.
    ASSERT_EQ(run({"write", "Bravo", "--set", "name=2"}), kExitDone) << err.str();
    // The name and the list number 2 now both lead to Bravo, so reading by 2 must still succeed.
    ASSERT_EQ(run({"read", "2", "--json"}), kExitDone) << err.str();
}
