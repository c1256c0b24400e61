// What a write would change on a unit, and the checks of typed values made without an editor.
#include "field_checks.h"
#include "sample_settings.h"
#include "write_review.h"

#include <gtest/gtest.h>

using namespace ktl;
using namespace ktl::test;

namespace {

std::vector<std::string> texts(const std::vector<SettingChange> &changes)
{
    std::vector<std::string> lines;
    for (const SettingChange &c : changes)
        lines.push_back(changeText(c));
    return lines;
}

} // namespace

TEST(WriteReview, ListsEachChangedValueInTheWindowsWords)
{
    const UnitSettings unit = sampleSettings("Stage", 6);
    WorkingSettings working = WorkingSettings::fromUnitSettings(unit);
    working.delayMs = 20;
    working.squelch = "MED"; // shown by its label
    working.bootAnnounce = false;
    working.channels[2].frequency = 486000;
    working.channels[4].channelEnable = false;
    working.channels[4].votingEnable = false;
    working.rfMode = "Narrow"; // sent even when the window hides it

    EXPECT_EQ(texts(changesOnUnit(unit, working, "Drums")),
              (std::vector<std::string>{
                  "Name: Stage → Drums",
                  "Boot Announce: on → off",
                  "Delay (ms): 120 → 20",
                  "Squelch: Mid → MEDIUM",
                  "RF Mode: Wide → Narrow",
                  "Channel 3: 606.050 MHz → 486.000 MHz",
                  "Channel 5 voting: on → off",
                  "Channel 5 enabled: on → off",
              }));
}

TEST(WriteReview, LeavesOutWhatTheWriteDoesNotChange)
{
    const UnitSettings unit = sampleSettings("Stage", 4);
    WorkingSettings working = WorkingSettings::fromUnitSettings(sampleSettings("Other", 8));
    // The charge is only sent once chosen; the name only with a rename; channels 5 to 8 do not
    // exist on the unit.
    working.charge = "Slow";
    working.channels[6].frequency = 500000;
    EXPECT_TRUE(changesOnUnit(unit, working, std::nullopt).empty());
    EXPECT_TRUE(changesOnUnit(unit, working, "Stage").empty());

    working.chargeSet = true;
    EXPECT_EQ(texts(changesOnUnit(unit, working, std::nullopt)),
              std::vector<std::string>{"Charge: Fast → Slow"});
}

TEST(FieldChecks, ReportTheFieldsMessagesUnderTheirLabels)
{
    WorkingSettings working = WorkingSettings::fromUnitSettings(sampleSettings());
    EXPECT_TRUE(fieldErrorsOf(working).empty());

    working.delayMs = 401;
    working.encryption = "12345G";
    EXPECT_EQ(fieldErrorsOf(working),
              (SettingsEditor::FieldErrors{{"Delay", "must be 0 to 400"},
                                           {"Encryption", "must be exactly 6 hex digits"}}));
    working.delayMs = 400;
    working.encryption = "abcdef";
    EXPECT_TRUE(fieldErrorsOf(working).empty());
}

TEST(FieldChecks, UnitNames)
{
    for (const char *name : {"A", "Stage-Left_2", "ABCDEFGHIJKLMNO"})
        EXPECT_TRUE(isValidUnitName(name)) << name;
    for (const char *name : {"", "Stage Left", "ABCDEFGHIJKLMNOP", "Bühne"})
        EXPECT_FALSE(isValidUnitName(name)) << name;
}
