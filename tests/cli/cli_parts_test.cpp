// The pieces of the command line that need no device library: naming a unit, and reading
// --set assignments into the working settings.
#include "cli_request.h"
#include "sample_settings.h"
#include "setting_assignment.h"
#include "settings_table.h"
#include "unit_choice.h"

#include <gtest/gtest.h>

using namespace ktl;
using namespace ktl::test;

namespace {

// Takes the sample settings under the given name and overwrites only the serial, so that a test
// controls all three texts a unit can be looked up by.
UnitInfo unitNamed(const std::string &uuid, const std::string &name, std::uint32_t serial)
{
    UnitSettings settings = sampleSettings(name);
    settings.serial = serial;
    return unitInfo(uuid, settings);
}

// The choices offered to the assignments. The refusal of `led=PURPLE` quotes the LED list word for
// word, so a change to it here changes the expected message too.
SettingOptions options()
{
    SettingOptions o;
    o.ledOptions = {"ON", "OFF"};
    o.squelchOptions = {"LOW", "MED", "HIGH"};
    // The cases reach these by gain as well as by name: `+6` has to end up as BOOST_HIGH, and the
    // refusal of `loud` shows BOOST_LOW as +3.
    o.audioEqOptions = {"NORMAL", "BOOST_LOW", "BOOST_HIGH"};
    o.chargeOptions = {"SLOW", "FAST"};
    return o;
}

// A text to apply, and a check on the settings that result from it.
struct Assignment {
    const char *text;
    std::function<bool(const WorkingSettings &)> holds;
};

// `reason` is only a fragment of the message, so the wording around it can change without breaking
// a case.
struct RefusedAssignment {
    const char *text;
    const char *reason;
};

} // namespace

TEST(UnitChoice, ByUuidNameSerialOrNumberInThatOrder)
{
    const UnitInfo a = unitNamed("KTL-A", "Stage", 1001);
    // This unit is also second in the list, so "2" leads to it by name and by number alike and
    // there is no clash to refuse.
    const UnitInfo b = unitNamed("KTL-B", "2", 1002); // a name that looks like a number
    // Without settings there is no name or serial number to match, which leaves the uuid and the
    // place in the list.
    const UnitInfo c = unitInfo("KTL-C", std::nullopt);
    const std::vector<const UnitInfo *> units{&a, &b, &c};

    EXPECT_EQ(chooseUnit(units, "KTL-C"), &c);
    EXPECT_EQ(chooseUnit(units, "Stage"), &a);
    EXPECT_EQ(chooseUnit(units, "1002"), &b);
    EXPECT_EQ(chooseUnit(units, "2"), &b); // the name wins over the number
    EXPECT_EQ(chooseUnit(units, "3"), &c);
    EXPECT_EQ(chooseUnit(units, "1"), &a);
    // Numbers count from 1, so with three units both 0 and 4 miss. Names match by exact case, and
    // the beginning of a uuid is not enough.
    for (const char *missing : {"4", "0", "-1", "", "stage", "KTL"})
        EXPECT_EQ(chooseUnit(units, missing), nullptr) << missing;
}

TEST(UnitChoice, TwoUnitsOfOneNameAreAUsageError)
{
    const UnitInfo a = unitNamed("KTL-A", "Stage", 1);
    const UnitInfo b = unitNamed("KTL-B", "Stage", 2);
    // List order does not settle a shared name; the uuid still tells the two apart.
    EXPECT_THROW(chooseUnit({&a, &b}, "Stage"), UsageError);
    EXPECT_EQ(chooseUnit({&a, &b}, "KTL-B"), &b);
}

// A name that is another unit's number or serial number names neither: a script that means one
// must not write the other.
TEST(UnitChoice, ATextNamingOneUnitOneWayAndAnotherAnotherWayIsAUsageError)
{
    const UnitInfo a = unitNamed("KTL-A", "Stage", 1001);
    const UnitInfo b = unitNamed("KTL-B", "1", 1002);
    const UnitInfo c = unitNamed("KTL-C", "1002", 1003);
    // Caught by hand instead of with EXPECT_THROW because the whole message is compared, including
    // both units and the way each was matched.
    try {
        chooseUnit({&a, &b, &c}, "1");
        ADD_FAILURE() << "\"1\" was taken";
    } catch (const UsageError &e) {
        EXPECT_STREQ(e.what(), "\"1\" names two units: unit 2 (KTL-B) by its name and unit 1 "
                               "(KTL-A) by its number in the units list; name the unit by its "
                               "uuid.");
    }
    // Unit 3's name is unit 2's serial number.
    EXPECT_THROW(chooseUnit({&a, &b, &c}, "1002"), UsageError);
    EXPECT_EQ(chooseUnit({&a, &b, &c}, "KTL-B"), &b);
    EXPECT_EQ(chooseUnit({&a, &b, &c}, "1003"), &c);
    EXPECT_EQ(chooseUnit({&a, &b}, "2"), &b); // by its number only
}

