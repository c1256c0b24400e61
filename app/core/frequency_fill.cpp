/*
 * Plans new frequencies for the enabled working channels and describes the outcome, keeping
 * planning apart from changing anything. fillTargets sorts the carriers into channels to fill and
 * frequencies to avoid; planFrequencyFill narrows the band, adds the requested exclusions and runs
 * the search. The resulting plan pairs found[i] with channels[i], and applyFrequencyFill relies on
 * that pairing to write the frequencies into the working copy. frequencyFillMessage words the same
 * plan, including one that placed nothing.
 */
#include "frequency_fill.h"

#include "frequency_carriers.h"
#include "mhz_text.h"
#include "shared_carriers.h"

#include <algorithm>
#include <map>

namespace ktl {

namespace {

// The channels to fill, the twins, and the other units' carriers that stay.
FrequencyFill fillTargets(const UnitRoster &roster, const WorkingSettings &working,
                          const FrequencyRules &rules, std::vector<std::uint32_t> &fixedKhz)
{
    // The band is the one common to the units, so a found frequency suits each of them.
    FrequencyFill fill;
    fill.lowKhz = roster.commonFrequencyMin();
    fill.highKhz = roster.commonFrequencyMax();
    // The other units' channels stay: the search places around their carriers, counted as the
    // check counts them.
    std::vector<TunedChannel> fixed;
    // Working channel index to the number of edited units that contribute it.
    std::map<std::size_t, std::size_t> unitsOfChannel;
    for (const FrequencyCarrier &carrier : frequencyCarriers(roster, working)) {
        if (!carrier.workingChannel)
            fixed.push_back({carrier.frequencyKhz, {}, carrier.unitUuid, carrier.unitChannel});
        // A working channel counts once, however many edited units it stands for.
        else if (++unitsOfChannel[*carrier.workingChannel] == 1)
            fill.channels.push_back(*carrier.workingChannel);
    }
    // The edited channels' present frequencies are not among the fixed ones, so the search is free
    // to reuse them.
    fixedKhz = shareCarriers(fixed, rules.separateUnits).kHz;
    // When units count separately, one working channel on two edited units would put two
    // transmitters on the same frequency. A nonzero twinUnits makes planFrequencyFill skip the
    // search.
    if (rules.separateUnits)
        for (const auto &entry : unitsOfChannel)
            if (entry.second > 1)
                fill.twinUnits = std::max(fill.twinUnits, entry.second);
    // Ascending order lets a requested count keep the lowest-numbered channels.
    std::sort(fill.channels.begin(), fill.channels.end());
    return fill;
}

} // namespace

FrequencyFill frequencyFillTargets(const UnitRoster &roster, const WorkingSettings &working,
                                   const FrequencyRules &rules)
{
    std::vector<std::uint32_t> fixedKhz;
    return fillTargets(roster, working, rules, fixedKhz);
}

FrequencyFill planFrequencyFill(const UnitRoster &roster, const WorkingSettings &working,
                                const FrequencyRules &rules, const FillRequest &request)
{
    FrequencySearch search;
    FrequencyFill fill = fillTargets(roster, working, rules, search.fixedKhz);
    // The request can only narrow the band: 470000 to 698000 kHz with a requested 600000 to 800000
    // gives 600000 to 698000. A request that misses the band leaves low above high, and no search
    // is run.
    if (request.range) {
        fill.lowKhz = std::max(fill.lowKhz, request.range->lowKhz);
        fill.highKhz = std::min(fill.highKhz, request.range->highKhz);
    }
    search.lowKhz = fill.lowKhz;
    search.highKhz = fill.highKhz;
    search.stepKhz = kFillStepKhz;
    search.rules = rules;
    search.fixedKhz.insert(search.fixedKhz.end(), request.otherKhz.begin(), request.otherKhz.end());
    // The two kinds are merged apart first, because the message counts them separately, and then
    // together for the search, which needs no distinction.
    const std::vector<FrequencyRange> excluded = mergedRanges(request.excluded);
    const std::vector<FrequencyRange> scanned = mergedRanges(request.scanned);
    std::vector<FrequencyRange> avoided = excluded;
    avoided.insert(avoided.end(), scanned.begin(), scanned.end());
    search.excluded = mergedRanges(std::move(avoided));
    fill.otherSystems = request.otherKhz.size();
    fill.excludedRanges = excluded.size();
    fill.scannedRanges = scanned.size();
    // A count above the number of enabled channels has no effect.
    if (request.count && *request.count < fill.channels.size())
        fill.channels.resize(*request.count);
    search.count = fill.channels.size();
    if (search.count > 0 && fill.lowKhz <= fill.highKhz && fill.twinUnits == 0)
        fill.found = findFrequencies(search).foundKhz;
    // Keeps found no longer than channels, so each found frequency has a channel to go to.
    fill.found.resize(std::min(fill.found.size(), fill.channels.size()));
    return fill;
}

// Channels the search found nothing for keep their frequency. The index check covers a working
// copy with fewer channels than the one planned for.
void applyFrequencyFill(const FrequencyFill &fill, WorkingSettings &working)
{
    for (std::size_t i = 0; i < fill.found.size(); ++i)
        if (fill.channels[i] < working.channels.size())
            working.channels[fill.channels[i]].frequency = fill.found[i];
}

namespace {

std::string counted(std::size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Returns a sentence with a leading space, ready to append, or nothing at all. Two excluded ranges
// and one other system give " Kept clear of 2 excluded ranges and 1 other system's frequency."
std::string keptClearOf(const FrequencyFill &fill)
{
    std::vector<std::string> parts;
    if (fill.excludedRanges > 0)
        parts.push_back(counted(fill.excludedRanges, "excluded range", "excluded ranges"));
    if (fill.scannedRanges > 0)
        parts.push_back(counted(fill.scannedRanges, "range of strong signals from the scan",
                                "ranges of strong signals from the scan"));
    if (fill.otherSystems > 0)
        parts.push_back(
            counted(fill.otherSystems, "other system's frequency", "other systems' frequencies"));
    std::string text;
    // The last part is joined with "and", earlier ones with commas.
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text.empty() ? text : " Kept clear of " + text + ".";
}

std::string placedMessage(const FrequencyFill &fill)
{
    const std::size_t asked = fill.channels.size();
    const std::size_t placed = fill.found.size();
    if (asked == 0)
        return "No enabled channels to place frequencies on.";
    // Tested before the counts, since a plan with twins has no frequencies and would otherwise
    // read as a band that is too full.
    if (fill.twinUnits > 1)
        return "No frequencies placed: the " + std::to_string(fill.twinUnits) +
               " units being edited would all get the same frequencies, and the rules count each "
               "unit's channels as separate transmitters, so every channel would clash with its "
               "twin. Edit one unit at a time, or change that rule under \"Rules\u2026\".";
    if (placed == asked)
        return "Placed " + std::to_string(placed) +
               (placed == 1 ? " clean frequency." : " clean frequencies.");
    return "Placed " + std::to_string(placed) + " of " + std::to_string(asked) +
           " frequencies: no more clean frequencies fit in " +
           formatMhz(fill.lowKhz).toStdString() + "\u2013" + formatMhz(fill.highKhz).toStdString() +
           " MHz.";
}

} // namespace

std::string frequencyFillMessage(const FrequencyFill &fill)
{
    const std::string message = placedMessage(fill);
    // Without channels, or with twins, no search took place, so there is nothing to say about what
    // it avoided.
    return fill.channels.empty() || fill.twinUnits > 1 ? message : message + keptClearOf(fill);
}

} // namespace ktl
