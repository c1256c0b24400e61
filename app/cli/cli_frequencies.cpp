// The frequencies commands of the command line: the check over the connected units or a
// frequency file, and the search for clean frequencies.
#include "cli_session.h"

#include "app_controller.h"
#include "cli_support.h"
#include "frequency_check.h"
#include "frequency_list.h"
#include "frequency_range.h"
#include "outside_file.h"
#include "scan_file.h"
#include "shared_carriers.h"
#include "tv_channels.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <ostream>
#include <thread>

namespace ktl {

namespace {

// These names are the "kind" values of the JSON document, so changing one changes what readers of
// that document must match.
const char *kindName(ConflictKind kind)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a newly added kind. The return after the switch covers only a value outside the enumeration.
    switch (kind) {
    case ConflictKind::Spacing:
        return "spacing";
    case ConflictKind::Im3:
        return "im3";
    case ConflictKind::Im5:
        return "im5";
    case ConflictKind::Im3x3:
        return "im3x3";
    }
    return "";
}

// The labels of a carrier's channels, in their order.
nlohmann::ordered_json carrierLabels(const std::vector<TunedChannel> &channels,
                                     const SharedCarriers &shared, std::size_t carrier)
{
    auto labels = nlohmann::ordered_json::array();
    // The channel list holds indexes into channels, not channel numbers. It is empty for a carrier
    // of another system, which therefore yields an empty array.
    for (const std::size_t c : shared.channels[carrier])
        labels.push_back(channels[c].label);
    return labels;
}

// Every conflict while they are few; past that, how many hit each carrier. Each carrier is named
// by its frequency and the labels of its channels, and each repeat by its unit and channels.
nlohmann::ordered_json checkDocument(const std::vector<TunedChannel> &channels,
                                     const SharedCarriers &shared, const FrequencyCheck &check,
                                     std::size_t channelsInConflict)
{
    auto list = nlohmann::ordered_json::array();
    // Conflicts refer to carriers by index, and the same index is used in shared.kHz,
    // shared.labels and shared.channels. All three must come from the very list that was checked.
    for (const Conflict &c : check.conflicts) {
        auto sources = nlohmann::ordered_json::array();
        auto sourceLabels = nlohmann::ordered_json::array();
        // The two arrays run in parallel: sourceLabels[n] is itself an array, holding the labels
        // of every channel on the carrier at sources[n].
        for (std::size_t s : c.sources) {
            sources.push_back(shared.kHz[s]);
            sourceLabels.push_back(carrierLabels(channels, shared, s));
        }
        list.push_back({{"kind", kindName(c.kind)},
                        {"hit", shared.kHz[c.hit]},
                        {"sources", sources},
                        {"product", c.productKhz},
                        {"offset", c.offsetKhz},
                        {"hitLabels", carrierLabels(channels, shared, c.hit)},
                        {"sourceLabels", sourceLabels}});
    }
    // "carriers" also counts the other systems' carriers added for the check. With 10 carriers of
    // the channels and 2 others it is 12, and checkFrequencies() later adds "otherCarriers" as 2.
    nlohmann::ordered_json document = {{"carriers", shared.kHz.size()},
                                       {"conflictCount", check.conflictCount},
                                       {"carriersInConflict", check.carriersInConflict},
                                       {"truncated", !check.complete},
                                       {"conflicts", list}};
    // A truncated list may leave out a carrier entirely, so the counts per carrier fill the gap.
    // For another system's carrier "labels" is empty, and only "label" tells whose it is.
    if (!check.complete) {
        auto hits = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < shared.kHz.size(); ++i)
            if (check.conflictCounts[i] > 0)
                hits.push_back({{"hit", shared.kHz[i]},
                                {"label", shared.labels[i]},
                                {"conflicts", check.conflictCounts[i]},
                                {"labels", carrierLabels(channels, shared, i)}});
        document["hits"] = hits;
    }
    // This counts channels, not carriers, and can exceed the number of carriers when channels
    // share one: two channels on one carrier and a third on another make 3 channels on 2 carriers.
    document["channels"] = channels.size();
    document["channelsInConflict"] = channelsInConflict;
    auto carriers = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < shared.kHz.size(); ++i)
        carriers.push_back(
            {{"frequency", shared.kHz[i]}, {"labels", carrierLabels(channels, shared, i)}});
    document["carrierLabels"] = carriers;
    auto repeats = nlohmann::ordered_json::array();
    // A repeat holds the index of the earlier channel, and index 0 is valid, so the test must be
    // on the optional and not on its value. Channel numbers are kept from zero and written from
    // one. A channel from a file has no unit and gets an empty one.
    for (std::size_t i = 0; i < channels.size(); ++i)
        if (const std::optional<std::size_t> earlier = shared.repeats[i])
            repeats.push_back({{"label", channels[i].label},
                               {"frequency", channels[i].kHz},
                               {"unit", channels[i].unit.value_or("")},
                               {"channel", channels[i].channel + 1},
                               {"repeatsChannel", channels[*earlier].channel + 1}});
    document["repeats"] = repeats;
    return document;
}

