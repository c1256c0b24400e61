// The unit roster: the selection rules, list numbering and what counts as a change.
#include "sample_settings.h"
#include "unit_roster.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace ktl;
using namespace ktl::test;

namespace {

// A roster with these units listed; the selection follows the rules.
void list(UnitRoster &roster, std::vector<UnitInfo> units)
{
    // The number is taken at the moment of use, so this list is newer than those applied before
    // it. Applying a list and fixing the selection are separate steps, which lets other tests look
    // at what reconcile returns.
    roster.applyList(roster.nextListNumber(), std::move(units));
    roster.reconcile();
}

UnitInfo named(const std::string &uuid) { return unitInfo(uuid, sampleSettings("N-" + uuid)); }

} // namespace

// The "*" key is accepted with two units listed and refused with one. Selecting the unit that is
// already selected is refused like an unknown key, because nothing would change.
TEST(UnitRoster, SelectTakesOnlyOfferedKeysAndCountsOnlyRealChanges)
{
    struct Case {
        std::vector<std::string> units;
        const char *key;
        bool taken;
    } cases[] = {
        {{"B", "A"}, "B", true},  {{"B", "A"}, "A", false}, // A is already selected
        {{"B", "A"}, "C", false}, {{"B", "A"}, "*", true},  {{"A"}, "*", false}, {{}, "A", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        UnitRoster roster(factorySettings());
        std::vector<UnitInfo> units;
        for (const std::string &uuid : c.units)
            units.push_back(named(uuid));
        list(roster, units);
        // A refused select must leave both this key and the revision as they are; an accepted one
        // must change both.
        const std::optional<std::string> before = roster.selectedKey();
        const auto revision = roster.revision();
        EXPECT_EQ(roster.select(c.key), c.taken);
        EXPECT_EQ(roster.selectedKey(), c.taken ? std::optional<std::string>(c.key) : before);
        EXPECT_EQ(roster.revision() != revision, c.taken);
    }
}

TEST(UnitRoster, ReconcileTellsOnlyWhenTheSelectedUnitIsGone)
{
    UnitRoster roster(factorySettings());
    list(roster, {named("B"), named("A")});
    EXPECT_EQ(roster.selectedKey(), "A"); // first by uuid
    ASSERT_TRUE(roster.select("B"));

    // B was selected and is missing from the new list, so reconcile returns true and the selection
    // falls back to A.
    roster.applyList(roster.nextListNumber(), {named("A")});
    EXPECT_TRUE(roster.reconcile());
    EXPECT_EQ(roster.selectedKey(), "A");

    list(roster, {named("A"), named("C")});
    ASSERT_TRUE(roster.select(kAllUnitsKey));
    roster.applyList(roster.nextListNumber(), {named("C")});
    EXPECT_FALSE(roster.reconcile()); // "all units" with one unit left is no lost unit
    EXPECT_EQ(roster.selectedKey(), "C");
}

TEST(UnitRoster, ALateListNeverReplacesANewerOneOrBringsBackARemovedUnit)
{
    UnitRoster roster(factorySettings());
    const auto older = roster.nextListNumber();
    const auto newer = roster.nextListNumber();
    // The lists arrive in reverse order. The older one carries the lower number and is ignored, so
    // A does not appear and one unit remains.
    roster.applyList(newer, {named("B")});
    roster.applyList(older, {named("A"), named("B")});
    ASSERT_EQ(roster.units().size(), 1u);

    // No newer list is applied here. The removal alone has to outdate the numbers handed out
    // before it, or a list requested while B was still present would bring B back.
    const auto beforeRemoval = roster.nextListNumber();
    roster.removeUnit("B");
    roster.applyList(beforeRemoval, {named("B")});
    EXPECT_TRUE(roster.units().empty());
}

TEST(UnitRoster, ALaterDuplicateReplacesTheEarlierInItsPlace)
{
    UnitRoster roster(factorySettings());
    // Three entries shrink to two: the second A takes over index 1 from the first, and its
    // settings replace the missing ones.
    roster.applyList(roster.nextListNumber(),
                     {named("B"), unitInfo("A", std::nullopt), named("A")});
    ASSERT_EQ(roster.units().size(), 2u);
    EXPECT_EQ(roster.units()[1].uuid, "A");
    EXPECT_TRUE(roster.units()[1].settings);
}

// The start time and the pending flag are both changed here, yet the revision must stay the same.
TEST(UnitRoster, TheAutoLoadWindowChangesSilently)
{
    UnitRoster roster(factorySettings());
    const auto revision = roster.revision();
    roster.restartAutoLoadWindow(42);
    roster.endAutoLoad();
    EXPECT_EQ(roster.startedAt(), 42);
    EXPECT_FALSE(roster.autoLoadPending());
    roster.restartAutoLoadWindow(43); // a restart does not make the load pending again
    EXPECT_FALSE(roster.autoLoadPending());
    EXPECT_EQ(roster.revision(), revision);
}
