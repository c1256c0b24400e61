#include "carrier_set.h"
#include "frequency_check.h"
#include "frequency_grid.h"
#include "rig_coordination.h"
#include "shared_carriers.h"
#include "violation_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace ktl {
namespace {

std::uint64_t conflictCount(const std::vector<std::uint32_t> &carriers, const FrequencyRules &r)
{
    return checkFrequencies(carriers, r, FrequencyCheckLimits{}).conflictCount;
}

// Whether x, added to the carriers, takes part in any conflict (hit or source).
bool conflictsWith(std::vector<std::uint32_t> carriers, std::uint32_t x, const FrequencyRules &r)
{
    const std::uint64_t before = conflictCount(carriers, r);
    carriers.push_back(x);
    return conflictCount(carriers, r) != before;
}

RigUnit unit(std::string id, std::uint32_t minKhz, std::uint32_t maxKhz,
             std::vector<std::uint32_t> channelsKhz)
{
    RigUnit u{std::move(id), minKhz, maxKhz, kCoordinationStepKhz, {}};
    for (const std::uint32_t kHz : channelsKhz)
        u.channels.push_back({kHz, true});
    return u;
}

const ChannelPlan &channel(const CoordinationPlan &plan, const std::string &unitId,
                           std::size_t index)
{
    const auto at = std::find_if(plan.channels.begin(), plan.channels.end(), [&](const auto &c) {
        return c.unitId == unitId && c.channel == index;
    });
    EXPECT_NE(at, plan.channels.end()) << unitId << " channel " << index;
    return *at;
}

// What every plan must be: each enabled channel once; each placed one inside its unit's range
// and, when it moved, on its unit's grid; the placed channels as carriers, with the fixed ones,
// form no conflict the fixed ones do not form alone, and no unit repeats a frequency.
void expectSound(const RigCoordination &request, const CoordinationPlan &plan)
{
    std::size_t enabled = 0;
    for (const RigUnit &u : request.units)
        enabled += std::count_if(u.channels.begin(), u.channels.end(),
                                 [](const RigChannel &c) { return c.enabled; });
    ASSERT_EQ(plan.channels.size(), enabled);
    std::vector<TunedChannel> tuned;
    std::vector<ChannelPlan> unplaced;
    for (const ChannelPlan &c : plan.channels) {
        const RigUnit &u = request.units[c.unit];
        EXPECT_EQ(c.unitId, u.id);
        EXPECT_EQ(c.oldKhz, u.channels[c.channel].kHz);
        if (!c.placed) {
            EXPECT_EQ(c.newKhz, c.oldKhz);
            unplaced.push_back(c);
            continue;
        }
        if (c.newKhz != c.oldKhz) {
            EXPECT_GE(c.newKhz, u.minKhz) << u.id << " ch " << c.channel;
            EXPECT_LE(c.newKhz, u.maxKhz) << u.id << " ch " << c.channel;
            EXPECT_EQ(c.newKhz % u.stepKhz, 0u) << u.id << " ch " << c.channel;
        }
        tuned.push_back({c.newKhz, {}, std::to_string(c.unit), c.channel});
    }
    EXPECT_EQ(plan.unplaced, unplaced);
    const SharedCarriers shared = shareCarriers(tuned, request.rules.separateUnits);
    for (const auto &repeat : shared.repeats)
        EXPECT_FALSE(repeat.has_value());
    std::vector<std::uint32_t> carriers = request.fixedKhz;
    carriers.insert(carriers.end(), shared.kHz.begin(), shared.kHz.end());
    EXPECT_EQ(conflictCount(carriers, request.rules),
              conflictCount(request.fixedKhz, request.rules));
}

// The grid's counts say exactly where a carrier would be clean, as carriers come and go, and
// fall back to nothing when every carrier is taken away again: on a grid around the fixed
// carriers, on one above them that only some of their products reach, and on every third point of
// a grid they were placed on.
TEST(ViolationGrid, countsExactlyWhereACarrierWouldConflictAsCarriersComeAndGo)
{
    const std::vector<std::uint32_t> fixed = {470'310, 471'125, 473'340, 476'905};
    const std::vector<FrequencyRules> rules = {
        {}, {0, 100, 0, 0}, {0, 0, 50, 0}, {0, 0, 0, 50}, {0, 0, 0, 0}, {349, 101, 49, 51}};
    for (const FrequencyRules &r : rules) {
        FrequencyGrid fixedGrid(468'000, 479'000, 25, r);
        fixedGrid.placeAll(fixed);
        std::vector<ViolationGrid> grids = {ViolationGrid(468'000, 479'000, 25, r, fixed),
                                            ViolationGrid(478'000, 486'000, 25, r, fixed),
                                            ViolationGrid(fixedGrid, 1, 3, r, fixed)};
        for (ViolationGrid &grid : grids) {
            SCOPED_TRACE(::testing::Message()
                         << grid.frequencyAt(0) << " + "
                         << grid.frequencyAt(1) - grid.frequencyAt(0) << ": " << r.spacingKhz << "/"
                         << r.im3Khz << "/" << r.im5Khz << "/" << r.im3x3Khz);
            // Twins on one point included; the last two are taken away again.
            std::vector<std::size_t> points;
            for (const std::size_t p : {40, 41, 120, 200, 200, 333, 90})
                points.push_back(p % grid.size());
            for (const std::size_t p : points)
                grid.add(p);
            grid.remove(points[4]);
            grid.remove(points[6]);
            std::vector<std::uint32_t> present = fixed;
            for (const std::size_t p : grid.placed())
                present.push_back(grid.frequencyAt(p));
            for (std::size_t p = 0; p < grid.size(); ++p) {
                const bool clean = !grid.isBlocked(p) && grid.violations(p) == 0;
                ASSERT_EQ(clean, !conflictsWith(present, grid.frequencyAt(p), r))
                    << grid.frequencyAt(p) << " kHz";
                ASSERT_EQ(grid.isBlocked(p), conflictsWith(fixed, grid.frequencyAt(p), r));
            }
            for (const std::size_t p : std::vector<std::size_t>(grid.placed()))
                grid.remove(p);
            for (std::size_t p = 0; p < grid.size(); ++p)
                ASSERT_EQ(grid.violations(p), 0) << grid.frequencyAt(p) << " kHz";
        }
    }
}

// The set says exactly which carriers would add a conflict, before and after carriers join it,
// with twins and carriers off the 25 kHz grid among them.
TEST(CarrierSet, tellsExactlyWhetherACarrierWouldConflict)
{
    const std::vector<std::uint32_t> fixed = {470'310, 470'310, 471'125, 472'000, 473'340, 476'905};
    const std::vector<std::uint32_t> joining = {474'500, 478'215, 470'310};
    const std::vector<FrequencyRules> rules = {
        {}, {0, 100, 0, 0}, {0, 0, 50, 0}, {0, 0, 0, 50}, {0, 0, 0, 0}, {349, 101, 49, 51}};
    for (const FrequencyRules &r : rules) {
        SCOPED_TRACE(::testing::Message()
                     << r.spacingKhz << "/" << r.im3Khz << "/" << r.im5Khz << "/" << r.im3x3Khz);
        CarrierSet set(fixed, r);
        std::vector<std::uint32_t> present = fixed;
        for (std::size_t joined = 0; joined <= joining.size(); ++joined) {
            for (std::uint32_t kHz = 466'000; kHz <= 481'000; kHz += 5)
                ASSERT_EQ(set.wouldConflict(kHz), conflictsWith(present, kHz, r))
                    << kHz << " kHz, " << joined << " joined";
            if (joined < joining.size()) {
                set.add(joining[joined]);
                present.push_back(joining[joined]);
            }
        }
    }
}

TEST(RigCoordination, cleanChannelsStayAndDisabledOnesAreLeftOut)
{
    RigCoordination request;
    request.units = {unit("Alpha", 470'000, 542'000, {470'500, 481'005}),
                     unit("Bravo", 470'000, 542'000, {493'000, 507'300})};
    request.units[1].channels.push_back({470'600, false}); // would clash, but it is off
    request.fixedKhz = {522'000};
    ASSERT_EQ(conflictCount({470'500, 481'005, 493'000, 507'300, 522'000}, request.rules), 0u);
    const CoordinationPlan plan = coordinateRig(request);
    expectSound(request, plan);
    ASSERT_EQ(plan.channels.size(), 4u);
    for (const ChannelPlan &c : plan.channels)
        EXPECT_EQ(c.newKhz, c.oldKhz) << c.unitId << " ch " << c.channel;
    EXPECT_TRUE(plan.unplaced.empty());
}

// Of two carriers too close, one moves and the other stays; a third, clean, stays too.
TEST(RigCoordination, aConflictMovesOnlyOneOfItsCarriers)
{
    RigCoordination request;
    request.units = {unit("Alpha", 470'000, 542'000, {500'000, 530'000}),
                     unit("Bravo", 470'000, 542'000, {500'200})};
    const CoordinationPlan plan = coordinateRig(request);
    expectSound(request, plan);
    const bool alphaMoved = channel(plan, "Alpha", 0).newKhz != 500'000;
    const bool bravoMoved = channel(plan, "Bravo", 0).newKhz != 500'200;
    EXPECT_NE(alphaMoved, bravoMoved);
    EXPECT_EQ(channel(plan, "Alpha", 1).newKhz, 530'000u);
    EXPECT_TRUE(plan.unplaced.empty());
}

// A carrier shared by two units that must move (a fixed carrier sits beside it) moves as one, to
// a frequency both units can tune; fixed carriers never appear in the plan and stay avoided.
TEST(RigCoordination, sharedCarrierMovesTogetherInsideEverySharingRange)
{
    RigCoordination request;
    request.units = {unit("Alpha", 470'000, 500'000, {495'000, 472'000}),
                     unit("Bravo", 490'000, 520'000, {495'000, 515'000})};
    request.fixedKhz = {495'100, 492'000};
    const CoordinationPlan plan = coordinateRig(request);
    expectSound(request, plan);
    const std::uint32_t alpha = channel(plan, "Alpha", 0).newKhz;
    EXPECT_NE(alpha, 495'000u);
    EXPECT_EQ(channel(plan, "Bravo", 0).newKhz, alpha);
    EXPECT_GE(alpha, 490'000u);
    EXPECT_LE(alpha, 500'000u);
    EXPECT_EQ(channel(plan, "Alpha", 1).newKhz, 472'000u);
    EXPECT_EQ(channel(plan, "Bravo", 1).newKhz, 515'000u);
}

// Units with one table keep one table when every channel is placed anew, and two units' repeats
// of one frequency move off it together; with separate units the same tables part.
TEST(RigCoordination, unitsSharingATableKeepSharingItAndRepeatsMove)
{
    for (const bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "separate units" : "shared carriers");
        RigCoordination request;
        request.rules.separateUnits = separate;
        const std::vector<std::uint32_t> table = {480'000, 484'000, 490'100, 480'000};
        request.units = {unit("Alpha", 470'000, 542'000, table),
                         unit("Bravo", 470'000, 542'000, table),
                         unit("Charlie", 470'000, 542'000, {500'000, 512'000})};
        for (const bool all : {false, true}) {
            request.all = all;
            const CoordinationPlan plan = coordinateRig(request);
            expectSound(request, plan);
            EXPECT_TRUE(plan.unplaced.empty());
            for (std::size_t c = 0; c < table.size(); ++c) {
                const bool same =
                    channel(plan, "Alpha", c).newKhz == channel(plan, "Bravo", c).newKhz;
                EXPECT_EQ(same, !separate) << "channel " << c;
            }
            EXPECT_NE(channel(plan, "Alpha", 3).newKhz, channel(plan, "Alpha", 0).newKhz);
            if (!all && !separate) {
                // The first of the repeated frequency stays, the repeat moves.
                EXPECT_EQ(channel(plan, "Alpha", 0).newKhz, 480'000u);
                EXPECT_EQ(channel(plan, "Charlie", 1).newKhz, 512'000u);
            }
        }
    }
}

// A channel outside its unit's range moves into it; one of a unit with a 100 kHz step lands on
// that step, also when it shares its carrier with a unit on the usual grid.
TEST(RigCoordination, movedChannelsLandInTheirRangeOnEverySharingUnitsStep)
{
    RigCoordination request;
    request.units = {unit("Alpha", 470'000, 480'000, {465'000, 475'000}),
                     unit("Bravo", 470'000, 480'000, {475'000})};
    request.units[1].stepKhz = 100;
    request.fixedKhz = {475'125};
    const CoordinationPlan plan = coordinateRig(request);
    expectSound(request, plan);
    EXPECT_TRUE(plan.unplaced.empty());
    EXPECT_NE(channel(plan, "Alpha", 0).newKhz, 465'000u);
    EXPECT_EQ(channel(plan, "Alpha", 1).newKhz, channel(plan, "Bravo", 0).newKhz);
    EXPECT_EQ(channel(plan, "Bravo", 0).newKhz % 100, 0u);
}

// A range with room for two carriers: the plan names the channels it could not place, and the
// placed ones are still clean.
// A channel inside an excluded range moves out of it, even when it is clean; no channel moves
// into one; a clean channel outside stays.
TEST(RigCoordination, anExcludedRangeIsLeftAndNeverUsed)
{
    RigCoordination request;
    request.units = {unit("Alpha", 470'000, 542'000, {483'000, 500'000}),
                     unit("Bravo", 470'000, 542'000, {483'050})};
    request.excluded = {{482'000, 488'000}, {470'000, 481'000}};
    const CoordinationPlan plan = coordinateRig(request);
    expectSound(request, plan);
    EXPECT_TRUE(plan.unplaced.empty());
    for (const ChannelPlan &c : plan.channels)
        EXPECT_EQ(rangeHolding(request.excluded, c.newKhz), nullptr) << c.unitId << c.channel;
    EXPECT_EQ(channel(plan, "Alpha", 1).newKhz, 500'000u);
    EXPECT_NE(channel(plan, "Alpha", 0).newKhz, 483'000u);

    request.all = true;
    for (const ChannelPlan &c : coordinateRig(request).channels)
        EXPECT_EQ(rangeHolding(request.excluded, c.newKhz), nullptr) << c.unitId << c.channel;
}

TEST(RigCoordination, channelsThatDoNotFitAreNamed)
{
    RigCoordination request;
    request.units = {unit("Tiny", 470'000, 470'400, {470'000, 470'000, 470'000, 470'000}),
                     unit("Empty", 480'000, 479'000, {479'500})};
    request.all = true;
    const CoordinationPlan plan = coordinateRig(request);
    expectSound(request, plan);
    ASSERT_EQ(plan.unplaced.size(), 3u);
    std::set<std::pair<std::string, std::size_t>> named;
    for (const ChannelPlan &c : plan.unplaced)
        named.insert({c.unitId, c.channel});
    EXPECT_EQ(named.count({"Empty", 0}), 1u);
    EXPECT_EQ(
        std::count_if(named.begin(), named.end(), [](const auto &n) { return n.first == "Tiny"; }),
        2);
}

// Random rigs, crowded or not, with and without fixed carriers and separate units, in both
// modes: every plan is sound, the same question gets the same plan, and in the default mode a
// channel whose carrier was clean among all of them keeps its frequency.
TEST(RigCoordination, randomRigsGiveSoundRepeatablePlans)
{
    std::uint64_t state = 7;
    const auto next = [&](std::uint64_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % bound;
    };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        RigCoordination request;
        request.rules.separateUnits = round % 3 == 2;
        request.all = round % 2 == 1;
        request.workBudget = 3'000'000; // crowded rounds would spend the whole default
        const std::uint32_t width = round < 6 ? 12'000 : 40'000;
        for (int u = 0; u < 6; ++u) {
            const std::uint32_t low = 470'000 + std::uint32_t(next(4)) * 2'000;
            std::vector<std::uint32_t> channels;
            for (int c = 0; c < 4; ++c)
                channels.push_back(low + std::uint32_t(next(width / 5)) * 5);
            request.units.push_back(unit("U" + std::to_string(u), low, low + width, channels));
        }
        request.units[1].channels = request.units[0].channels; // one shared table
        request.units[1].minKhz = request.units[0].minKhz;
        request.units[1].maxKhz = request.units[0].maxKhz;
        for (int f = 0; f < round % 4; ++f)
            request.fixedKhz.push_back(470'000 + std::uint32_t(next(50'000)));
        const CoordinationPlan plan = coordinateRig(request);
        expectSound(request, plan);
        EXPECT_EQ(coordinateRig(request), plan);
        if (request.all)
            continue;
        // A channel whose carrier conflicts with nothing stays.
        std::vector<TunedChannel> tuned;
        for (const ChannelPlan &c : plan.channels)
            tuned.push_back({c.oldKhz, {}, std::to_string(c.unit), c.channel});
        const SharedCarriers shared = shareCarriers(tuned, request.rules.separateUnits);
        std::vector<std::uint32_t> all = request.fixedKhz;
        all.insert(all.end(), shared.kHz.begin(), shared.kHz.end());
        const std::uint64_t before = conflictCount(all, request.rules);
        for (std::size_t i = 0; i < plan.channels.size(); ++i) {
            const std::size_t carrier = shared.carrierOf[i];
            const bool repeated =
                std::any_of(shared.channels[carrier].begin(), shared.channels[carrier].end(),
                            [&](std::size_t j) { return shared.repeats[j].has_value(); });
            std::vector<std::uint32_t> without = all;
            without.erase(without.begin() + std::ptrdiff_t(request.fixedKhz.size() + carrier));
            const RigUnit &u = request.units[plan.channels[i].unit];
            const bool inRange =
                plan.channels[i].oldKhz >= u.minKhz && plan.channels[i].oldKhz <= u.maxKhz;
            if (!repeated && inRange && conflictCount(without, request.rules) == before) {
                EXPECT_EQ(plan.channels[i].newKhz, plan.channels[i].oldKhz) << i;
            }
        }
    }
}

} // namespace
} // namespace ktl
