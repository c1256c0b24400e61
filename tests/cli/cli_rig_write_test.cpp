// A rig written and coordinated as scripts do it, one command after the other against simulated
// units that keep what was written (KTL_SIMULATION_STATE): save, change a unit, verify names the
// difference, write the rig back, verify passes; coordinate, write the plan, the check is clean.
#include "cli_process.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace ktl::test {
namespace {

class CliRigWrite : public CliProcessTest {
protected:
    // Four simulated units that remember between commands.
    CliFinished runKept(const QStringList &arguments)
    {
        return run(arguments, "0", [this](QProcess &p) {
            QProcessEnvironment env = p.processEnvironment();
            env.insert("KTL_SIMULATION_STATE", home.filePath("state.txt"));
            env.insert("KTL_SIMULATE_UNITS", "4");
            p.setProcessEnvironment(env);
        });
    }
    CliFinished expectCode(const QStringList &arguments, int code)
    {
        const CliFinished done = runKept(arguments);
        EXPECT_EQ(done.code, code) << arguments.join(' ').toStdString() << "\n"
                                   << done.out.toStdString() << done.err.toStdString();
        return done;
    }
    QString path(const char *name) const { return home.filePath(name); }

    nlohmann::ordered_json readJson(const char *name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return nlohmann::ordered_json::parse(file.readAll().toStdString());
    }
    void writeJson(const char *name, const nlohmann::ordered_json &json) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(json.dump(2)));
    }
};