TEST(SettingAssignment, EachKindOfValue)
{
    // Channel numbers count from 1, so `channels.3` is checked at index 2. 401 is stored as given,
    // although the refusal of an unreadable delay speaks of 0 to 400.
    const std::vector<Assignment> cases = {
        {"delayMs=20", [](const WorkingSettings &w) { return w.delayMs == 20; }},
        {"delayMs=401", [](const WorkingSettings &w) { return w.delayMs == 401; }},
        {"bootAnnounce=off", [](const WorkingSettings &w) { return !w.bootAnnounce; }},
        {"gainBoost=ON", [](const WorkingSettings &w) { return w.gainBoost; }},
        {"led=OFF", [](const WorkingSettings &w) { return w.led == "OFF"; }},
        {"squelch=medium", [](const WorkingSettings &w) { return w.squelch == "MED"; }},
        {"audioEq=+6", [](const WorkingSettings &w) { return w.audioEq == "BOOST_HIGH"; }},
        {"encryption=a1b2c3", [](const WorkingSettings &w) { return w.encryption == "A1B2C3"; }},
        {"charge=FAST", [](const WorkingSettings &w) { return w.charge == "FAST" && w.chargeSet; }},
        // A frequency is typed in MHz as everywhere else, or in kHz when it says so.
        {"channels.3.frequency=486",
         [](const WorkingSettings &w) { return w.channels[2].frequency == 486000; }},
        {"channels.3.frequency=486.125",
         [](const WorkingSettings &w) { return w.channels[2].frequency == 486125; }},
        {"channels.3.frequency=486,125",
         [](const WorkingSettings &w) { return w.channels[2].frequency == 486125; }},
        {"channels.3.frequency=486.125MHz",
         [](const WorkingSettings &w) { return w.channels[2].frequency == 486125; }},
        {"channels.3.frequency=486125 kHz",
         [](const WorkingSettings &w) { return w.channels[2].frequency == 486125; }},
        {"channels.6.channelEnable=off",
         [](const WorkingSettings &w) { return !w.channels[5].channelEnable; }},
    };
    for (const Assignment &c : cases) {
        // Fresh settings for each case, so no case can pass on what an earlier one changed. Six
        // channels are needed because one case writes to channel 6.
        WorkingSettings working = WorkingSettings::fromUnitSettings(sampleSettings("Stage", 6));
        // Cleared first so that the charge case proves the assignment itself sets the flag.
        working.chargeSet = false;
        applyAssignment(working, options(), parseAssignment(c.text));
        EXPECT_TRUE(c.holds(working)) << c.text;
    }
}

TEST(SettingAssignment, RefusesWhatCannotBeRead)
{
    // With six channels, 0 and 7 are the nearest numbers outside the range. A bare 486000 is
    // refused as probable kHz, whereas the accepted cases show that 486125 passes once kHz is
    // written after it.
    const std::vector<RefusedAssignment> cases = {
        {"volume=3", "unknown setting"},
        {"delayMs=abc", "use a whole number from 0 to 400"},
        {"delayMs=70000", "use a whole number"},
        {"delayMs=-1", "use a whole number"},
        {"bootAnnounce=maybe", "use on or off"},
        {"led=PURPLE", "use one of ON, OFF"},
        {"audioEq=loud", "BOOST_LOW (+3)"},
        {"channels.7.frequency=486000", "the unit has channels 1 to 6"},
        {"channels.0.frequency=486000", "the unit has channels 1 to 6"},
        {"channels.3.volume=1", "a channel has frequency, delayEnable"},
        {"channels.3=1", "channels.N.FIELD"},
        {"channels.3.frequency=486000", "486000 looks like kHz: write 486.000"},
        {"channels.3.frequency=486.1255", "486.1255 is not a frequency in MHz with at most three"},
        {"channels.3.frequency=0.5", "0.5 is outside 1–10,000 MHz"},
        {"channels.3.frequency=486 GHz", "486 GHz is not a frequency in MHz, e.g. 470.125"},
        {"rfMode=Wide", "does not offer the setting"},
    };
    for (const RefusedAssignment &c : cases) {
        WorkingSettings working =
            WorkingSettings::fromUnitSettings(sampleSettings("Stage", 6), false);
        // Kept to show that a refused assignment changes nothing, not even in part.
        const WorkingSettings before = working;
        try {
            // Parsing and applying share the try block, so a case may be refused by either step.
            applyAssignment(working, options(), parseAssignment(c.text));
            ADD_FAILURE() << c.text << " accepted";
        } catch (const UsageError &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.text << ": " << e.what();
            // The message must also quote the assignment as typed, so that one among several
            // `--set` options can be found.
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
        EXPECT_EQ(working, before) << c.text;
    }
    // These already fail in parsing, so no settings are involved: the first has no equals sign,
    // the second no setting name.
    for (const char *text : {"delayMs", "=3", ""})
        EXPECT_THROW(parseAssignment(text), UsageError) << text;
}
