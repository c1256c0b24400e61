// Reading the command line: what each command takes, and every mistake refused with its reason.
#include "cli_request.h"

#include <gtest/gtest.h>

using namespace ktl;

namespace {

// Falls back to a default request when there is none, so that a parse without a request fails the
// expectation and the caller's comparisons instead of reading an empty optional. Arguments the
// parser refuses throw UsageError, which is not caught here and ends the test.
CliRequest parsed(const QStringList &arguments)
{
    const CommandLine line = parseCommandLine(arguments);
    EXPECT_TRUE(line.request.has_value());
    return line.request.value_or(CliRequest{});
}

// One refused command line. The arguments leave out the program's name: an empty list already
// means that no command was given.
struct Mistake {
    QStringList arguments;
    std::string reason; // a part of the message
};

// Needs no state of its own. It ties the single TEST_P body to the table at the end of the file,
// where each entry runs as a test of its own.
class CommandLineMistake : public ::testing::TestWithParam<Mistake> {};

} // namespace

TEST(CommandLine, ReadsEachCommand)
{
    // Options may follow the command in a row, and a flag such as --json takes no value, so the
    // word after it is read as the next option.
    CliRequest units = parsed({"units", "--simulate", "--json", "--timeout", "2.5"});
    EXPECT_EQ(units.command, CliCommand::Units);
    EXPECT_TRUE(units.simulate);
    EXPECT_TRUE(units.json);
    // Seconds become milliseconds with the fraction kept: 2.5 * 1000 = 2500. Rounding to whole
    // seconds first would lose the half.
    EXPECT_EQ(units.timeoutMs, 2500);

    CliRequest read = parsed({"read", "Stage Left"});
    EXPECT_EQ(read.command, CliCommand::Read);
    EXPECT_EQ(read.unit, "Stage Left");
    // No --timeout was given, so this is the default of 30 seconds.
    EXPECT_EQ(read.timeoutMs, 30'000);

    // --set may be repeated, unlike --preset, which is refused the second time. The assignments
    // keep the order in which they were given, and each stays one unsplit KEY=VALUE text at this
    // stage.
    CliRequest write = parsed({"write", "--all", "--preset", "Show", "--set", "delayMs=20", "--set",
                               "channels.3.frequency=486000", "--dry-run"});
    EXPECT_EQ(write.command, CliCommand::Write);
    EXPECT_TRUE(write.allUnits);
    EXPECT_EQ(write.preset, "Show");
    EXPECT_EQ(write.assignments,
              (std::vector<std::string>{"delayMs=20", "channels.3.frequency=486000"}));
    EXPECT_TRUE(write.dryRun);

    // The first word after export is the file and the words after it are preset names, so swapping
    // the two would export to a file called A.
    CliRequest exported = parsed({"presets", "export", "out.json", "A", "B"});
    EXPECT_EQ(exported.command, CliCommand::PresetsExport);
    EXPECT_EQ(exported.presetsFile, "out.json");
    EXPECT_EQ(exported.presetNames, (std::vector<std::string>{"A", "B"}));

    CliRequest imported = parsed({"presets", "import", "in.json", "--replace"});
    EXPECT_EQ(imported.command, CliCommand::PresetsImport);
    EXPECT_TRUE(imported.replace);

    // An explicit 0 must survive as a value and not be taken for an option left out. Only --im5 is
    // given, so the other three numbers are the defaults, and changing a default breaks this
    // comparison.
    CliRequest check = parsed({"frequencies", "check", "--file", "plan.csv", "--im5", "0"});
    EXPECT_EQ(check.command, CliCommand::FrequenciesCheck);
    EXPECT_EQ(check.file, "plan.csv");
    EXPECT_EQ(check.rules, (FrequencyRules{350, 100, 0, 50}));

    // The units differ by option: --range is in MHz and may have a fraction, while --step and
    // --spacing are in kHz already. So 470.5-476 becomes 470500 to 476000, but 5 and 400 stay as
    // they are.
    CliRequest find = parsed({"frequencies", "find", "--count", "12", "--range", "470.5-476",
                              "--step", "5", "--spacing", "400"});
    EXPECT_EQ(find.command, CliCommand::FrequenciesFind);
    EXPECT_EQ(find.count, 12u);
    EXPECT_EQ(find.lowKhz, 470500u);
    EXPECT_EQ(find.highKhz, 476000u);
    EXPECT_EQ(find.stepKhz, 5u);
    EXPECT_EQ(find.rules.spacingKhz, 400u);

    CliRequest spares = parsed({"frequencies", "spares", "--count", "4", "--rig", "rig.json",
                                "--exclude", "482-488", "--separate-units"});
    EXPECT_EQ(spares.command, CliCommand::FrequenciesSpares);
    EXPECT_EQ(spares.count, 4u);
    EXPECT_EQ(spares.rigFile, "rig.json");
    // The range is optional for spares, while find insists on it. This flag tells a range that was
    // left out from one that was given, so the low and high values mean something to a caller only
    // after looking at it.
    EXPECT_FALSE(spares.rangeGiven);
    EXPECT_TRUE(spares.rules.separateUnits);
    // Excluded ranges are written in MHz too and kept in kHz: 482-488 becomes 482000 to 488000.
    EXPECT_EQ(spares.excluded, (std::vector<FrequencyRange>{{482'000, 488'000}}));
    const CliRequest ranged =
        parsed({"frequencies", "spares", "--count", "2", "--range", "518-542"});
    EXPECT_TRUE(ranged.rangeGiven);
    EXPECT_EQ(ranged.lowKhz, 518'000u);
    EXPECT_EQ(ranged.highKhz, 542'000u);

    // The number of spares that rig coordinate takes has a field of its own, apart from the count
    // that find and spares use. Left out it is 0, which stands for none without ambiguity, because
    // a typed --spares 0 is refused.
    CliRequest coordinate = parsed({"rig", "coordinate", "--out", "plan.json", "--spares", "3"});
    EXPECT_EQ(coordinate.spareCount, 3u);
    EXPECT_EQ(parsed({"rig", "coordinate", "--out", "plan.json"}).spareCount, 0u);
}

TEST(CommandLine, TvChannelsAreNumbersOfTheTableOfTheirRegion)
{
    // Repeated lists join, in order and each once; every command that weighs the air takes them.
    for (const QStringList &command :
         {QStringList{"frequencies", "check"},
          QStringList{"frequencies", "find", "--count", "2", "--range", "470-480"},
          QStringList{"rig", "coordinate", "--out", "plan.json"},
          QStringList{"rig", "save", "r.json"}}) {
        // The first list gives 30, 21, 22 and 23, and the second gives 22 again. The result is 21,
        // 22, 23, 30: sorted, with the repeated 22 dropped. The expected value has to be written
        // in that order, since the lists are compared element by element.
        const CliRequest request = parsed(command + QStringList{"--tv-region", "eu", "--exclude-tv",
                                                                "30,21-23", "--exclude-tv", "22"});
        EXPECT_EQ(request.tv, (TvExclusion{TvRegion::Eu, {21, 22, 23, 30}}))
            << command.join(' ').toStdString();
    }
    // The region is read without regard to case: JP means the same as jp.
    EXPECT_EQ(parsed({"frequencies", "check", "--tv-region", "JP", "--exclude-tv", "13"}).tv,
              (TvExclusion{TvRegion::Jp, {13}}));
    // With neither option the exclusion is empty, so nothing is kept out unasked.
    EXPECT_TRUE(parsed({"frequencies", "check"}).tv.empty());
}

TEST(CommandLine, HelpListsEveryCommandAndVersionNamesTheProgram)
{
    // Help is a result and not an error: nothing is thrown, the text is filled in and the request
    // stays empty. That empty request is how a caller knows there is no command to run.
    const CommandLine help = parseCommandLine({"--help"});
    ASSERT_FALSE(help.request);
    for (const char *command :
         {"units", "read UNIT", "write UNIT | --all", "--preset NAME", "--file FILE",
          "--set KEY=VALUE", "--dry-run", "presets list", "presets show NAME",
          "presets export FILE", "presets import FILE", "--replace", "--simulate",
          "--timeout SECONDS", "--json", "--version", "Exit codes"})
        EXPECT_NE(help.text.find(command), std::string::npos) << command;
    // Finding the name at position 0 makes this a test of the prefix. The version after it is left
    // open, so a new release does not break the test.
    EXPECT_EQ(parseCommandLine({"--version"}).text.rfind("morvel-ktl-cli ", 0), 0u);
}

// Passes only if the parser throws UsageError with the expected words in its message. Another type
// of exception is not caught here, and GoogleTest reports it as a failure.
TEST_P(CommandLineMistake, IsAUsageErrorSayingWhy)
{
    try {
        parseCommandLine(GetParam().arguments);
        // Reached only when the parser returned normally. Without this line an accepted mistake
        // would pass silently, because the check of the reason runs only in the catch block.
        ADD_FAILURE() << "accepted";
    } catch (const UsageError &e) {
        // Looks for a part of the message, so entries may quote just the telling words. The whole
        // message is printed when they are not found.
        EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
    }
}

// A new refusal needs just one more entry here. Bounds are tested just outside: counts run from 1
// to 1000, so 0 and 1001 are refused. The size of a search is counted with both ends: 470 to 10000
// MHz is 9,530,000 kHz, which at 5 kHz makes 1,906,000 steps and so 1,906,001 frequencies, above
// the limit of 1,000,000. The level 1e400 is too large for a double. An entry should hold one
// mistake, because the first one found decides the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineMistake,
    ::testing::Values(
        Mistake{{}, "No command given"}, Mistake{{"frobnicate"}, "Unknown command \"frobnicate\""},
        Mistake{{"units", "--colour"}, "Unknown option 'colour'"},
        Mistake{{"units", "extra"}, "Usage: morvel-ktl-cli units"}, Mistake{{"read"}, "read UNIT"},
        Mistake{{"write"}, "write UNIT | --all"},
        Mistake{{"write", "1", "--all"}, "write UNIT | --all"},
        Mistake{{"read", "1", "--preset", "A"}, "--preset only goes with write"},
        Mistake{{"units", "--dry-run"}, "--dry-run only goes with write"},
        Mistake{{"write", "1", "--replace"}, "--replace only goes with presets import"},
        Mistake{{"write", "1", "--preset", "A", "--preset", "B"}, "once"},
        Mistake{{"units", "--timeout", "0"}, "--timeout takes a number of seconds"},
        Mistake{{"units", "--timeout", "soon"}, "not \"soon\""},
        Mistake{{"units", "--timeout"}, "Missing value after '--timeout'"},
        Mistake{{"presets"}, "presets needs list, show, export or import"},
        Mistake{{"presets", "delete", "A"}, "Unknown presets command \"delete\""},
        Mistake{{"presets", "show"}, "presets show NAME"},
        Mistake{{"presets", "export"}, "presets export FILE"},
        Mistake{{"units", "--file", "x"}, "--file only goes with write and frequencies"},
        Mistake{{"units", "--im3", "5"}, "--im3 only goes with frequencies"},
        Mistake{{"frequencies", "check", "--count", "3"},
                "--count only goes with frequencies find and spares"},
        Mistake{{"frequencies", "spares"}, "frequencies spares needs --count N."},
        Mistake{{"frequencies", "spares", "--count", "1001"}, "--count takes a number from 1"},
        Mistake{{"frequencies", "spares", "--count", "2", "--file", "x"}, "takes no --file"},
        Mistake{{"frequencies", "spares", "--count", "2", "--step", "5"},
                "--step only goes with frequencies find"},
        Mistake{{"frequencies", "spares", "--count", "2", "--range", "542-518"}, "LOW below HIGH"},
        Mistake{{"frequencies", "check", "--rig", "r.json"},
                "--rig only goes with rig coordinate, frequencies spares and frequencies plot"},
        Mistake{{"frequencies", "spares", "--count", "2", "--spares", "2"},
                "--spares only goes with rig coordinate"},
        Mistake{{"rig", "coordinate", "--out", "p.json", "--spares", "0"},
                "--spares takes a number from 1 to 1000"},
        Mistake{{"frequencies"}, "frequencies check"},
        Mistake{{"frequencies", "plan"}, "Unknown frequencies command \"plan\""},
        Mistake{{"frequencies", "find", "--count", "3"}, "needs --count N and --range"},
        Mistake{{"frequencies", "find", "--count", "0", "--range", "470-476"},
                "--count takes a number from 1 to 1000"},
        Mistake{{"frequencies", "find", "--count", "3", "--range", "476-470"}, "LOW below HIGH"},
        Mistake{{"frequencies", "find", "--count", "3", "--range", "470"},
                "--range takes LOW-HIGH"},
        Mistake{{"frequencies", "find", "--count", "3", "--range", "470-476", "--step", "7"},
                "multiple of 5 kHz"},
        Mistake{{"frequencies", "check", "--spacing", "-1"},
                "--spacing takes a whole number of kHz"},
        Mistake{{"frequencies", "find", "--count", "3", "--range", "470-10000", "--step", "5"},
                "frequencies find searches at most 1000000 frequencies of the --step grid; "
                "470.000–10000.000 MHz at 5 kHz holds 1906001: narrow the --range or take a "
                "larger --step."},
        // Levels that are no numbers, or no level a scanner reads.
        Mistake{{"frequencies", "check", "--scan", "s.csv", "--scan-threshold", "nan"},
                "--scan-threshold takes a level in dBm from -200 to 100, e.g. -80, not \"nan\"."},
        Mistake{{"frequencies", "check", "--scan", "s.csv", "--scan-threshold", "-inf"},
                "not \"-inf\""},
        Mistake{{"frequencies", "check", "--scan", "s.csv", "--scan-threshold", "1e400"},
                "not \"1e400\""},
        // A range refused says why.
        Mistake{{"frequencies", "check", "--exclude", "488-482"},
                "--exclude \"488-482\": Not a range: the low end comes first (488 is above 482)."},
        Mistake{{"frequencies", "check", "--exclude", "482-20000.5"},
                "--exclude \"482-20000.5\": Not a range: 20000.5 is outside 1\u201310,000 MHz."},
        // TV channels: numbers of the region's table only, and never without it.
        Mistake{{"frequencies", "check", "--exclude-tv", "21"},
                "--exclude-tv goes with --tv-region us, eu or jp"},
        Mistake{{"frequencies", "check", "--tv-region", "eu"},
                "--tv-region goes with --exclude-tv LIST"},
        Mistake{{"frequencies", "check", "--tv-region", "uk", "--exclude-tv", "21"},
                "--tv-region takes us, eu or jp, not \"uk\"."},
        Mistake{{"frequencies", "check", "--tv-region", "eu", "--tv-region", "us", "--exclude-tv",
                 "21"},
                "--tv-region can be given once."},
        Mistake{{"frequencies", "check", "--tv-region", "us", "--exclude-tv", "21-40"},
                "--exclude-tv \"21-40\": Channel 40 is not in the us table, which has channels "
                "14\u201336."},
        Mistake{{"frequencies", "check", "--tv-region", "eu", "--exclude-tv", "24-21"},
                "--exclude-tv \"24-21\": 24-21 is not a range"},
        Mistake{{"frequencies", "check", "--tv-region", "eu", "--exclude-tv", "21", "--exclude-tv",
                 "x"},
                "--exclude-tv \"x\": \"x\" is not a TV channel number"},
        Mistake{{"units", "--tv-region", "eu", "--exclude-tv", "21"},
                "--tv-region only goes with frequencies, rig coordinate and rig save"},
        Mistake{{"rig", "verify", "r.json", "--exclude-tv", "21"},
                "--exclude-tv only goes with frequencies, rig coordinate and rig save"}));
