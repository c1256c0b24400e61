// The frequencies commands over frequency files: what a list says is read as it was meant, a list
// that says nothing is no pass, and any list is answered in bounded time and memory.
#include "cli_run_fixture.h"
#include "cli_session.h"
#include "frequency_check.h"
#include "frequency_list.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <regex>
#include <sstream>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace ktl;
using namespace ktl::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class CliFrequenciesTest : public CliRunTest {
protected:
    // Checks (or searches around) a list written to a file; its output is in out and err.
    int run(const QByteArray &list, QStringList arguments)
    {
        arguments << "--file" << writeFile("plan.txt", list);
        return CliRunTest::run(arguments);
    }
};

// Carriers spread over the UHF band from a fixed seed, one a line.
QByteArray randomList(std::size_t count)
{
    QByteArray list;
    std::uint64_t state = 17;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const std::uint32_t kHz = 470'000 + static_cast<std::uint32_t>((state >> 33) % 138'001);
        list += QByteArray::number(kHz / 1000) + "." +
                QByteArray::number(kHz % 1000).rightJustified(3, '0') + "\n";
    }
    return list;
}

const QStringList kCheck = {"frequencies", "check"};

} // namespace

// A TV channel excluded by number is kept out of with both its ends, as an excluded range is,
// and named where the check names excluded ranges.
TEST_F(CliFrequenciesTest, ExcludedTvChannelsAreAvoidedAndNamed)
{
    const QStringList tv = {"--tv-region", "eu", "--exclude-tv", "22", "--exclude-tv", "24-25"};
    // eu 22 is 478-486 MHz, 24 and 25 are 494-510 MHz.
    ASSERT_EQ(CliRunTest::run(QStringList{"frequencies", "find", "--count", "12", "--range",
                                          "476-512", "--json"} +
                              tv),
              kExitDone)
        << err.str();
    const auto found = nlohmann::json::parse(out.str())["found"].get<std::vector<std::uint32_t>>();
    ASSERT_EQ(found.size(), 12u);
    for (const std::uint32_t f : found) {
        EXPECT_FALSE(f >= 478'000 && f <= 486'000) << f;
        EXPECT_FALSE(f >= 494'000 && f <= 510'000) << f;
    }

    EXPECT_EQ(run("Vox;486\nBand;490\nKeys;510\n", kCheck + tv), kExitFailed);
    EXPECT_EQ(out.str(), "Vox (486.000 MHz): inside TV channel 22 (478.000–486.000 MHz)\n"
                         "Keys (510.000 MHz): inside TV channel 25 (502.000–510.000 MHz)\n"
                         "Frequency check: no conflicts among 3 channels\n");
    // An excluded range that holds the channel too is named instead.
    EXPECT_EQ(
        run("Vox;486\nBand;490\n", kCheck + tv + QStringList{"--exclude", "485-487", "--json"}),
        kExitFailed);
    EXPECT_EQ(nlohmann::json::parse(out.str())["excludedChannels"],
              nlohmann::json::parse(R"([{"label": "Vox", "frequency": 486000, "low": 485000,
                                         "high": 487000, "scan": false}])"));
    EXPECT_EQ(run("Keys;510\n", kCheck + tv + QStringList{"--json"}), kExitFailed);
    EXPECT_EQ(nlohmann::json::parse(out.str())["excludedChannels"],
              nlohmann::json::parse(R"([{"label": "Keys", "frequency": 510000, "low": 502000,
                                         "high": 510000, "scan": false, "tvChannel": 25}])"));
    EXPECT_EQ(run("Band;490\n", kCheck + tv), kExitDone) << out.str();

    // A number outside the table is refused before anything is checked.
    EXPECT_EQ(run("Band;490\n", kCheck + QStringList{"--tv-region", "us", "--exclude-tv", "37"}),
              kExitUsage);
    EXPECT_EQ(err.str(), "--exclude-tv \"37\": Channel 37 is not in the us table, which has "
                         "channels 14–36.\n");
    EXPECT_TRUE(out.str().empty());
}