// Each carrier in conflict with its nearest conflicts, then how many more it has, and each
// repeat after the carrier it repeats.
std::string checkText(const std::vector<TunedChannel> &channels, const SharedCarriers &shared,
                      const FrequencyCheck &check, const std::vector<std::uint64_t> &ownConflicts)
{
    // Labels can come from a file, so they are made printable before they reach the text. The copy
    // keeps the carrier order, because conflictText() looks labels up by carrier index.
    std::vector<std::string> labels;
    labels.reserve(shared.labels.size());
    for (const std::string &label : shared.labels)
        labels.push_back(printableText(label));
    std::string text;
    for (std::size_t hit = 0; hit < shared.kHz.size(); ++hit) {
        const std::string mhz = " (" + mhzText(shared.kHz[hit]) + " MHz):\n";
        // Other systems' conflicts among themselves are theirs, not the channels'.
        if (check.conflictCounts[hit] > ownConflicts[hit]) {
            text += labels[hit] + mhz;
            for (const Conflict &c : check.nearest[hit])
                text += "  " + conflictText(c, shared.kHz, labels) + "\n";
            // The nearest conflicts are part of the total, so the unsigned difference cannot wrap:
            // 12 conflicts with 5 of them shown give "and 7 more". A difference of zero prints
            // nothing.
            if (const std::uint64_t more = check.conflictCounts[hit] - check.nearest[hit].size())
                text += "  and " + std::to_string(more) + " more\n";
        }
        // Repeats are written even when their carrier has no conflict and so got no heading above.
        // Carriers of other systems have no channels and add nothing here.
        for (const std::size_t c : shared.channels[hit])
            if (const std::optional<std::size_t> earlier = shared.repeats[c])
                text += printableText(channels[c].label) + mhz + "  " +
                        repeatText(channels[c].channel, channels[*earlier].channel) + "\n";
    }
    return text;
}

} // namespace

