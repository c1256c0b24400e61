// The rig commands as scripts run them: a rig saved from the simulated units verifies against
// them, a changed file names its differences, and a file that is no rig file is named.
#include "cli_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace ktl::test {
namespace {

// Fixture for the rig tests, which share one pattern: save a rig from the simulated units, edit
// its JSON, write it back and run a command on it. The helpers all work on the one file at
// rigPath().
class CliRig : public CliProcessTest {
protected:
    QString rigPath() const { return home.filePath("rigs/show.json"); }

    // Ordered JSON keeps the members in the file's order, so an edited rig goes back with just the
    // edit changed. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value; if the file cannot be opened, parsing the empty text throws and ends the
    // test.
    nlohmann::ordered_json readRig() const
    {
        QFile file(rigPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return nlohmann::ordered_json::parse(file.readAll().toStdString());
    }
    // Makes the folder first, since tests that never save a rig start without it; mkpath also
    // succeeds when it is there already. Truncating matters when a short text replaces a long rig,
    // as leftover bytes would spoil the JSON.
    void writeRig(const std::string &text) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(rigPath()).absolutePath()));
        QFile file(rigPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text.data(), qint64(text.size())), qint64(text.size()));
    }
    // Most tests begin here. The message is checked as well, so the later tests can rely on two
    // units in this order: index 0 is Stage Left and index 1 is Stage Right.
    void saveRig()
    {
        const CliFinished saved = run({"rig", "save", rigPath(), "--simulate"});
        ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
        EXPECT_THAT(saved.out.toStdString(),
                    HasSubstr("Saved 2 units to " + rigPath().toStdString() +
                              ": Stage Left, Stage Right."));
    }
};

TEST_F(CliRig, ASavedRigVerifiesAgainstTheSameUnits)
{
    saveRig();
    const nlohmann::ordered_json rig = readRig();
    EXPECT_EQ(rig["format"], "morvel-ktl-rig");
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(rig["units"].size(), 2u);
    EXPECT_EQ(rig["units"][0]["name"], "Stage Left");
    EXPECT_TRUE(rig["units"][0]["ktl"].contains("channels"));

    const CliFinished verified = run({"rig", "verify", rigPath(), "--simulate"});
    EXPECT_EQ(verified.code, 0) << verified.err.toStdString();
    // Compares the whole output and not a part, so an extra warning or difference line would fail
    // the test.
    EXPECT_EQ(verified.out.toStdString(), "Stage Left: matches\nStage Right: matches\n"
                                          "The rig matches (2 matches).\n");

    const CliFinished json = run({"rig", "verify", rigPath(), "--simulate", "--json"});
    EXPECT_EQ(json.code, 0) << json.err.toStdString();
    const auto document = nlohmann::ordered_json::parse(json.out.toStdString());
    EXPECT_EQ(document["matches"], true);
    EXPECT_EQ(document["units"][1]["state"], "matches");
}

TEST_F(CliRig, AChangedFileNamesEachDifference)
{
    saveRig();
    nlohmann::ordered_json rig = readRig();
    const int delay = rig["units"][1]["ktl"]["delayMs"].get<int>();
    // Gives a value that differs from the old one and stays below 400 by wrapping round: 100
    // becomes 120, and 390 becomes 410 % 400 = 10.
    const int changed = (delay + 20) % 400;
    rig["units"][1]["ktl"]["delayMs"] = changed;
    // Paired by its uuid, with another serial number: perhaps another unit, never a match.
    const auto serial = rig["units"][1]["serial"].get<std::uint32_t>();
    rig["units"][1]["serial"] = 2;
    // The first entry names a unit that is not connected, so the first unit is not in the rig.
    rig["units"][0]["serial"] = 1;
    // The uuid has to go as well, since an entry with another serial number is still paired by its
    // uuid. The name stays Stage Left, which shows that a name alone pairs nothing.
    rig["units"][0]["uuid"] = "gone";
    writeRig(rig.dump(2));

    const CliFinished verified = run({"rig", "verify", rigPath(), "--simulate"});
    EXPECT_EQ(verified.code, 1);
    const std::string out = verified.out.toStdString();
    EXPECT_THAT(out, HasSubstr("Stage Left: not connected (serial 1)\n"));
    // The unit's value stands left of the arrow and the file's value right of it, so a delay of
    // 100 reads "100 → 120". The serial number appears as a warning below the differences.
    EXPECT_THAT(out, HasSubstr("Stage Right: differs\n  Delay (ms): " + std::to_string(delay) +
                               " → " + std::to_string(changed) +
                               "\n  Warning: Serial number: 2 in the rig, the unit has " +
                               std::to_string(serial) + "\n"));
    // Stage Left is reported twice: once as the file's entry that found no unit, and here as the
    // connected unit that found no entry.
    EXPECT_THAT(out, HasSubstr("Stage Left: not in the rig (serial "));
    EXPECT_THAT(out, HasSubstr("The rig does not match"));

    const auto document = nlohmann::ordered_json::parse(
        run({"rig", "verify", rigPath(), "--simulate", "--json"}).out.toStdString());
    EXPECT_EQ(document["matches"], false);
    EXPECT_EQ(document["units"][1]["changes"][0]["setting"], "Delay (ms)");
}