TEST_F(CliFrequenciesTest, ListsThatSayNothingOrSayItWronglyAreRefusedNamingTheFileOrLine)
{
    struct Case {
        const char *name;
        QByteArray list;
        const char *message;
    };
    const Case cases[] = {
        {"kHz for MHz", "IEM 1;470125\nIEM 2;486,000\n",
         "line 1: 470125 looks like kHz: write 470.125"},
        {"empty", "", "plan.txt holds no frequency."},
        {"header only", "Label;MHz\n", "plan.txt holds no frequency."},
        {"comments only", "# nothing yet\n\n", "plan.txt holds no frequency."},
        {"too many carriers", randomList(kMaxCheckedCarriers + 1),
         "holds 2001 frequencies; at most 2000 are checked."},
        {"too large", QByteArray(qsizetype(kMaxFrequencyListBytes) + 1, '#'),
         "plan.txt: it is larger than 1 MB, far more than a frequency list."},
        {"many bad lines", "Header\n" + QByteArray("x\n").repeated(1000),
         "line 21: no frequency in \"x\"\nand 980 more lines"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.list, kCheck), kExitUsage);
        EXPECT_THAT(err.str(), HasSubstr(c.message));
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(run(c.list, {"frequencies", "find", "--count", "2", "--range", "490-500"}),
                  kExitUsage);
        EXPECT_THAT(err.str(), HasSubstr(c.message));
    }
}

#ifndef Q_OS_WIN
// A FIFO nobody writes to, a device or a folder would make the read wait for ever or never end:
// each is refused at once, wherever a file is given.
TEST_F(CliFrequenciesTest, FilesThatAreNoRegularFilesAreRefusedWithoutReading)
{
    const QString fifo = writeFile("fifo.csv", {});
    QFile::remove(fifo);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString list = writeFile("list.csv", "Vox;470.125\n");
    const QStringList find = {"frequencies", "find", "--count", "2", "--range", "470-480"};
    std::vector<QStringList> runs;
    for (const QString &path : {fifo, QStringLiteral("/dev/zero"), QFileInfo(list).path()})
        for (const QStringList &given : {QStringList{"--file", path}, QStringList{"--fixed", path},
                                         QStringList{"--file", list, "--scan", path}})
            runs.push_back(kCheck + given);
    runs.push_back(find + QStringList{"--file", fifo});
    runs.push_back(find + QStringList{"--scan", fifo});
    runs.push_back({"rig", "coordinate", "--simulate", "--out", "plan.json", "--fixed", fifo});
    runs.push_back({"write", "1", "--simulate", "--dry-run", "--file", fifo});
    for (const QStringList &arguments : runs) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(CliRunTest::run(arguments), kExitUsage);
        EXPECT_THAT(err.str(), ::testing::EndsWith(": it is not a regular file.\n"));
        EXPECT_EQ(err.str().rfind("Cannot read ", 0), 0u) << err.str();
    }
}
#endif

TEST_F(CliFrequenciesTest, EveryKindOfLineEndAndAnExplicitKhzAreRead)
{
    // 478 and 486 make 2 × 478 − 486 = 470, 0.125 MHz from the third.
    const QByteArray lists[] = {
        "Label;MHz\rIEM 1;478,000\rIEM 2;486.000 MHz\rVox;470125 kHz\r",
        "Label;MHz\r\nIEM 1;478,000\r\nIEM 2;486.000 MHz\r\nVox;470125 kHz",
        "Label;MHz\nIEM 1;478,000\r\nIEM 2;486.000 MHz\rVox;470125 kHz\n",
    };
    for (const QByteArray &list : lists) {
        EXPECT_EQ(run(list, kCheck + QStringList{"--im3", "150"}), kExitFailed) << list.data();
        EXPECT_THAT(out.str(), HasSubstr("Vox (470.125 MHz):\n  2 × 478.000 − 486.000 = 470.000 "
                                         "MHz, 0.125 MHz from this channel (IEM 1, IEM 2)\n"));
        EXPECT_THAT(out.str(), HasSubstr("2 channels in conflict\n"));
    }
}

TEST_F(CliFrequenciesTest, LabelsAreShownWithTheirControlCharactersEscaped)
{
    EXPECT_EQ(run("IEM\x1b[2J 1;470\nVox;470.1\n", kCheck), kExitFailed);
    EXPECT_THAT(out.str(), HasSubstr("IEM\\e[2J 1 (470.000 MHz):\n"));
    EXPECT_THAT(out.str(), HasSubstr("from this channel (IEM\\e[2J 1)\n"));
    EXPECT_THAT(out.str(), Not(HasSubstr("\x1b")));
}

