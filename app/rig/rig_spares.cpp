/*
 * Gathers what a rig's units occupy and where they can tune, then looks for spare frequencies
 * there. rigSpareAir does the gathering once, and its result can serve several calls of
 * planRigSpares with different counts or ranges. A search that falls short is reported as text in
 * the result.
 */
#include "rig_spares.h"

#include "frequency_list.h"
#include "rig_entry_coordination.h"

namespace ktl {

RigSpareAir rigSpareAir(const std::vector<RigEntry> &entries, std::span<const TunedChannel> others,
                        std::vector<FrequencyRange> excluded, const FrequencyRules &rules)
{
    std::vector<TunedChannel> channels;
    std::vector<FrequencyRange> ranges;
    std::string unitRanges;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const RigUnit unit = rigUnitOf(entries[e]);
        const std::string name = entries[e].name.empty() ? entries[e].uuid : entries[e].name;
        // Every unit narrows the common range, even one with no enabled channel.
        ranges.push_back({unit.minKhz, unit.maxKhz});
        unitRanges += (e == 0 ? "" : ", ") + name + " " + rangeText(ranges.back());
        for (std::size_t c = 0; c < unit.channels.size(); ++c)
            if (unit.channels[c].enabled)
                // Units are told apart by their place in the rig, whatever their uuids.
                channels.push_back({unit.channels[c].kHz, name + " ch " + std::to_string(c + 1),
                                    std::to_string(e), c});
    }
    return {spareAir(channels, others, std::move(excluded), rules), commonRange(ranges),
            std::move(unitRanges)};
}

RigSpares planRigSpares(const RigSpareAir &rig, std::size_t count,
                        const std::optional<FrequencyRange> &range)
{
    RigSpares spares;
    // A range given by the caller wins, even over a rig whose units share none; the message below
    // is only for when both are absent.
    spares.range = range ? range : rig.common;
    if (!spares.range) {
        spares.shortfall = "The units have no tuning range in common (" + rig.unitRanges + ").";
        return spares;
    }
    const FrequencySearchResult found = findSpares(rig.air, *spares.range, count);
    spares.foundKhz = found.foundKhz;
    spares.complete = found.complete;
    // A partial result is kept: with 3 found of 5 wanted, foundKhz holds the 3 and the text states
    // both numbers.
    if (!found.complete)
        spares.shortfall = "Found " + std::to_string(found.foundKhz.size()) + " of " +
                           std::to_string(count) + " spares in " + rangeText(*spares.range) + ".";
    return spares;
}

} // namespace ktl