// Reads a file on a detached thread while this thread waits under the command's timeout and
// interrupt handling. The task holds its own copies of path, most and what, since the read may
// outlive this call.
QByteArray CliSession::outsideFileBytes(const QString &path, std::size_t most,
                                        const std::string &what)
{
    const std::string shown = printableText(path.toStdString());
    // A thread of its own, not one of the global pool, which is waited for when the program
    // ends: a read that hangs on a stalled file system ends the command at --timeout and must
    // not keep the program from ending then.
    std::packaged_task<OutsideFile()> task(
        [path, most, what] { return readOutsideFile(path, most, what); });
    // The future must be taken before the task is moved into the thread. Unlike one from
    // std::async, it does not block in its destructor, so leaving early does not wait for the
    // read.
    std::future<OutsideFile> reading = task.get_future();
    std::thread(std::move(task)).detach();
    // The zero wait only polls, which leaves the waiting, the timeout and the interrupt to
    // waitUntil().
    const WaitEnd end = waitUntil(
        [&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    if (end == WaitEnd::Interrupted)
        stopped("reading " + shown);
    if (end == WaitEnd::TimedOut) {
        m_err << shown << " was not read within " << secondsText(m_request.timeoutMs) << ".\n";
        throw CliExit{kExitFailed};
    }
    // An exception thrown by the read on its own thread is stored in the future and thrown again
    // here.
    OutsideFile file = reading.get();
    if (!file.bytes)
        throw UsageError("Cannot read " + shown + ": " + printableText(file.problem) + ".");
    return std::move(*file.bytes);
}

// Turns a frequency file into carriers, all or nothing: a single line with a problem refuses the
// whole file. It serves both the file to check and the file of other systems' carriers.
CliSession::Carriers CliSession::fileCarriers(const QString &path)
{
    const std::string shown = printableText(path.toStdString());
    const QByteArray bytes = outsideFileBytes(path, kMaxFrequencyListBytes, "a frequency list");
    FrequencyList list = parseFrequencyList(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!list.problems.empty()) {
        for (std::string &problem : list.problems)
            problem = printableText(problem);
        // The parser lists only some of the problems and counts the rest, so the message stays
        // short while still telling how many lines need attention.
        if (list.unlistedProblems > 0)
            list.problems.push_back("and " + std::to_string(list.unlistedProblems) + " more lines");
        throw UsageError(shown + " has lines without a usable frequency:\n" +
                         joinedTexts(list.problems, "\n"));
    }
    if (list.frequencies.empty())
        throw UsageError(shown + " holds no frequency.");
    // The limit holds for each file by itself, not for the checked channels and the other systems'
    // carriers together.
    if (list.frequencies.size() > kMaxCheckedCarriers)
        throw UsageError(shown + " holds " + std::to_string(list.frequencies.size()) +
                         " frequencies; at most " + std::to_string(kMaxCheckedCarriers) +
                         " are checked.");
    Carriers carriers;
    for (const ListedFrequency &f : list.frequencies)
        carriers.push_back({f.kHz, f.label.empty() ? "line " + std::to_string(f.line) : f.label,
                            std::nullopt, f.line - 1});
    return carriers;
}

// Collects the enabled channels of the connected units. The library is started first, because the
// units and their display names come from it.
CliSession::Carriers CliSession::unitCarriers()
{
    startLibrary();
    Carriers carriers;
    for (const UnitInfo *u : settledUnits(true)) {
        const std::string name = m_controller->roster().displayName(u->uuid);
        // Disabled channels are skipped but still counted, so labels keep the unit's own
        // numbering: with channels 1 and 3 enabled, the labels end in "ch 1" and "ch 3".
        for (std::size_t i = 0; i < u->settings->channels.size(); ++i)
            if (u->settings->channels[i].channelEnable)
                carriers.push_back({u->settings->channels[i].frequency,
                                    name + " ch " + std::to_string(i + 1), u->uuid, i});
    }
    return carriers;
}

// Joins the excluded, TV and scanned ranges into one list for the search, which needs no reason
// for a range. The check reads the three lists separately so that it can name the reason.
std::vector<FrequencyRange> CliSession::AirInputs::ranges() const
{
    std::vector<FrequencyRange> all = excluded;
    const std::vector<FrequencyRange> tvChannels = tvRanges(tv);
    all.insert(all.end(), tvChannels.begin(), tvChannels.end());
    all.insert(all.end(), scanned.begin(), scanned.end());
    return mergedRanges(std::move(all));
}

// Keeps the order and any duplicates of fixed, because checkFrequencies() matches the resulting
// conflict counts to those carriers by position.
std::vector<std::uint32_t> CliSession::AirInputs::fixedKhz() const
{
    std::vector<std::uint32_t> kHz;
    for (const TunedChannel &carrier : fixed)
        kHz.push_back(carrier.kHz);
    return kHz;
}

// Gathers what else occupies the air: excluded ranges, TV channels, other systems' carriers and
// scan results. The band affects only the summary message about the scan; the ranges returned are
// the same with or without it.
CliSession::AirInputs CliSession::airInputs(std::optional<FrequencyRange> band)
{
    AirInputs inputs;
    inputs.excluded = mergedRanges(m_request.excluded);
    inputs.tv = m_request.tv.channels();
    if (m_request.fixedFile)
        inputs.fixed = fileCarriers(*m_request.fixedFile);
    // Without a scan, readings and scanned stay empty and no summary is written.
    if (!m_request.scanFile)
        return inputs;
    const std::string shown = printableText(m_request.scanFile->toStdString());
    const QByteArray bytes =
        outsideFileBytes(*m_request.scanFile, kMaxScanFileBytes, "a scanner's file");
    ScanFile scan =
        parseScanFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // A line that is not read could be the strongest signal in the room.
    if (!scan.problems.empty()) {
        for (std::string &problem : scan.problems)
            problem = printableText(problem);
        if (scan.unlistedProblems > 0)
            scan.problems.push_back("and " + std::to_string(scan.unlistedProblems) + " more lines");
        throw UsageError(shown + " has lines without a reading:\n" +
                         joinedTexts(scan.problems, "\n"));
    }
    // This check must also come before the search for the lowest and highest reading below, which
    // would otherwise dereference the end of an empty list.
    if (scan.readings.empty())
        throw UsageError(shown + " holds no reading.");
    const double threshold = m_request.scanThresholdDbm;
    inputs.readings = scan.readings;
    inputs.scanned = scanExclusions(scan.readings, threshold, m_request.rules.spacingKhz);
    // The comparison is strict: at a threshold of -80 dBm, a reading of exactly -80 is not counted
    // and one of -79 is. This count is only for the message.
    const auto above = std::count_if(scan.readings.begin(), scan.readings.end(),
                                     [&](const ScanReading &r) { return r.dBm > threshold; });
    // Without a band from the caller, the summary covers the span from the lowest to the highest
    // frequency read, whatever order the readings have in the file.
    if (!band) {
        const auto [low, high] = std::minmax_element(
            scan.readings.begin(), scan.readings.end(),
            [](const ScanReading &a, const ScanReading &b) { return a.kHz < b.kHz; });
        band = FrequencyRange{low->kHz, high->kHz};
    }
    // The amount kept clear counts only the part inside the band, and only ranges that stem from
    // the scan, not the excluded or TV ranges.
    m_err << "Scan " << shown << ": " << scan.readings.size() << " readings, " << above << " above "
          << dbmText(threshold) << " dBm; they keep "
          << mhzText(
                 static_cast<std::int64_t>(coveredKhz(inputs.scanned, band->lowKhz, band->highKhz)))
          << " MHz of " << rangeText(*band) << " clear.\n";
    return inputs;
}

// Checks the channels against each other, against other systems' carriers and against ranges not
// to be used, then reports the result as JSON or text. Findings of any of these kinds make the
// command fail.
int CliSession::checkFrequencies()
{
    // The files first: one that cannot be used ends the command before any wait for units.
    const AirInputs air = airInputs(std::nullopt);
    const Carriers channels = m_request.file ? fileCarriers(*m_request.file) : unitCarriers();
    SharedCarriers shared = shareCarriers(channels, m_request.rules.separateUnits);
    // Marks the border in the carrier lists: indexes below own are the channels' carriers, those
    // from own on belong to other systems.
    const std::size_t own = shared.kHz.size();
    // Other systems' carriers join the check as carriers of their own, never shared with a
    // channel: a channel on the same frequency conflicts with them.
    for (const TunedChannel &other : air.fixed) {
        // The three lists must grow together, as one index serves them all. carrierOf and repeats
        // go by channel, so they need no new entries.
        shared.kHz.push_back(other.kHz);
        shared.labels.push_back("other system: " + other.label);
        shared.channels.emplace_back();
    }
    // Each output asks only for what it uses: the text prints the nearest conflicts of each
    // carrier, the JSON document the overall list.
    const FrequencyCheckLimits limits{m_request.json ? 0 : kConflictLinesPerChannel,
                                      m_request.json ? kMaxListedConflicts : 0};
    // The ktl:: prefix is needed, because inside this member function the plain name finds the
    // member and hides the free function.
    const FrequencyCheck check = ktl::checkFrequencies(shared.kHz, m_request.rules, limits);
    // What the other systems have among themselves counts against none of the channels.
    std::vector<std::uint64_t> ownConflicts(shared.kHz.size(), 0);
    if (!air.fixed.empty()) {
        // A second check of the other systems alone gives the conflicts they have without the
        // channels. Only its counts are read.
        const FrequencyCheck others =
            ktl::checkFrequencies(air.fixedKhz(), m_request.rules, FrequencyCheckLimits{});
        // Other systems' carriers start at own in the joint list: with own at 8, the one at
        // position 2 has index 10. Entries for the channels' carriers stay zero, so all their
        // conflicts count.
        for (std::size_t i = 0; i < air.fixed.size(); ++i)
            ownConflicts[own + i] = others.conflictCounts[i];
    }
    // Conflicts are counted at the carrier that is hit. A product of two channels can fall on
    // another system's carrier while neither channel is hit, so this case needs a flag of its own.
    bool othersHit = false;
    for (std::size_t i = own; i < shared.kHz.size(); ++i)
        othersHit = othersHit || check.conflictCounts[i] > ownConflicts[i];
    // The channels to change: every one on a carrier in conflict, and every repeat.
    std::size_t inConflict = 0;
    bool repeated = false;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        repeated = repeated || shared.repeats[i];
        // The condition covers both tests before the choice of 1 or 0, so a channel that is in
        // conflict and also a repeat counts once. Three channels on one carrier in conflict count
        // as three.
        inConflict += check.conflictCounts[shared.carrierOf[i]] > 0 || shared.repeats[i] ? 1 : 0;
    }
    // Channels on frequencies that must not be used.
    std::vector<std::string> excludedLines;
    auto excludedJson = nlohmann::ordered_json::array();
    for (const TunedChannel &channel : channels) {
        // The first match wins, in the order excluded range, TV channel, scan, so each channel is
        // reported at most once even where the ranges overlap.
        const FrequencyRange *range = rangeHolding(air.excluded, channel.kHz);
        const TvChannel *tv = range ? nullptr : tvChannelHolding(air.tv, channel.kHz);
        const FrequencyRange *scanned =
            range || tv ? nullptr : rangeHolding(air.scanned, channel.kHz);
        if (!range && !tv && !scanned)
            continue;
        excludedLines.push_back(
            printableText(channel.label) + " (" + mhzText(channel.kHz) + " MHz): " +
            (range ? "inside the excluded range " + rangeText(*range)
             : tv  ? "inside " + tvChannelText(*tv)
                   : "inside " + rangeText(*scanned) + ", kept clear of a signal the scan found"));
        // Reading *scanned is valid here, since a channel with no match at all has already been
        // skipped.
        const FrequencyRange &held = range ? *range : tv ? tv->range : *scanned;
        excludedJson.push_back({{"label", channel.label},
                                {"frequency", channel.kHz},
                                {"low", held.lowKhz},
                                {"high", held.highKhz},
                                {"scan", scanned != nullptr}});
        // The key is present only for TV channels. back() is the entry just added for this
        // channel.
        if (tv)
            excludedJson.back()["tvChannel"] = tv->number;
    }
    if (m_request.json) {
        nlohmann::ordered_json document = checkDocument(channels, shared, check, inConflict);
        document["otherCarriers"] = air.fixed.size();
        document["excludedChannels"] = excludedJson;
        print(document);
    } else {
        std::string text = checkText(channels, shared, check, ownConflicts);
        for (const std::string &line : excludedLines)
            text += line + "\n";
        // The summary counts conflicts and repeats but not excluded channels, so the command can
        // fail with a count of zero; the lines above it then give the reason.
        printText(text + frequencyCheckSummary(channels.size(), inConflict) + "\n");
    }
    const bool clean = inConflict == 0 && !repeated && !othersHit && excludedLines.empty();
    return clean ? kExitDone : kExitFailed;
}

// Searches the requested band for clean frequencies that also keep clear of everything airInputs()
// gathers. The band is passed along so that the scan summary speaks of the same range.
int CliSession::findFrequencies()
{
    FrequencySearch search;
    search.lowKhz = m_request.lowKhz;
    search.highKhz = m_request.highKhz;
    const AirInputs air = airInputs(FrequencyRange{search.lowKhz, search.highKhz});
    // Only the carrier frequencies are needed here; their labels and channels play no part in the
    // search.
    search.fixedKhz = shareCarriers(air.fixed, m_request.rules.separateUnits).kHz;
    search.excluded = air.ranges();
    search.stepKhz = m_request.stepKhz;
    search.count = m_request.count;
    search.rules = m_request.rules;
    const FrequencySearchResult result = ktl::findFrequencies(search);
    if (m_request.json) {
        print({{"found", result.foundKhz}, {"asked", m_request.count}});
    } else {
        std::string text;
        for (std::uint32_t kHz : result.foundKhz)
            text += mhzText(kHz) + "\n";
        printText(text);
    }
    // An incomplete search still prints what it found, so the shortfall is told separately and the
    // exit code reports failure.
    if (!result.complete)
        m_err << "Found " << result.foundKhz.size() << " of " << m_request.count
              << " clean frequencies in " << mhzText(m_request.lowKhz) << "–"
              << mhzText(m_request.highKhz) << " MHz.\n";
    return result.complete ? kExitDone : kExitFailed;
}

} // namespace ktl