TEST_F(CliFrequenciesTest, AHugeNumberOfConflictsIsCountedAndShownShort)
{
    const QByteArray list = randomList(300);
    EXPECT_EQ(run(list, kCheck), kExitFailed);
    // Each carrier: its twelve nearest conflicts, then how many more it has.
    const std::string text = out.str();
    EXPECT_THAT(text, HasSubstr("line 1 ("));
    // std::regex: GoogleTest's own regular expressions on Windows know no character classes.
    EXPECT_TRUE(std::regex_search(text, std::regex("\n  and [0-9]+ more\nline 2 \\(")));
    EXPECT_LT(text.size(), 300u * 14u * 200u);

    EXPECT_EQ(run(list, kCheck + QStringList{"--json"}), kExitFailed);
    const auto document = nlohmann::json::parse(out.str());
    EXPECT_EQ(document["carriers"], 300);
    EXPECT_EQ(document["truncated"], true);
    EXPECT_GT(document["conflictCount"].get<std::uint64_t>(), kMaxListedConflicts);
    EXPECT_TRUE(document["conflicts"].empty());
    std::uint64_t counted = 0;
    for (const auto &hit : document["hits"])
        counted += hit["conflicts"].get<std::uint64_t>();
    EXPECT_EQ(counted, document["conflictCount"].get<std::uint64_t>());

    // A few conflicts are all listed.
    EXPECT_EQ(run("478\n486\n470\n", kCheck + QStringList{"--json"}), kExitFailed);
    const auto few = nlohmann::json::parse(out.str());
    EXPECT_EQ(few["truncated"], false);
    EXPECT_EQ(few["conflicts"].size(), few["conflictCount"].get<std::size_t>());
}

TEST_F(CliFrequenciesTest, AFrequencyListedTwiceIsOneCarrierNamedByBothLabels)
{
    // 2 × 478 − 486 = 470, 0.040 MHz from Vox; "Spare" is on IEM 1's transmitter.
    const QByteArray list = "IEM 1;478\nSpare;478\nIEM 2;486\nVox;470.040\n";
    const QStringList im3Only = kCheck + QStringList{"--im5", "0", "--im3x3", "0"};
    EXPECT_EQ(run(list, im3Only), kExitFailed);
    EXPECT_EQ(out.str(), "IEM 2 (486.000 MHz):\n"
                         "  2 × 478.000 − 470.040 = 485.960 MHz, 0.040 MHz from this channel "
                         "(IEM 1, Spare, Vox)\n"
                         "Vox (470.040 MHz):\n"
                         "  2 × 478.000 − 486.000 = 470.000 MHz, 0.040 MHz from this channel "
                         "(IEM 1, Spare, IEM 2)\n"
                         "Frequency check: 2 channels in conflict\n");

    EXPECT_EQ(run(list, im3Only + QStringList{"--json"}), kExitFailed);
    const auto document = nlohmann::json::parse(out.str());
    EXPECT_EQ(document["carriers"], 3);
    EXPECT_EQ(document["channels"], 4);
    EXPECT_EQ(document["carriersInConflict"], 2);
    EXPECT_EQ(document["channelsInConflict"], 2);
    EXPECT_EQ(document["carrierLabels"][0],
              nlohmann::json::parse(R"({"frequency": 478000, "labels": ["IEM 1", "Spare"]})"));
    const auto &vox = document["conflicts"][1];
    EXPECT_EQ(vox["hit"], 470040);
    EXPECT_EQ(vox["hitLabels"], nlohmann::json::parse(R"(["Vox"])"));
    EXPECT_EQ(vox["sourceLabels"], nlohmann::json::parse(R"([["IEM 1", "Spare"], ["IEM 2"]])"));
    EXPECT_TRUE(document["repeats"].empty());

    // Each line its own transmitter: the twins conflict, as they did before lines were joined.
    EXPECT_EQ(run(list, im3Only + QStringList{"--separate-units"}), kExitFailed);
    EXPECT_THAT(out.str(), HasSubstr("IEM 1 (478.000 MHz):\n  478.000 MHz, 0.000 MHz from this "
                                     "channel (Spare)\n"));
    EXPECT_THAT(out.str(), HasSubstr("Frequency check: 4 channels in conflict\n"));

    // The option belongs to the frequencies commands.
    EXPECT_EQ(CliRunTest::run({"units", "--separate-units"}), kExitUsage);
    EXPECT_THAT(err.str(),
                HasSubstr("--separate-units only goes with frequencies and rig coordinate."));
}