TEST_F(CliRig, AnUnusableEntryIsNamedAndFailsTheVerification)
{
    saveRig();
    nlohmann::ordered_json rig = readRig();
    // A text in MHz where a whole number of kHz belongs. The message counts from 1, so units[1] is
    // Unit 2 and channels[1] is channels.2.
    rig["units"][1]["ktl"]["channels"][1]["frequency"] = "486.000";
    writeRig(rig.dump(2));
    const CliFinished verified = run({"rig", "verify", rigPath(), "--simulate"});
    EXPECT_EQ(verified.code, 1);
    EXPECT_THAT(verified.err.toStdString(),
                HasSubstr("Left out: Unit 2 (Stage Right): channels.2.frequency: not a whole "
                          "number of kHz\n"));
    // One bad entry does not stop the rest from being verified: Stage Left still matches, and the
    // exit code alone carries the failure to a script.
    EXPECT_THAT(verified.out.toStdString(), HasSubstr("Stage Left: matches\n"));
    // The bad entry was left out before pairing, so its connected unit counts as one the rig does
    // not list.
    EXPECT_THAT(verified.out.toStdString(), HasSubstr("Stage Right: not in the rig (serial "));
}

TEST_F(CliRig, FilesThatAreNoRigFilesEndWithOne)
{
    // Each text fails at a different step: valid JSON without the format member, no JSON at all,
    // and a known format in a version the tool cannot read. For "not json" the error is at column
    // 2, since n could begin null but o cannot follow it.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {R"({"presets": []})", " is not a rig file: it has no \"format\" member"},
        {"not json", ": it is not valid JSON (parse error at line 1, column 2"},
        {R"({"format": "morvel-ktl-rig", "version": 9, "units": []})",
         " is a rig file of version 9, which this version of the tool cannot read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        writeRig(c.text);
        const CliFinished verified = run({"rig", "verify", rigPath(), "--simulate"});
        EXPECT_EQ(verified.code, 1);
        EXPECT_THAT(verified.err.toStdString(), HasSubstr(rigPath().toStdString() + c.message));
        // Nothing goes to standard output, so a script reading it never takes a refusal for a
        // result.
        EXPECT_EQ(verified.out, "");
    }
    const CliFinished missing = run({"rig", "verify", home.filePath("missing.json"), "--simulate"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_THAT(missing.err.toStdString(), HasSubstr("missing.json: No such file or directory"));
}

// The ranges a rig keeps out of stay with it when it is saved again, unless --exclude gives
// others; a file whose ranges cannot be read is not saved over.
TEST_F(CliRig, SavingARigAgainKeepsItsExcludedRanges)
{
    // The save without exclusions. Adding a list to it makes a new one and leaves this one
    // unchanged, so each run below starts from the same arguments.
    const QStringList save{"rig", "save", rigPath(), "--simulate"};
    ASSERT_EQ(run(save + QStringList{"--exclude", "482-488"}).code, 0);
    const nlohmann::ordered_json range =
        nlohmann::ordered_json::parse(R"([{"frequencyMin": 482000, "frequencyMax": 488000}])");
    // Without --exclude the ranges have to come from the file about to be overwritten, so the
    // command must read it before writing.
    const CliFinished again = run(save);
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_THAT(again.out.toStdString(),
                HasSubstr("\nKept the excluded ranges it had: 482.000–488.000 MHz.\n"));
    EXPECT_EQ(readRig()["excluded"], range);
    // A third save shows that the second one really wrote the ranges back, and that JSON output
    // tells kept ranges from given ones.
    const auto json =
        nlohmann::ordered_json::parse(run(save + QStringList{"--json"}).out.toStdString());
    EXPECT_EQ(json["excluded"], range);
    EXPECT_EQ(json["excludedKept"], true);

    // Given ranges replace the old ones and are not added to them: 482-488 is gone.
    ASSERT_EQ(run(save + QStringList{"--exclude", "600-610"}).code, 0);
    EXPECT_EQ(readRig()["excluded"], nlohmann::ordered_json::parse(
                                         R"([{"frequencyMin": 600000, "frequencyMax": 610000}])"));

    nlohmann::ordered_json broken = readRig();
    // Leaves half a range. Saving over it would lose the range without a word, so the command must
    // refuse.
    broken["excluded"][0].erase("frequencyMax");
    writeRig(broken.dump(2));
    const CliFinished refused = run(save);
    EXPECT_EQ(refused.code, 1);
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("excluded range 1 needs whole kHz"));
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("The rig was not saved"));
    // The refusal has to leave the file's content as it was, broken range included.
    EXPECT_EQ(readRig(), broken);
}

