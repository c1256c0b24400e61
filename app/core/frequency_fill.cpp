/*
 * Plans new frequencies for working channels and words the outcome for the user. planFrequencyFill
 * sorts the carriers on the air into those that stay and those to place, narrows the range,
 * searches in rounds through placeAround and has weighResult check the outcome on a copy of the
 * settings. The FrequencyFill it returns feeds the rest: applyFrequencyFill writes it into the
 * settings, and the message functions turn it into text. They rely on one layout: found pairs by
 * index with the start of channels, keptKhz with the channels after those.
 */
#include "frequency_fill.h"

#include "frequency_carriers.h"
#include "mhz_text.h"
#include "rig_overview.h"
#include "shared_carriers.h"

#include <algorithm>
#include <map>

namespace ktl {

namespace {

// The carriers a find works with: the other units' channels, which stay, and by working channel
// the carriers it stands for on the units being edited.
struct FillCarriers {
    std::vector<TunedChannel> others;
    // Keyed by working channel; an entry holds several carriers when several edited units use that
    // channel.
    std::map<std::size_t, std::vector<TunedChannel>> working;
};

// The channels to fill and the twins.
FrequencyFill fillTargets(const UnitRoster &roster, const std::vector<TunedChannel> &onAir,
                          const FrequencyRules &rules, FillCarriers &carriers)
{
    FrequencyFill fill;
    fill.lowKhz = roster.commonFrequencyMin();
    fill.highKhz = roster.commonFrequencyMax();
    for (const TunedChannel &carrier : onAir) {
        const TunedChannel tuned{carrier.kHz, {}, carrier.unit, carrier.channel};
        if (!carrier.workingChannel) {
            carriers.others.push_back(tuned);
            continue;
        }
        // A working channel counts once, however many edited units it stands for.
        std::vector<TunedChannel> &standsFor = carriers.working[*carrier.workingChannel];
        // The list is empty just at the channel's first carrier: with channel 0 on two edited
        // units, 0 enters fill.channels once while both carriers are stored.
        if (standsFor.empty())
            fill.channels.push_back(*carrier.workingChannel);
        standsFor.push_back(tuned);
    }
    // When units count separately, a working channel on two edited units means two transmitters on
    // one frequency, so twinUnits becomes 2 and planFrequencyFill skips the search. Otherwise it
    // stays 0.
    if (rules.separateUnits)
        for (const auto &entry : carriers.working)
            if (entry.second.size() > 1)
                fill.twinUnits = std::max(fill.twinUnits, entry.second.size());
    // A requested count later cuts this list from the end, so ascending order makes the lowest
    // channels the ones filled.
    std::sort(fill.channels.begin(), fill.channels.end());
    fill.unreadUnits = unitsAwaitingSettings(roster);
    return fill;
}

// The carriers the search places around: the other units', the working channels not being
// placed, counted as the check counts them, and other systems'.
std::vector<std::uint32_t> fixedCarriers(const FillCarriers &carriers,
                                         const std::vector<std::size_t> &placing,
                                         const FrequencyRules &rules,
                                         const std::vector<std::uint32_t> &otherKhz)
{
    std::vector<TunedChannel> fixed = carriers.others;
    // A working channel missing from placing keeps its current carriers here, whether the
    // requested count cut it or an earlier round dropped it.
    for (const auto &[channel, standsFor] : carriers.working)
        if (std::find(placing.begin(), placing.end(), channel) == placing.end())
            fixed.insert(fixed.end(), standsFor.begin(), standsFor.end());
    std::vector<std::uint32_t> kHz = shareCarriers(fixed, rules.separateUnits).kHz;
    // Added after the sharing, so another system's frequency is not merged with a unit's carrier.
    kHz.insert(kHz.end(), otherKhz.begin(), otherKhz.end());
    return kHz;
}

// The asked channels in the order they give way when fewer frequencies fit than asked: the last
// ones give way first, those whose frequency is clean now before those in conflict (keeping a
// clean one costs nothing).
std::vector<std::size_t> givingWayLast(const std::vector<std::size_t> &asked,
                                       const FrequencyReport &now)
{
    std::vector<std::size_t> order = asked;
    const auto inConflict = [&](std::size_t channel) {
        // A channel beyond the report's rows counts as clean, which also keeps the index in range.
        return channel < now.channelConflicts.size() && !now.channelConflicts[channel].empty();
    };
    // Conflicted channels move to the front and both groups keep their order. With channels 0 to 3
    // asked and 1 and 3 in conflict, the order is 1, 3, 0, 2; if two frequencies fit, 1 and 3 get
    // them.
    std::stable_partition(order.begin(), order.end(), inConflict);
    return order;
}

FrequencyReport checkedAfter(const UnitRoster &roster, const WorkingSettings &working,
                             const FrequencyRules &rules, const AirContext &air)
{
    // Gathers the carriers anew, because the list given to planFrequencyFill holds the frequencies
    // from before the change.
    return checkCarriers(frequencyCarriers(roster, working), working.channels.size(), rules, air);
}

// Places the asked channels, fewer each round while the ones left over join the fixed carriers,
// until every channel still asked gets a clean frequency beside all that stays. Each round asks
// for fewer, so this ends; usually after one or two rounds.
void placeAround(FrequencyFill &fill, FrequencySearch search, const FillCarriers &carriers,
                 const FrequencyRules &rules, const std::vector<std::uint32_t> &otherKhz,
                 const FrequencyReport &now)
{
    std::vector<std::size_t> placing = givingWayLast(fill.channels, now);
    while (!placing.empty()) {
        // Rebuilt each round: channels dropped in the last one now stay on their old frequencies,
        // and the new ones must be clean beside them.
        search.fixedKhz = fixedCarriers(carriers, placing, rules, otherKhz);
        search.count = placing.size();
        fill.found = findFrequencies(search).foundKhz;
        if (fill.found.size() >= placing.size())
            break;
        // This always shortens the list: 6 asked and 4 found leaves 4 for the next round, with the
        // other two fixed. Finding nothing empties it and ends the loop.
        placing.resize(fill.found.size());
    }
    // Drops surplus results, so that found is exactly as long as the list of placed channels.
    fill.found.resize(placing.size());
    // The conflict-first order served to choose who gives way; sorted again, the lowest placed
    // channel takes the first frequency found.
    std::sort(placing.begin(), placing.end());
    std::vector<std::size_t> kept;
    for (const std::size_t channel : fill.channels)
        if (std::find(placing.begin(), placing.end(), channel) == placing.end())
            kept.push_back(channel);
    fill.channels = placing;
    fill.channels.insert(fill.channels.end(), kept.begin(), kept.end());
}

// Counts the channels in conflict with the frequencies found. The search promises clean
// frequencies beside everything that stays; should a result ever break that promise, or leave
// more channels in conflict than now, the air stays as it is.
void weighResult(FrequencyFill &fill, const UnitRoster &roster, const WorkingSettings &working,
                 const FrequencyRules &rules, const AirContext &air)
{
    for (std::size_t i = 0; i < fill.found.size(); ++i)
        fill.unchanged += working.channels[fill.channels[i]].frequency == fill.found[i] ? 1 : 0;
    // Tried on a copy, as the caller's settings change only through a later applyFrequencyFill.
    WorkingSettings after = working;
    applyFrequencyFill(fill, after);
    const FrequencyReport report = checkedAfter(roster, after, rules, air);
    fill.inConflictAfter = report.carriersInConflict;
    // The total alone is not enough: it can fall because old conflicts went away while a newly
    // placed channel still clashes.
    const bool placedInConflict = std::any_of(
        fill.channels.begin(), fill.channels.begin() + std::ptrdiff_t(fill.found.size()),
        [&](std::size_t c) { return !report.channelConflicts[c].empty(); });
    if (fill.inConflictAfter <= fill.inConflictBefore && !placedInConflict)
        return;
    fill.keptOldSet = true;
    // An empty found means that every channel is kept, so keptKhz is rebuilt from the first
    // channel on. inConflictAfter still holds the rejected result's count, which the message
    // quotes.
    fill.found.clear();
    fill.unchanged = 0;
    fill.keptKhz.clear();
    for (const std::size_t channel : fill.channels)
        fill.keptKhz.push_back(working.channels[channel].frequency);
}

} // namespace

FrequencyFill frequencyFillTargets(const UnitRoster &roster,
                                   const std::vector<TunedChannel> &carriers,
                                   const FrequencyRules &rules)
{
    FillCarriers sorted;
    return fillTargets(roster, carriers, rules, sorted);
}

FrequencyFill planFrequencyFill(const UnitRoster &roster, const WorkingSettings &working,
                                const std::vector<TunedChannel> &onAir, const FrequencyRules &rules,
                                const FillRequest &request, const FrequencyReport *known)
{
    FillCarriers carriers;
    FrequencyFill fill = fillTargets(roster, onAir, rules, carriers);
    // The request can narrow the common range but not widen it: 470–542 MHz with 500–600 requested
    // leaves 500–542. Ranges that do not meet put lowKhz above highKhz, and no search is run.
    if (request.range) {
        fill.lowKhz = std::max(fill.lowKhz, request.range->lowKhz);
        fill.highKhz = std::min(fill.highKhz, request.range->highKhz);
    }
    FrequencySearch search;
    search.lowKhz = fill.lowKhz;
    search.highKhz = fill.highKhz;
    search.stepKhz = kFillStepKhz;
    search.rules = rules;
    // Excluded and scanned ranges are merged separately for the counts in the message, then
    // together with the TV ranges for the search.
    const std::vector<FrequencyRange> excluded = mergedRanges(request.excluded);
    const std::vector<FrequencyRange> scanned = mergedRanges(request.scanned);
    std::vector<FrequencyRange> avoided = excluded;
    const std::vector<FrequencyRange> tv = tvRanges(request.tv);
    avoided.insert(avoided.end(), tv.begin(), tv.end());
    avoided.insert(avoided.end(), scanned.begin(), scanned.end());
    search.excluded = mergedRanges(std::move(avoided));
    fill.otherSystems = request.otherKhz.size();
    fill.excludedRanges = excluded.size();
    fill.tvChannels = request.tv.size();
    fill.scannedRanges = scanned.size();
    // Shortens the channels but not carriers.working, so those past the count still reach the
    // search as fixed carriers. A count above the number of channels changes nothing.
    if (request.count && *request.count < fill.channels.size())
        fill.channels.resize(*request.count);

    // What the check line shows now, and with the frequencies found, on the same air.
    const AirContext air{request.excluded, request.scanned, request.otherKhz, request.tv};
    const FrequencyReport now =
        known ? *known : checkCarriers(onAir, working.channels.size(), rules, air);
    fill.inConflictBefore = now.carriersInConflict;
    // No search without channels or a range, with twins that would clash, or while some units'
    // carriers are unknown. found then stays empty and the channels are listed as kept.
    if (!fill.channels.empty() && fill.lowKhz <= fill.highKhz && fill.twinUnits == 0 &&
        fill.unreadUnits == 0)
        placeAround(fill, search, carriers, rules, request.otherKhz, now);
    for (std::size_t i = fill.found.size(); i < fill.channels.size(); ++i)
        fill.keptKhz.push_back(working.channels[fill.channels[i]].frequency);
    // Nothing will be written, so the conflicts stay as they are and there is no result to weigh.
    if (fill.found.empty()) {
        fill.inConflictAfter = fill.inConflictBefore;
        return fill;
    }
    weighResult(fill, roster, working, rules, air);
    return fill;
}

void applyFrequencyFill(const FrequencyFill &fill, WorkingSettings &working)
{
    // Goes by found, not channels, so kept channels are not touched and an empty result writes
    // nothing. An index beyond these settings is skipped.
    for (std::size_t i = 0; i < fill.found.size(); ++i)
        if (fill.channels[i] < working.channels.size())
            working.channels[fill.channels[i]].frequency = fill.found[i];
}

bool frequencyFillNeedsConsent(const FrequencyFill &fill)
{
    // An empty result needs no consent even with conflicts on the air, because applying it changes
    // nothing.
    return !fill.found.empty() && fill.inConflictAfter > 0;
}

namespace {

std::string counted(std::size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string keptClearOf(const FrequencyFill &fill)
{
    std::vector<std::string> parts;
    if (fill.excludedRanges > 0)
        parts.push_back(counted(fill.excludedRanges, "excluded range", "excluded ranges"));
    if (fill.tvChannels > 0)
        parts.push_back(counted(fill.tvChannels, "TV channel", "TV channels"));
    if (fill.scannedRanges > 0)
        parts.push_back(counted(fill.scannedRanges, "range of strong signals from the scan",
                                "ranges of strong signals from the scan"));
    if (fill.otherSystems > 0)
        parts.push_back(
            counted(fill.otherSystems, "other system's frequency", "other systems' frequencies"));
    std::string text;
    // Joins the counts above zero, as in "2 excluded ranges, 1 TV channel and 3 other systems'
    // frequencies".
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text.empty() ? text : " Kept clear of " + text + ".";
}

std::string channelsInConflictText(std::size_t n) { return n == 0 ? "none" : std::to_string(n); }

// "Channel 4 keeps its frequency (502.000 MHz)", "Channels 3 and 4 keep their frequencies
// (494.000, 502.000 MHz)".
std::string keptText(const FrequencyFill &fill)
{
    const std::size_t placed = fill.found.size();
    std::vector<std::string> channels;
    std::string mhz;
    // keptKhz starts at the first kept channel: with 4 placed, channels[4] goes with keptKhz[0]
    // and is shown as its index plus one.
    for (std::size_t i = placed; i < fill.channels.size(); ++i) {
        channels.push_back(std::to_string(fill.channels[i] + 1));
        mhz += (i == placed ? "" : ", ") + formatMhz(fill.keptKhz[i - placed]).toStdString();
    }
    if (channels.size() == 1)
        return "Channel " + channels.front() + " keeps its frequency (" + mhz + " MHz)";
    std::string list;
    for (std::size_t i = 0; i < channels.size(); ++i)
        list += (i == 0 ? "" : i + 1 == channels.size() ? " and " : ", ") + channels[i];
    return "Channels " + list + " keep their frequencies (" + mhz + " MHz)";
}

// The order of the tests matters: twins, unread units and a rejected result also leave found
// empty, and would read as "no clean frequency fits" if the test for nothing placed came first.
std::string placedMessage(const FrequencyFill &fill)
{
    const std::size_t asked = fill.channels.size();
    const std::size_t placed = fill.found.size();
    if (asked == 0)
        return "No enabled channels to place frequencies on.";
    if (fill.twinUnits > 1)
        return "No frequencies placed: the " + std::to_string(fill.twinUnits) +
               " units being edited would all get the same frequencies, and the rules count each "
               "unit's channels as separate transmitters, so every channel would clash with its "
               "twin. Edit one unit at a time, or change that rule under \"Rules\u2026\".";
    if (fill.unreadUnits > 0)
        return "No frequencies placed: " + awaitingSettingsText(fill.unreadUnits) +
               ", whose channels the new frequencies must keep clear of. Find again once they "
               "are read.";
    if (fill.keptOldSet)
        return "Kept the old frequencies: with the ones found, " +
               counted(fill.inConflictAfter, "channel", "channels") + " would be in conflict, " +
               channelsInConflictText(fill.inConflictBefore) + " now.";
    if (placed == asked)
        return "Placed " + std::to_string(placed) +
               (placed == 1 ? " clean frequency." : " clean frequencies.");
    const std::string range = formatMhz(fill.lowKhz).toStdString() + "\u2013" +
                              formatMhz(fill.highKhz).toStdString() + " MHz";
    if (placed == 0)
        return "No frequencies placed: no clean frequency fits in " + range + ".";
    return "Placed " + std::to_string(placed) + " of " + std::to_string(asked) +
           " frequencies: no more clean frequencies fit in " + range + ". " + keptText(fill) +
           (asked - placed == 1 ? ", and the new ones are clean beside it."
                                : ", and the new ones are clean beside them.");
}

} // namespace

std::string frequencyFillMessage(const FrequencyFill &fill)
{
    std::string message = placedMessage(fill);
    if (!fill.found.empty() && fill.unchanged == fill.found.size())
        message += fill.unchanged == 1 ? " It is the frequency its channel has now."
                                       : " Each is the frequency its channel has now.";
    // The sentence on what was kept clear of is left off when there was nothing to place, the
    // search was held back or its result was rejected. It stays when nothing fitted.
    return fill.channels.empty() || fill.twinUnits > 1 || fill.unreadUnits > 0 || fill.keptOldSet
               ? message
               : message + keptClearOf(fill);
}

std::string frequencyFillConflictText(const FrequencyFill &fill)
{
    if (!frequencyFillNeedsConsent(fill))
        return {};
    // The text can call the new frequencies clean because weighResult discards a result in which a
    // placed channel has a conflict.
    return "Channels in conflict: " + channelsInConflictText(fill.inConflictBefore) + " now, " +
           std::to_string(fill.inConflictAfter) +
           " with the new frequencies. The new frequencies are clean; the conflicts left are "
           "among channels this find does not change.";
}

} // namespace ktl