TEST_F(CliFrequenciesTest, UnitsOnOneFrequencyShareACarrierAndAUnitsRepeatIsNamed)
{
    connectTwoUnits();
    // Alpha's channels 1 and 3 and Bravo's channel 1 on 500 MHz; both units' channel 2 as made.
    ASSERT_EQ(CliRunTest::run({"write", "Alpha", "--set", "channels.1.frequency=500", "--set",
                               "channels.3.frequency=500", "--set", "channels.3.channelEnable=on"}),
              kExitDone)
        << err.str();
    ASSERT_EQ(CliRunTest::run({"write", "Bravo", "--set", "channels.1.frequency=500"}), kExitDone)
        << err.str();

    EXPECT_EQ(CliRunTest::run(kCheck), kExitFailed) << err.str();
    EXPECT_EQ(out.str(), "Alpha ch 3 (500.000 MHz):\n"
                         "  Channel 3 repeats channel 1's frequency\n"
                         "Frequency check: 1 channel in conflict\n");
    EXPECT_EQ(CliRunTest::run(kCheck + QStringList{"--json"}), kExitFailed);
    const auto document = nlohmann::json::parse(out.str());
    EXPECT_EQ(document["conflictCount"], 0);
    EXPECT_EQ(document["channels"], 5);
    EXPECT_EQ(document["carrierLabels"][0]["labels"],
              nlohmann::json::parse(R"(["Alpha ch 1", "Alpha ch 3", "Bravo ch 1"])"));
    EXPECT_EQ(document["repeats"],
              nlohmann::json::parse(R"([{"label": "Alpha ch 3", "frequency": 500000,
                  "unit": "KTL-T-1", "channel": 3, "repeatsChannel": 1}])"));

    // Each unit with its own transmitters: Alpha's carrier and Bravo's are twins.
    EXPECT_EQ(CliRunTest::run(kCheck + QStringList{"--separate-units"}), kExitFailed);
    EXPECT_EQ(out.str(), "Alpha ch 1, Alpha ch 3 (500.000 MHz):\n"
                         "  500.000 MHz, 0.000 MHz from this channel (Bravo ch 1)\n"
                         "Alpha ch 3 (500.000 MHz):\n"
                         "  Channel 3 repeats channel 1's frequency\n"
                         "Bravo ch 1 (500.000 MHz):\n"
                         "  500.000 MHz, 0.000 MHz from this channel (Alpha ch 1, Alpha ch 3)\n"
                         "Frequency check: 3 channels in conflict\n");

    // Without the repeat, the shared frequency is no conflict.
    ASSERT_EQ(CliRunTest::run({"write", "Alpha", "--set", "channels.3.channelEnable=off"}),
              kExitDone);
    EXPECT_EQ(CliRunTest::run(kCheck), kExitDone);
    EXPECT_EQ(out.str(), "Frequency check: no conflicts among 4 channels\n");
}

