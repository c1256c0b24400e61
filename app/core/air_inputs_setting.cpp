/*
 * Keeps the three inputs apart and derives from them, on request, what a frequency search should
 * avoid. The loaders work on local results and assign members only after the last check, so a
 * refused file leaves the earlier data whole. Every accepted change ends in changed(), which drops
 * the cached context before listeners hear of it. What the scan rules out depends on the caller's
 * spacing, so the raw readings are stored and the ranges computed from them.
 */
#include "air_inputs_setting.h"

#include "frequency_list.h"
#include "mhz_text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ktl {

namespace {

// The file's bytes, at most one past limit whatever the file claims its size is; or why not.
std::optional<QByteArray> readAtMost(const QString &path, std::size_t limit, std::string &problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString().toStdString();
        return std::nullopt;
    }
    // The one extra byte tells a file over the limit from one exactly at it, without reading the
    // rest into memory.
    QByteArray bytes = file.read(static_cast<qint64>(limit) + 1);
    // A failed read can also return an empty array, so the error is asked for rather than judged
    // from the size.
    if (file.error() != QFileDevice::NoError) {
        problem = file.errorString().toStdString();
        return std::nullopt;
    }
    if (static_cast<std::size_t>(bytes.size()) > limit) {
        problem = "the file is larger than " + std::to_string(limit / (1024 * 1024)) + " MB";
        return std::nullopt;
    }
    return bytes;
}

// Borrows the bytes without copying: the array must outlive the view and stay unmodified.
std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Needs at least one problem, since front() and the subtraction both rely on it. With 3 problems
// listed and 5 unlisted it shows the first and "(and 7 more lines)".
std::string firstProblem(const std::vector<std::string> &problems, std::size_t unlisted)
{
    const std::size_t more = problems.size() - 1 + unlisted;
    return problems.front() +
           (more == 0 ? std::string() : " (and " + std::to_string(more) + " more lines)");
}

} // namespace

void AirInputsSetting::changed()
{
    // The cache goes first, because a listener may call context() while announce() is still
    // emitting. That signal is the base class's own changed(), which this method hides by name.
    m_contextSpacing.reset();
    touch();
    announce();
}

void AirInputsSetting::setExcluded(std::vector<FrequencyRange> ranges)
{
    // m_excluded is stored merged, so the comparison needs merged input too: the same ranges in
    // another order are then no change.
    ranges = mergedRanges(std::move(ranges));
    if (ranges == m_excluded)
        return;
    m_excluded = std::move(ranges);
    changed();
}

void AirInputsSetting::addExcluded(const std::vector<FrequencyRange> &ranges)
{
    // Going through setExcluded() merges old and new together; adding a range that is already
    // covered announces nothing.
    std::vector<FrequencyRange> all = m_excluded;
    all.insert(all.end(), ranges.begin(), ranges.end());
    setExcluded(std::move(all));
}

std::optional<std::string> AirInputsSetting::loadOtherSystems(const QString &path)
{
    std::string problem;
    const std::optional<QByteArray> bytes = readAtMost(path, kMaxFrequencyListBytes, problem);
    if (!bytes)
        return problem;
    const FrequencyList list = parseFrequencyList(view(*bytes));
    if (!list.problems.empty())
        return firstProblem(list.problems, list.unlistedProblems);
    if (list.frequencies.empty())
        return "it holds no frequency";
    // A loaded list replaces the one before it; the two are not joined.
    m_otherKhz.clear();
    for (const ListedFrequency &f : list.frequencies)
        m_otherKhz.push_back(f.kHz);
    m_otherSource = QFileInfo(path).fileName();
    changed();
    return std::nullopt;
}

void AirInputsSetting::clearOtherSystems()
{
    if (m_otherKhz.empty())
        return;
    m_otherKhz.clear();
    m_otherSource.clear();
    changed();
}

std::optional<std::string> AirInputsSetting::loadScan(const QString &path)
{
    std::string problem;
    const std::optional<QByteArray> bytes = readAtMost(path, kMaxScanFileBytes, problem);
    if (!bytes)
        return problem;
    ScanFile scan = parseScanFile(view(*bytes));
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

// Other systems' frequencies are not part of this result; they reach the check through context().
std::vector<FrequencyRange> AirInputsSetting::rangesToAvoid(std::uint32_t spacingKhz) const
{
    std::vector<FrequencyRange> all = m_excluded;
    if (!m_scan.empty()) {
        const std::vector<FrequencyRange> scanned =
            scanExclusions(m_scan, m_thresholdDbm, spacingKhz);
        all.insert(all.end(), scanned.begin(), scanned.end());
    }
    return mergedRanges(std::move(all));
}

const AirContext &AirInputsSetting::context(std::uint32_t spacingKhz) const
{
    // An empty optional differs from every spacing, so the first call after a change rebuilds.
    // Only the latest spacing is kept, and a rebuild overwrites the object that earlier returned
    // references point to.
    if (m_contextSpacing != spacingKhz) {
        m_context = {m_excluded, {}, m_otherKhz};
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
    // Strictly above: a reading equal to the threshold is not counted. Both counts cover the whole
    // scan, while the MHz figure concerns the given band alone.
    const auto above = std::count_if(m_scan.begin(), m_scan.end(),
                                     [&](const ScanReading &r) { return r.dBm > m_thresholdDbm; });
    const std::uint64_t kept =
        coveredKhz(scanExclusions(m_scan, m_thresholdDbm, spacingKhz), band.lowKhz, band.highKhz);
    return std::to_string(m_scan.size()) + (m_scan.size() == 1 ? " reading, " : " readings, ") +
           std::to_string(above) + " above " + dbmText(m_thresholdDbm) + " dBm; they keep " +
           formatMhz(static_cast<std::uint32_t>(kept)).toStdString() + " MHz of " +
           rangeText(band) + " clear";
}

} // namespace ktl
