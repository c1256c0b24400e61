// The rig's channels become carriers as the check sees them (shared between units unless the
// rules say otherwise); a carrier's repeats, the later channels of a unit on a frequency it
// already uses, form carriers of their own that must move, and units that repeat alike keep
// sharing. Which carriers stay is decided by adding them, those in the fewest conflicts first, to
// the fixed carriers while the set stays clean: a carrier clean among all of them always stays,
// and of every conflict at least one carrier moves.
#include "rig_coordination.h"

#include "carrier_placement.h"
#include "carrier_set.h"
#include "shared_carriers.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace ktl {

namespace {

struct Carrier {
    std::vector<std::size_t> channels; // indices in the plan's channels
    std::uint32_t kHz = 0;
    std::uint32_t lowKhz = 0; // common to every unit on it
    std::uint32_t highKhz = 0;
    std::uint64_t stepKhz = 1; // a multiple of every unit's step
    bool repeat = false;
    bool moves = false;
};

std::uint32_t stepOf(const RigUnit &unit)
{
    return unit.stepKhz > 0 ? unit.stepKhz : kCoordinationStepKhz;
}

std::vector<Carrier> carriersOf(const RigCoordination &request, const CoordinationPlan &plan)
{
    std::vector<TunedChannel> tuned;
    tuned.reserve(plan.channels.size());
    // Units are told apart by their place in the list, whatever their ids.
    for (const ChannelPlan &channel : plan.channels)
        tuned.push_back({channel.oldKhz, {}, std::to_string(channel.unit), channel.channel});
    const SharedCarriers shared = shareCarriers(tuned, request.rules.separateUnits);

    std::vector<Carrier> carriers;
    for (const std::vector<std::size_t> &channels : shared.channels) {
        // The n-th channel of each unit on this frequency goes to the n-th carrier.
        std::map<std::size_t, std::size_t> layerOfUnit;
        const std::size_t first = carriers.size();
        for (const std::size_t i : channels) {
            const std::size_t layer = layerOfUnit[plan.channels[i].unit]++;
            if (first + layer == carriers.size()) {
                Carrier carrier;
                carrier.kHz = plan.channels[i].oldKhz;
                carrier.lowKhz = 0;
                carrier.highKhz = UINT32_MAX;
                carrier.repeat = layer > 0;
                carriers.push_back(carrier);
            }
            Carrier &carrier = carriers[first + layer];
            const RigUnit &unit = request.units[plan.channels[i].unit];
            carrier.channels.push_back(i);
            carrier.lowKhz = std::max(carrier.lowKhz, unit.minKhz);
            carrier.highKhz = std::min(carrier.highKhz, unit.maxKhz);
            carrier.stepKhz = std::lcm(carrier.stepKhz, std::uint64_t{stepOf(unit)});
        }
    }
    return carriers;
}

// Marks the carriers that must move when only conflicts are resolved.
void chooseMoving(std::vector<Carrier> &carriers, const RigCoordination &request)
{
    std::vector<std::size_t> staying;
    for (std::size_t c = 0; c < carriers.size(); ++c) {
        Carrier &carrier = carriers[c];
        carrier.moves = request.all || carrier.repeat || carrier.kHz < carrier.lowKhz ||
                        carrier.kHz > carrier.highKhz ||
                        rangeHolding(request.excluded, carrier.kHz) != nullptr;
        if (!carrier.moves)
            staying.push_back(c);
    }
    if (staying.empty())
        return;
    // By the conflicts among the rig's own carriers that hit each, the fewest first; then in the
    // rig's order.
    std::vector<std::uint32_t> own;
    for (const std::size_t c : staying)
        own.push_back(carriers[c].kHz);
    const FrequencyCheck check = checkFrequencies(own, request.rules, FrequencyCheckLimits{});
    std::vector<std::uint64_t> hits(carriers.size(), 0);
    for (std::size_t i = 0; i < staying.size(); ++i)
        hits[staying[i]] = check.conflictCounts[i];
    std::stable_sort(staying.begin(), staying.end(),
                     [&](std::size_t x, std::size_t y) { return hits[x] < hits[y]; });
    CarrierSet kept(request.fixedKhz, request.rules);
    for (const std::size_t c : staying) {
        if (kept.wouldConflict(carriers[c].kHz))
            carriers[c].moves = true;
        else
            kept.add(carriers[c].kHz);
    }
}

} // namespace

CoordinationPlan coordinateRig(const RigCoordination &request)
{
    CoordinationPlan plan;
    for (std::size_t u = 0; u < request.units.size(); ++u) {
        const RigUnit &unit = request.units[u];
        for (std::size_t c = 0; c < unit.channels.size(); ++c)
            if (unit.channels[c].enabled)
                plan.channels.push_back(
                    {u, unit.id, c, unit.channels[c].kHz, unit.channels[c].kHz, true});
    }
    std::vector<Carrier> carriers = carriersOf(request, plan);
    chooseMoving(carriers, request);

    std::vector<std::uint32_t> fixed = request.fixedKhz;
    std::vector<MovableCarrier> movable;
    std::vector<std::size_t> moving;
    for (std::size_t c = 0; c < carriers.size(); ++c) {
        const Carrier &carrier = carriers[c];
        if (!carrier.moves) {
            fixed.push_back(carrier.kHz);
            continue;
        }
        moving.push_back(c);
        MovableCarrier m{carrier.kHz, carrier.lowKhz, carrier.highKhz, kCoordinationStepKhz};
        if (carrier.stepKhz <= carrier.highKhz)
            m.stepKhz = static_cast<std::uint32_t>(carrier.stepKhz);
        else
            m = {carrier.kHz, 1, 0, kCoordinationStepKhz}; // no multiple of the step fits
        movable.push_back(m);
    }
    const std::vector<std::optional<std::uint32_t>> found =
        placeCarriers(movable, fixed, request.rules, request.workBudget, request.excluded);
    for (std::size_t m = 0; m < moving.size(); ++m)
        for (const std::size_t i : carriers[moving[m]].channels) {
            plan.channels[i].newKhz = found[m].value_or(plan.channels[i].oldKhz);
            plan.channels[i].placed = found[m].has_value();
        }
    for (const ChannelPlan &channel : plan.channels)
        if (!channel.placed)
            plan.unplaced.push_back(channel);
    return plan;
}

} // namespace ktl