// What is on the air: the search never uses an excluded range or the room a strong scanned signal
// needs, and keeps clear of the other systems' frequencies; the check fails for a channel inside
// an excluded range or in conflict with another system, but not for the other systems' own
// conflicts; a scan that cannot be read is refused.
TEST_F(CliFrequenciesTest, ExcludedRangesScansAndOtherSystemsAreAvoidedAndCounted)
{
    const QString scan = writeFile("scan.csv", "Frequency [MHz];Level [dBm]\n"
                                               "476,000;-55,5\n"
                                               "478,000;-92\n");
    const QString others = writeFile("others.csv", "TV;472.000\nIntercom;472.100\n");
    ASSERT_EQ(
        CliRunTest::run({"frequencies", "find", "--count", "30", "--range", "470-480", "--exclude",
                         "473-474.5", "--scan", scan, "--fixed", others, "--json"}),
        kExitFailed)
        << err.str();
    EXPECT_THAT(err.str(), HasSubstr("Scan " + scan.toStdString() +
                                     ": 2 readings, 1 above −80.0 dBm; they keep 0.699 MHz of "
                                     "470.000–480.000 MHz clear."));
    const auto found = nlohmann::json::parse(out.str())["found"].get<std::vector<std::uint32_t>>();
    ASSERT_GT(found.size(), 3u);
    std::vector<std::uint32_t> all = {472'000, 472'100};
    for (const std::uint32_t f : found) {
        EXPECT_FALSE(f >= 473'000 && f <= 474'500) << f;
        EXPECT_FALSE(f > 475'650 && f < 476'350) << f;
        all.push_back(f);
    }
    // Clean with the other systems, whose own conflict (100 kHz apart) is no concern of the search.
    const std::vector<std::uint32_t> othersKhz = {472'000, 472'100};
    EXPECT_EQ(checkFrequencies(all, FrequencyRules{}).size(),
              checkFrequencies(othersKhz, FrequencyRules{}).size());

    // A lower threshold keeps the weaker reading clear too.
    ASSERT_EQ(CliRunTest::run({"frequencies", "find", "--count", "1", "--range", "470-480",
                               "--scan", scan, "--scan-threshold", "-95"}),
              kExitDone);
    EXPECT_THAT(err.str(), HasSubstr("2 above −95.0 dBm; they keep 1.398 MHz"));

    // The check: 478.000 lies in an excluded range, 490.000 is 100 kHz from another system.
    const QString distant = writeFile("far.csv", "TV;490.100\nIntercom;490.150\n");
    EXPECT_EQ(run("Vox;478\nBand;490\n",
                  kCheck + QStringList{"--exclude", "477-479", "--fixed", distant}),
              kExitFailed);
    EXPECT_THAT(out.str(), HasSubstr("Vox (478.000 MHz): inside the excluded range "
                                     "477.000–479.000 MHz\n"));
    EXPECT_THAT(out.str(), HasSubstr("Band (490.000 MHz):\n"));
    // The other systems 50 kHz apart conflict only among themselves: the channels are clean.
    EXPECT_EQ(run("Vox;478\nBand;486\n", kCheck + QStringList{"--fixed", distant}), kExitDone)
        << out.str();
    EXPECT_THAT(out.str(), Not(HasSubstr("other system")));
    // 476.100 MHz is within the spacing of the strong reading at 476.000 MHz.
    EXPECT_EQ(run("Vox;476.1\nBand;486\n", kCheck + QStringList{"--scan", scan, "--json"}),
              kExitFailed);
    EXPECT_EQ(nlohmann::json::parse(out.str())["excludedChannels"],
              nlohmann::json::parse(R"([{"label": "Vox", "frequency": 476100, "low": 475651,
                                         "high": 476349, "scan": true}])"));

    struct Refused {
        QStringList arguments;
        const char *message;
    };
    const QString bad = writeFile("bad.csv", "MHz;dBm\n470;-60\nEND\n");
    for (const Refused &r : std::vector<Refused>{
             {{"--scan", bad}, "has lines without a reading:\nline 3: no frequency in \"END\""},
             {{"--scan", writeFile("empty.csv", "MHz;dBm\n")}, "holds no reading"},
             {{"--scan-threshold", "-70"}, "--scan-threshold goes with --scan FILE."},
             {{"--scan", scan, "--scan-threshold", "loud"}, "--scan-threshold takes a level"},
             {{"--exclude", "488-482"}, "--exclude \"488-482\": Not a range"},
             {{"--fixed", others, "--file", others}, "--fixed or --file, not both"}}) {
        EXPECT_EQ(CliRunTest::run(
                      QStringList{"frequencies", "find", "--count", "2", "--range", "470-480"} +
                      r.arguments),
                  kExitUsage)
            << r.message;
        EXPECT_THAT(err.str(), HasSubstr(r.message));
    }
    EXPECT_EQ(CliRunTest::run({"units", "--exclude", "470-480"}), kExitUsage);
}
