/*
 * Holds the ranges, TV channels, foreign frequencies and scan readings to keep clear of, and works
 * out from them what to avoid. Each setter brings its input to a standard form or compares it
 * first, and returns silently when nothing would change. The loaders read and parse a whole file
 * before they touch a member, so a refused file leaves the earlier data in place. Every accepted
 * change ends in changed(), which drops the cached context before listeners are told. The queries
 * derive their results from the members for the spacing they are given.
 */
#include "air_inputs_setting.h"

#include "frequency_list.h"
#include "mhz_text.h"
#include "outside_file.h"

#include <QFileInfo>

#include <algorithm>

namespace ktl {

namespace {

// Nothing is copied, so the bytes must outlive the view; both loaders keep the file's contents in
// a local while parsing.
std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Needs at least one problem, since it takes the front and subtracts one from an unsigned size.
// With 3 problems listed and 2 unlisted it gives the first and "(and 4 more lines)".
std::string firstProblem(const std::vector<std::string> &problems, std::size_t unlisted)
{
    const std::size_t more = problems.size() - 1 + unlisted;
    return problems.front() +
           (more == 0 ? std::string() : " (and " + std::to_string(more) + " more lines)");
}

} // namespace

// To be called after the members are set. The cached context goes first, so a listener that asks
// for it during the announcement gets a new one.
void AirInputsSetting::changed()
{
    m_contextSpacing.reset();
    touch();
    announce();
}

void AirInputsSetting::setExcluded(std::vector<FrequencyRange> ranges)
{
    // Merging before the comparison means that the same ranges in another order are no change, and
    // m_excluded is always stored merged.
    ranges = mergedRanges(std::move(ranges));
    if (ranges == m_excluded)
        return;
    m_excluded = std::move(ranges);
    changed();
}

void AirInputsSetting::addExcluded(const std::vector<FrequencyRange> &ranges)
{
    std::vector<FrequencyRange> all = m_excluded;
    all.insert(all.end(), ranges.begin(), ranges.end());
    setExcluded(std::move(all));
}

void AirInputsSetting::setTv(TvExclusion tv)
{
    // std::unique removes only neighbours that are equal, hence the sort: 5, 3, 5 becomes 3, 5.
    std::sort(tv.numbers.begin(), tv.numbers.end());
    tv.numbers.erase(std::unique(tv.numbers.begin(), tv.numbers.end()), tv.numbers.end());
    if (tv == m_tv)
        return;
    m_tv = std::move(tv);
    changed();
}

std::optional<std::string> AirInputsSetting::addTv(const TvExclusion &tv)
{
    // The join is tried on a copy, so a refusal leaves m_tv as it was.
    TvExclusion joined = m_tv;
    if (std::optional<std::string> problem = joinTvExclusions(joined, tv))
        return problem;
    setTv(std::move(joined));
    return std::nullopt;
}

std::optional<std::string> AirInputsSetting::loadOtherSystems(const QString &path)
{
    const OutsideFile file = readOutsideFile(path, kMaxFrequencyListBytes, "a frequency list");
    if (!file.bytes)
        return file.problem;
    const FrequencyList list = parseFrequencyList(view(*file.bytes));
    if (!list.problems.empty())
        return firstProblem(list.problems, list.unlistedProblems);
    if (list.frequencies.empty())
        return "it holds no frequency";
    // Nothing refuses the file from here on. The new list replaces the old one rather than adding
    // to it.
    m_otherKhz.clear();
    for (const ListedFrequency &f : list.frequencies)
        m_otherKhz.push_back(f.kHz);
    m_otherSource = QFileInfo(path).fileName();
    changed();
    return std::nullopt;
}

void AirInputsSetting::clearOtherSystems()
{
    // Clearing an empty list announces nothing.
    if (m_otherKhz.empty())
        return;
    m_otherKhz.clear();
    m_otherSource.clear();
    changed();
}

std::optional<std::string> AirInputsSetting::loadScan(const QString &path)
{
    const OutsideFile file = readOutsideFile(path, kMaxScanFileBytes, "a scanner's file");
    if (!file.bytes)
        return file.problem;
    ScanFile scan = parseScanFile(view(*file.bytes));
    if (!scan.problems.empty())
        return firstProblem(scan.problems, scan.unlistedProblems);
    if (scan.readings.empty())
        return "it holds no reading";
    m_scan = std::move(scan.readings);
    m_scanSource = QFileInfo(path).fileName();
    changed();
    return std::nullopt;
}

void AirInputsSetting::clearScan()
{
    if (m_scan.empty())
        return;
    m_scan.clear();
    m_scanSource.clear();
    changed();
}

void AirInputsSetting::setScanThresholdDbm(double dBm)
{
    if (dBm == m_thresholdDbm)
        return;
    m_thresholdDbm = dBm;
    changed();
}

std::vector<FrequencyRange> AirInputsSetting::rangesToAvoid(std::uint32_t spacingKhz) const
{
    // The three sources may overlap, so they are merged once at the end. Unlike context(), this is
    // worked out anew on each call.
    std::vector<FrequencyRange> all = m_excluded;
    const std::vector<FrequencyRange> tv = tvRanges(m_tv.channels());
    all.insert(all.end(), tv.begin(), tv.end());
    if (!m_scan.empty()) {
        const std::vector<FrequencyRange> scanned =
            scanExclusions(m_scan, m_thresholdDbm, spacingKhz);
        all.insert(all.end(), scanned.begin(), scanned.end());
    }
    return mergedRanges(std::move(all));
}

const AirContext &AirInputsSetting::context(std::uint32_t spacingKhz) const
{
    // An empty optional differs from every spacing, so the reset in changed() forces a rebuild
    // here. Only one spacing is kept: calls that alternate between two rebuild each time, and a
    // rebuild overwrites the object that earlier references point to.
    if (m_contextSpacing != spacingKhz) {
        // The sources stay apart here, and the scanned ranges are left empty unless there is a
        // scan.
        m_context = {m_excluded, {}, m_otherKhz, m_tv.channels()};
        if (!m_scan.empty())
            m_context.scanned = scanExclusions(m_scan, m_thresholdDbm, spacingKhz);
        m_contextSpacing = spacingKhz;
    }
    return m_context;
}

std::string AirInputsSetting::scanSummary(const FrequencyRange &band,
                                          std::uint32_t spacingKhz) const
{
    if (m_scan.empty())
        return {};
    // A reading exactly at the threshold is not counted as above it.
    const auto above = std::count_if(m_scan.begin(), m_scan.end(),
                                     [&](const ScanReading &r) { return r.dBm > m_thresholdDbm; });
    // Only the part of the scan's exclusions that lies inside the band is counted, in kHz: 8400 is
    // shown as 8.400 MHz.
    const std::uint64_t kept =
        coveredKhz(scanExclusions(m_scan, m_thresholdDbm, spacingKhz), band.lowKhz, band.highKhz);
    return std::to_string(m_scan.size()) + (m_scan.size() == 1 ? " reading, " : " readings, ") +
           std::to_string(above) + " above " + dbmText(m_thresholdDbm) + " dBm; they keep " +
           formatMhz(static_cast<std::uint32_t>(kept)).toStdString() + " MHz of " +
           rangeText(band) + " clear";
}

} // namespace ktl