// So do its TV channels, unless --exclude-tv gives others.
TEST_F(CliRig, SavingARigAgainKeepsItsTvChannels)
{
    const QStringList save{"rig", "save", rigPath(), "--simulate"};
    // A blank after the comma is accepted, and 30-32, 14 is stored as single channels in ascending
    // order: 14, 30, 31, 32.
    ASSERT_EQ(run(save + QStringList{"--tv-region", "us", "--exclude-tv", "30-32, 14"}).code, 0);
    const auto tv =
        nlohmann::ordered_json::parse(R"({"region": "us", "channels": [14, 30, 31, 32]})");
    EXPECT_EQ(readRig()["tv"], tv);
    // Ranges and TV channels are kept separately: giving new ranges must not drop the channels.
    const CliFinished again = run(save + QStringList{"--exclude", "600-610"});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    // The message folds neighbouring channels into a run, 30-32, while the file lists each one.
    EXPECT_THAT(again.out.toStdString(),
                HasSubstr("\nKept the TV channels it had: 14, 30-32 (us).\n"));
    EXPECT_EQ(readRig()["tv"], tv);
    const auto json =
        nlohmann::ordered_json::parse(run(save + QStringList{"--json"}).out.toStdString());
    EXPECT_EQ(json["tv"], tv);
    EXPECT_EQ(json["tvKept"], true);

    // Region and channels are replaced together, because a channel number means something only in
    // its region's table.
    ASSERT_EQ(run(save + QStringList{"--tv-region", "jp", "--exclude-tv", "13"}).code, 0);
    EXPECT_EQ(readRig()["tv"],
              nlohmann::ordered_json::parse(R"({"region": "jp", "channels": [13]})"));
    // Refused: a number outside the table, and a file whose TV channels cannot be read.
    const CliFinished outside = run(save + QStringList{"--tv-region", "jp", "--exclude-tv", "53"});
    EXPECT_EQ(outside.code, 2);
    EXPECT_THAT(outside.err.toStdString(),
                HasSubstr("Channel 53 is not in the jp table, which has channels 13–52."));
    nlohmann::ordered_json broken = readRig();
    broken["tv"]["region"] = "mars";
    writeRig(broken.dump(2));
    const CliFinished refused = run(save);
    EXPECT_EQ(refused.code, 1);
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("its \"tv\" member needs a \"region\""));
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("The rig was not saved"));
    EXPECT_EQ(readRig(), broken);
}

// As rig save saves no rig of no unit, no command takes one as done.
TEST_F(CliRig, ARigOfNoUnitIsRefused)
{
    writeRig(R"({"format": "morvel-ktl-rig", "version": 1, "units": []})");
    for (const QStringList &arguments :
         {QStringList{"rig", "verify", rigPath(), "--simulate"},
          {"rig", "verify", rigPath(), "--simulate", "--json"},
          {"rig", "write", rigPath(), "--simulate"},
          {"rig", "write", rigPath(), "--simulate", "--dry-run"},
          {"rig", "coordinate", "--rig", rigPath(), "--out", home.filePath("plan.json")}}) {
        // The last command needs --rig to read the file, while the others take it as an argument;
        // all must give the same single line and print nothing else.
        const CliFinished finished = run(arguments);
        EXPECT_EQ(finished.code, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(finished.err.toStdString(),
                  "The rig file " + rigPath().toStdString() + " lists no unit.\n");
        EXPECT_EQ(finished.out, "");
    }
    // The refusal comes before any plan is written.
    EXPECT_FALSE(QFile::exists(home.filePath("plan.json")));
}

TEST_F(CliRig, UsageErrorsEndWithTwo)
{
    // A file that cannot be read ends with 1, as missing.json does above. Ending with 2 here
    // therefore shows that the arguments were refused for themselves, whether or not the named
    // files exist.
    for (const QStringList &arguments : {QStringList{"rig"},
                                         {"rig", "load", "x.json"},
                                         {"rig", "save"},
                                         {"rig", "verify", "a.json", "b.json"},
                                         {"rig", "save", "x.json", "--all"},
                                         {"rig", "verify", "x.json", "--exclude", "482-488"},
                                         {"rig", "save", "x.json", "--exclude", "488-482"}}) {
        const CliFinished finished = run(arguments);
        EXPECT_EQ(finished.code, 2) << arguments.join(' ').toStdString();
    }
}

} // namespace
} // namespace ktl::test
