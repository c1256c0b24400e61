// frequencies spares over the stand-in device library: where the spares lie (the units' common
// range, or --range), that they keep clear of the units' channels, other systems and excluded
// ranges, the exit codes, and spares of a rig file instead of the connected units.
#include "cli_run_fixture.h"
#include "cli_session.h"
#include "frequency_list.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <vector>

using namespace ktl;
using namespace ktl::test;
using ::testing::HasSubstr;

namespace {

const QStringList kSpares = {"frequencies", "spares"};

class CliSparesTest : public CliRunTest {
protected:
    // Alpha tunes 470–542 MHz and Bravo 518–608 MHz: they share 518–542 MHz.
    void connectUnits()
    {
        control.connect("KTL-T-1", "Alpha", 8, 470'000, 542'000);
        control.connect("KTL-T-2", "Bravo", 6, 518'000, 608'000);
    }

    // The carriers of the connected units' enabled channels, as the check lists them.
    std::vector<std::uint32_t> carriers()
    {
        EXPECT_NE(run(QStringList{"frequencies", "check", "--json"}), kExitUsage);
        const nlohmann::json document = nlohmann::json::parse(out.str());
        std::vector<std::uint32_t> kHz;
        for (const auto &carrier : document["carrierLabels"])
            kHz.push_back(carrier["frequency"].get<std::uint32_t>());
        return kHz;
    }