TEST_F(CliRigWrite, ARigWrittenBackMatchesAgainAndEachUnitIsNamed)
{
    expectCode({"rig", "save", path("rig.json"), "--simulate"}, 0);
    expectCode({"write", "2", "--simulate", "--set", "delayMs=120"}, 0);
    expectCode({"write", "4", "--simulate", "--set", "led=OFF"}, 0);

    const CliFinished verify = expectCode({"rig", "verify", path("rig.json"), "--simulate"}, 1);
    EXPECT_THAT(verify.out.toStdString(), HasSubstr("Delay (ms): 120 → 0"));

    const CliFinished dry =
        expectCode({"rig", "write", path("rig.json"), "--simulate", "--dry-run"}, 0);
    EXPECT_THAT(dry.out.toStdString(), HasSubstr("2 units match the rig already."));
    EXPECT_THAT(dry.out.toStdString(), HasSubstr("Nothing was written (dry run)."));
    expectCode({"rig", "verify", path("rig.json"), "--simulate"}, 1);

    const CliFinished write = expectCode({"rig", "write", path("rig.json"), "--simulate"}, 0);
    const std::string lines = write.out.toStdString();
    EXPECT_THAT(lines, HasSubstr("Stage Right: saved and confirmed"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    expectCode({"rig", "verify", path("rig.json"), "--simulate"}, 0);
}

TEST_F(CliRigWrite, WhatCannotBeWrittenIsNamedAndTheRestIsWritten)
{
    expectCode({"rig", "save", path("rig.json"), "--simulate"}, 0);
    nlohmann::ordered_json rig = readJson("rig.json");
    // A unit that is not connected, and a unit asked to tune where it cannot.
    nlohmann::ordered_json absent = rig["units"][0];
    absent["serial"] = 99999;
    absent["uuid"] = "absent-unit";
    absent["name"] = "Absent";
    rig["units"].push_back(absent);
    rig["units"][1]["ktl"]["channels"][0]["frequency"] = 1'200'000;
    rig["units"][2]["ktl"]["delayMs"] = 200;
    writeJson("changed.json", rig);

    const CliFinished write = expectCode({"rig", "write", path("changed.json"), "--simulate"}, 1);
    const std::string text = write.out.toStdString() + write.err.toStdString();
    EXPECT_THAT(text, HasSubstr("Absent: not connected"));
    EXPECT_THAT(text, HasSubstr("not written: Channel 1: 1200.000 MHz is outside"));
    EXPECT_THAT(text, HasSubstr(": saved and confirmed"));
    const CliFinished read = expectCode({"read", "3", "--simulate", "--json"}, 0);
    EXPECT_EQ(nlohmann::json::parse(read.out.toStdString())["delayMs"], 200);

    // An entry that cannot be used stops the whole write.
    rig["units"][2]["ktl"]["delayMs"] = "soon";
    writeJson("unusable.json", rig);
    const CliFinished refused =
        expectCode({"rig", "write", path("unusable.json"), "--simulate"}, 2);
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("Nothing was written"));
}

// A value that the checks refuse for one unit (here a name outside the rename rule, or another
// unit's number) stops the write of every unit, in the dry run as in the write.
TEST_F(CliRigWrite, ARefusedValueOfOneUnitStopsTheWholeWrite)
{
    expectCode({"rig", "save", path("rig.json"), "--simulate"}, 0);
    nlohmann::ordered_json rig = readJson("rig.json");
    rig["units"][1]["ktl"]["delayMs"] = 30;
    for (const auto &[name, refusal] : std::vector<std::pair<std::string, std::string>>{
             {"B\xC3\xBChne links vorn", "Name \"B\xC3\xBChne links vorn\": Enter 1 to 15"},
             {"3", "Name: \"3\" is the number of unit 3 ("},
         }) {
        rig["units"][0]["name"] = name;
        writeJson("refused.json", rig);
        for (const QStringList &extra : {QStringList{"--dry-run"}, QStringList{}}) {
            const CliFinished write = expectCode(
                QStringList{"rig", "write", path("refused.json"), "--simulate"} + extra, 2);
            EXPECT_THAT(write.err.toStdString(),
                        HasSubstr("Nothing was written. These units cannot take the settings:\n"
                                  "Stage Left: refused: " +
                                  refusal));
            EXPECT_THAT(write.out.toStdString(), Not(HasSubstr("saved and confirmed")));
        }
    }
    expectCode({"rig", "verify", path("rig.json"), "--simulate"}, 0);
}

// TV channels excluded by number hold for a coordination as excluded ranges do: the channels
// inside them move out, the plan keeps them, and a later coordination of the plan keeps out of
// them without being told, but refuses numbers of another table beside them.
TEST_F(CliRigWrite, ACoordinationKeepsOutOfExcludedTvChannels)
{
    expectCode({"rig", "save", path("rig.json"), "--simulate"}, 0);
    const QStringList tv = {"--tv-region", "eu", "--exclude-tv", "21-23"}; // 470-494 MHz
    const auto outsideTv = [](const nlohmann::ordered_json &plan) {
        for (const auto &unit : plan["units"])
            for (const auto &channel : unit["ktl"]["channels"])
                if (channel["channelEnable"] == true) {
                    EXPECT_GT(channel["frequency"].get<std::uint32_t>(), 494'000u) << unit["name"];
                }
    };
    const CliFinished moved = expectCode(
        QStringList{"rig", "coordinate", "--rig", path("rig.json"), "--out", path("tv.json")} + tv,
        0);
    EXPECT_THAT(moved.out.toStdString(), Not(HasSubstr("Moved 0 of ")));
    const nlohmann::ordered_json plan = readJson("tv.json");
    outsideTv(plan);
    EXPECT_EQ(plan["tv"],
              nlohmann::ordered_json::parse(R"({"region": "eu", "channels": [21, 22, 23]})"));

    expectCode({"rig", "coordinate", "--rig", path("tv.json"), "--all", "--out", path("all.json")},
               0);
    outsideTv(readJson("all.json"));
    EXPECT_EQ(readJson("all.json")["tv"], plan["tv"]);
    // More channels of the same table join the file's.
    expectCode({"rig", "coordinate", "--rig", path("tv.json"), "--tv-region", "eu", "--exclude-tv",
                "30", "--out", path("more.json")},
               0);
    EXPECT_EQ(readJson("more.json")["tv"]["channels"],
              nlohmann::ordered_json::parse("[21, 22, 23, 30]"));

    const CliFinished otherTable =
        expectCode({"rig", "coordinate", "--rig", path("tv.json"), "--tv-region", "us",
                    "--exclude-tv", "30", "--out", path("never.json")},
                   2);
    EXPECT_THAT(otherTable.err.toStdString(),
                HasSubstr("--tv-region us does not go with " + path("tv.json").toStdString() +
                          ", which keeps out of TV channels 21-23 (eu)"));
    EXPECT_FALSE(QFile::exists(path("never.json")));

    // A write that would put a channel inside one is warned of before it is made.
    nlohmann::ordered_json inside = plan;
    inside["units"][0]["ktl"]["channels"][0]["channelEnable"] = true;
    inside["units"][0]["ktl"]["channels"][0]["frequency"] = 480'000;
    writeJson("inside.json", inside);
    const CliFinished warned =
        expectCode({"rig", "write", path("inside.json"), "--simulate", "--dry-run"}, 0);
    EXPECT_THAT(warned.out.toStdString(), HasSubstr("inside TV channel 22 (478.000–486.000 MHz)"));
}

TEST_F(CliRigWrite, ACoordinatedPlanWrittenToTheRigChecksClean)
{
    // The simulated rig starts with channels in conflict.
    expectCode({"frequencies", "check", "--simulate"}, 1);
    const CliFinished plan =
        expectCode({"rig", "coordinate", "--simulate", "--out", path("plan.json")}, 0);
    EXPECT_THAT(plan.out.toStdString(), HasSubstr(" MHz → "));
    const nlohmann::ordered_json saved = readJson("plan.json");
    EXPECT_EQ(saved["format"], "morvel-ktl-rig");

    expectCode({"rig", "write", path("plan.json"), "--simulate"}, 0);
    const CliFinished check = expectCode({"frequencies", "check", "--simulate"}, 0);
    EXPECT_THAT(check.out.toStdString(), Not(HasSubstr("conflict:")));
    expectCode({"rig", "verify", path("plan.json"), "--simulate"}, 0);

    // Coordinating a clean rig moves nothing.
    const CliFinished again = expectCode(
        {"rig", "coordinate", "--rig", path("plan.json"), "--out", path("again.json")}, 0);
    EXPECT_THAT(again.out.toStdString(), HasSubstr("Moved 0 of "));

    // A range excluded later moves the clean channels inside it out, and no other into it; the
    // check then fails for none of them.
    const CliFinished excluded =
        expectCode({"rig", "coordinate", "--rig", path("plan.json"), "--exclude", "470-490",
                    "--out", path("excluded.json")},
                   0);
    EXPECT_THAT(excluded.out.toStdString(), Not(HasSubstr("Moved 0 of ")));
    const nlohmann::ordered_json excludedPlan = readJson("excluded.json");
    for (const auto &unit : excludedPlan["units"])
        for (const auto &channel : unit["ktl"]["channels"])
            if (channel["channelEnable"] == true) {
                EXPECT_GT(channel["frequency"].get<std::uint32_t>(), 490'000u) << unit["name"];
            }
    expectCode({"rig", "write", path("excluded.json"), "--simulate"}, 0);
    expectCode({"frequencies", "check", "--simulate", "--exclude", "470-490"}, 0);
    // The plan keeps the range, and a coordination of it keeps out of it without being told.
    EXPECT_EQ(
        excludedPlan["excluded"],
        nlohmann::ordered_json::parse(R"([{"frequencyMin": 470000, "frequencyMax": 490000}])"));
    runKept(
        {"rig", "coordinate", "--rig", path("excluded.json"), "--all", "--out", path("all.json")});
    const nlohmann::ordered_json allPlan = readJson("all.json");
    for (const auto &unit : allPlan["units"])
        for (const auto &channel : unit["ktl"]["channels"])
            if (channel["channelEnable"] == true) {
                EXPECT_GT(channel["frequency"].get<std::uint32_t>(), 490'000u) << unit["name"];
            }
    // A saved rig keeps the ranges it is given.
    expectCode({"rig", "save", path("saved.json"), "--simulate", "--exclude", "482-488",
                "--exclude", "486-490"},
               0);
    EXPECT_EQ(
        readJson("saved.json")["excluded"],
        nlohmann::ordered_json::parse(R"([{"frequencyMin": 482000, "frequencyMax": 490000}])"));
    // A write that would put a channel inside one is warned of before it is made.
    nlohmann::ordered_json inside = readJson("saved.json");
    inside["units"][0]["ktl"]["channels"][0]["channelEnable"] = true;
    inside["units"][0]["ktl"]["channels"][0]["frequency"] = 485'000;
    writeJson("inside.json", inside);
    const CliFinished warned =
        expectCode({"rig", "write", path("inside.json"), "--simulate", "--dry-run"}, 0);
    EXPECT_THAT(warned.out.toStdString(),
                HasSubstr("inside the excluded range 482.000–490.000 MHz"));

    // A channel whose frequency the file leaves out is named, never given one.
    nlohmann::ordered_json partial = saved;
    partial["units"][0]["ktl"]["channels"][1].erase("frequency");
    writeJson("partial.json", partial);
    const CliFinished refused = expectCode(
        {"rig", "coordinate", "--rig", path("partial.json"), "--out", path("never.json")}, 2);
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("channels.2 needs its frequency"));
    EXPECT_FALSE(QFile::exists(path("never.json")));
}

// Spares planned with the rig lie where every unit tunes, keep clear of the plan's channels,
// travel with the plan through a coordination and a save, and are named once a channel is moved
// onto one.
TEST_F(CliRigWrite, SparesPlannedWithTheRigStayWithItAndAreNamedOnceNoLongerClean)
{
    const CliFinished planned = expectCode(
        {"rig", "coordinate", "--simulate", "--out", path("plan.json"), "--spares", "3"}, 0);
    EXPECT_THAT(planned.out.toStdString(), HasSubstr("\nSpares: "));
    const nlohmann::ordered_json plan = readJson("plan.json");
    ASSERT_EQ(plan["spares"].size(), 3u);
    std::uint32_t low = 0;
    std::uint32_t high = UINT32_MAX;
    std::vector<std::uint32_t> channels;
    for (const auto &unit : plan["units"]) {
        low = std::max(low, unit["frequencyMin"].get<std::uint32_t>());
        high = std::min(high, unit["frequencyMax"].get<std::uint32_t>());
        for (const auto &channel : unit["ktl"]["channels"])
            if (channel["channelEnable"] == true)
                channels.push_back(channel["frequency"].get<std::uint32_t>());
    }
    std::vector<std::uint32_t> spares;
    for (const auto &spare : plan["spares"]) {
        const auto kHz = spare["frequency"].get<std::uint32_t>();
        EXPECT_TRUE(kHz >= low && kHz <= high) << kHz;
        for (const std::uint32_t channel : channels)
            EXPECT_GE(kHz > channel ? kHz - channel : channel - kHz, 350u) << kHz;
        spares.push_back(kHz);
    }

    // Coordinated again without --spares, the plan keeps them; none is stale.
    const CliFinished again = expectCode(
        {"rig", "coordinate", "--rig", path("plan.json"), "--out", path("again.json")}, 0);
    EXPECT_EQ(readJson("again.json")["spares"], plan["spares"]);
    EXPECT_THAT(again.err.toStdString(), Not(HasSubstr("no longer clean")));

    // Written to the units and saved over, the rig keeps its spares.
    expectCode({"rig", "write", path("plan.json"), "--simulate"}, 0);
    const CliFinished saved = expectCode({"rig", "save", path("plan.json"), "--simulate"}, 0);
    EXPECT_THAT(saved.out.toStdString(), HasSubstr("Kept the spares it had: "));
    EXPECT_EQ(readJson("plan.json")["spares"], plan["spares"]);
    EXPECT_THAT(saved.err.toStdString(), Not(HasSubstr("no longer clean")));

    // A channel moved onto the first spare: the save names it and still keeps it.
    const std::string first = std::to_string(spares.front());
    expectCode({"write", "1", "--simulate", "--set",
                QString::fromStdString("channels.1.frequency=" + first + "kHz"), "--set",
                "channels.1.channelEnable=on"},
               0);
    const CliFinished stale = expectCode({"rig", "save", path("plan.json"), "--simulate"}, 0);
    EXPECT_THAT(stale.err.toStdString(), HasSubstr("Spare " + first.substr(0, 3) + "." +
                                                   first.substr(3) + " MHz is no longer clean: "));
    EXPECT_EQ(readJson("plan.json")["spares"], plan["spares"]);

    // More than fit: the plan holds those found, and the command ends with 1 saying how many.
    const CliFinished many = expectCode(
        {"rig", "coordinate", "--simulate", "--out", path("many.json"), "--spares", "1000"}, 1);
    const std::size_t found = readJson("many.json")["spares"].size();
    EXPECT_GT(found, 3u);
    EXPECT_THAT(many.err.toStdString(),
                HasSubstr("Found " + std::to_string(found) + " of 1000 spares in "));
}

} // namespace
} // namespace ktl::test