    std::vector<std::uint32_t> spares(const QStringList &arguments, int code = kExitDone)
    {
        EXPECT_EQ(run(kSpares + arguments + QStringList{"--json"}), code) << err.str();
        return nlohmann::json::parse(out.str())["spares"].get<std::vector<std::uint32_t>>();
    }
};

std::string fileText(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

// Whether kHz keeps the spacing rule's distance from every frequency given.
bool apartFrom(std::uint32_t kHz, const std::vector<std::uint32_t> &others, std::uint32_t spacing)
{
    for (const std::uint32_t other : others)
        if (other != kHz && (kHz > other ? kHz - other : other - kHz) < spacing)
            return false;
    return true;
}

} // namespace

TEST_F(CliSparesTest, SparesLieWhereEveryUnitTunesApartFromTheChannelsOneALine)
{
    connectUnits();
    // Bravo's channel 1 moved into the common range, so the spares have a channel to keep from.
    ASSERT_EQ(run({"write", "Bravo", "--set", "channels.1.frequency=530"}), kExitDone) << err.str();
    const std::vector<std::uint32_t> on = carriers();
    ASSERT_THAT(on, ::testing::Contains(530'000u));

    const std::vector<std::uint32_t> found = spares({"--count", "4"});
    ASSERT_EQ(found.size(), 4u);
    for (const std::uint32_t kHz : found) {
        EXPECT_TRUE(kHz >= 518'000 && kHz <= 542'000) << kHz;
        EXPECT_EQ(kHz % 25, 0u) << kHz;
        EXPECT_TRUE(apartFrom(kHz, on, 350)) << kHz;
        EXPECT_TRUE(apartFrom(kHz, found, 350)) << kHz;
    }
    EXPECT_EQ(nlohmann::json::parse(out.str())["range"],
              nlohmann::json::parse(R"({"frequencyMin": 518000, "frequencyMax": 542000})"));

    // The text: one spare a line in MHz, and the same spares.
    EXPECT_EQ(run(kSpares + QStringList{"--count", "4"}), kExitDone);
    std::string lines;
    for (const std::uint32_t kHz : found)
        lines += mhzText(kHz) + "\n";
    EXPECT_EQ(out.str(), lines);

    // A range given, what is on the air, and the rules are all heeded.
    const QString others = writeFile("others.csv", "Intercom;474.000\n");
    const std::vector<std::uint32_t> low =
        spares({"--count", "3", "--range", "470-480", "--exclude", "476-478", "--fixed", others,
                "--spacing", "500"});
    ASSERT_EQ(low.size(), 3u);
    for (const std::uint32_t kHz : low) {
        EXPECT_TRUE(kHz >= 470'000 && kHz <= 480'000) << kHz;
        EXPECT_FALSE(kHz >= 476'000 && kHz <= 478'000) << kHz;
        EXPECT_TRUE(apartFrom(kHz, {474'000}, 500)) << kHz;
        EXPECT_TRUE(apartFrom(kHz, low, 500)) << kHz;
    }
}

TEST_F(CliSparesTest, FewerThanAskedOrNoCommonRangeEndWithOneAndSaySo)
{
    connectUnits();
    const std::vector<std::uint32_t> some = spares({"--count", "300", "--range", "470-476"}, 1);
    EXPECT_FALSE(some.empty());
    EXPECT_THAT(err.str(), HasSubstr("Found " + std::to_string(some.size()) +
                                     " of 300 spares in 470.000–476.000 MHz.\n"));

    control.connect("KTL-T-3", "Charlie", 4, 560'000, 608'000);
    EXPECT_EQ(run(kSpares + QStringList{"--count", "2"}), kExitFailed);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "The units have no tuning range in common (Alpha 470.000–542.000 MHz, "
                         "Bravo 518.000–608.000 MHz, Charlie 560.000–608.000 MHz). Give --range "
                         "LOW-HIGH for where the spares are to lie.\n");
    EXPECT_EQ(spares({"--count", "2", "--range", "560-608"}).size(), 2u);

    EXPECT_EQ(run(kSpares), kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr("frequencies spares needs --count N."));
}

// With --rig the file's units stand for the connected ones; the spares it keeps that are no
// longer clean are named, and a file that cannot be used is refused before anything is searched.
TEST_F(CliSparesTest, ARigFileStandsForTheConnectedUnitsAndItsStaleSparesAreNamed)
{
    connectUnits();
    ASSERT_EQ(run({"write", "Bravo", "--set", "channels.1.frequency=530"}), kExitDone) << err.str();
    const QString rig = QDir(appData.path()).absoluteFilePath("rig.json");
    ASSERT_EQ(run({"rig", "save", rig}), kExitDone) << err.str();
    const std::vector<std::uint32_t> live = spares({"--count", "3"});

    nlohmann::ordered_json file = nlohmann::ordered_json::parse(fileText(rig));
    // A spare on one of the rig's channels, and one that is clean.
    file["spares"] =
        nlohmann::ordered_json::array({{{"frequency", 530'000}}, {{"frequency", live.front()}}});
    const QString kept = writeFile("kept.json", QByteArray::fromStdString(file.dump(2)));
    EXPECT_EQ(spares({"--count", "3", "--rig", kept}), live);
    EXPECT_EQ(nlohmann::json::parse(out.str())["keptSpares"][1],
              nlohmann::json::parse("{\"frequency\": " + std::to_string(live.front()) +
                                    ", \"clean\": true, \"problem\": null}"));
    EXPECT_THAT(err.str(), HasSubstr("Spare 530.000 MHz is no longer clean: 530.000 MHz, 0.000 "
                                     "MHz from this spare (Bravo ch 1)"));
    EXPECT_THAT(err.str(), HasSubstr("(kept in " + kept.toStdString() + ").\n"));

    file["spares"] = nlohmann::ordered_json::array({{{"frequency", "530"}}});
    const QString unreadable =
        writeFile("unreadable.json", QByteArray::fromStdString(file.dump(2)));
    EXPECT_EQ(run(kSpares + QStringList{"--count", "1", "--rig", unreadable}), kExitFailed);
    EXPECT_THAT(err.str(), HasSubstr("cannot be used: spare 1 needs a whole number of kHz"));

    file.erase("spares");
    file["units"][0].erase("frequencyMin");
    const QString partial = writeFile("partial.json", QByteArray::fromStdString(file.dump(2)));
    EXPECT_EQ(run(kSpares + QStringList{"--count", "1", "--rig", partial}), kExitUsage);
    EXPECT_THAT(err.str(), HasSubstr("does not give the unit's tuning range"));
    EXPECT_EQ(out.str(), "");
}
