// Spares are found as any clean frequencies are, with the carriers on the air as fixed ones: the
// search's grid blocks every frequency that would be hit by them or make a product that hits
// one of them, so the carriers gain no conflict from a spare. A kept spare is weighed again with
// a CarrierSet, which answers the same question for one more carrier without a full check; only
// a spare that is no longer clean costs a check, for the words of why.
#include "spare_search.h"

#include "carrier_set.h"
#include "frequency_list.h"

#include <algorithm>

namespace ktl {

namespace {

// A carrier named in words: its label and frequency, or its frequency alone.
std::string carrierName(const SpareAir &air, std::size_t carrier)
{
    const std::string mhz = mhzText(air.carriersKhz[carrier]) + " MHz";
    if (carrier < air.labels.size() && !air.labels[carrier].empty())
        return air.labels[carrier] + " (" + mhz + ")";
    return mhz;
}

// The carriers whose conflicts the spare adds to, at most this many named.
constexpr std::size_t kNamedCarriers = 3;

class SpareWeighing {
public:
    explicit SpareWeighing(const SpareAir &air)
        : m_air(air), m_excluded(mergedRanges(air.excluded)), m_set(air.carriersKhz, air.rules)
    {
    }

    bool excluded(std::uint32_t kHz) const { return rangeHolding(m_excluded, kHz) != nullptr; }
    const FrequencyRange *excludedRange(std::uint32_t kHz) const
    {
        return rangeHolding(m_excluded, kHz);
    }
    bool conflicts(std::uint32_t kHz) const { return m_set.wouldConflict(kHz); }

    // The words of a spare that conflicts: the nearest conflict that hits it, or the carriers
    // its products hit.
    std::string conflictWords(std::uint32_t kHz)
    {
        std::vector<std::uint32_t> carriers = m_air.carriersKhz;
        carriers.push_back(kHz);
        std::vector<std::string> labels = m_air.labels;
        labels.resize(carriers.size());
        const std::size_t spare = carriers.size() - 1;
        const FrequencyCheck with = checkFrequencies(carriers, m_air.rules, {1, 0});
        if (with.conflictCounts[spare] > 0 && !with.nearest[spare].empty())
            return conflictText(with.nearest[spare].front(), carriers, labels, "this spare");
        if (!m_baseline)
            m_baseline = checkFrequencies(m_air.carriersKhz, m_air.rules, FrequencyCheckLimits{});
        std::vector<std::string> hit;
        std::size_t more = 0;
        for (std::size_t c = 0; c < spare; ++c) {
            if (with.conflictCounts[c] <= m_baseline->conflictCounts[c])
                continue;
            if (hit.size() < kNamedCarriers)
                hit.push_back(carrierName(m_air, c));
            else
                ++more;
        }
        std::string text = "its products land near ";
        for (std::size_t i = 0; i < hit.size(); ++i)
            text += (i == 0 ? "" : i + 1 == hit.size() && more == 0 ? " and " : ", ") + hit[i];
        if (more > 0)
            text += " and " + std::to_string(more) + " more carriers";
        return hit.empty() ? "it would be in conflict with the carriers" : text;
    }

private:
    const SpareAir &m_air;
    std::vector<FrequencyRange> m_excluded;
    CarrierSet m_set;
    std::optional<FrequencyCheck> m_baseline;
};

} // namespace

SpareAir spareAir(std::span<const TunedChannel> channels, std::span<const TunedChannel> others,
                  std::vector<FrequencyRange> excluded, const FrequencyRules &rules)
{
    SharedCarriers shared = shareCarriers(channels, rules.separateUnits);
    SpareAir air{std::move(shared.kHz), std::move(shared.labels), mergedRanges(std::move(excluded)),
                 rules};
    for (const TunedChannel &other : others) {
        air.carriersKhz.push_back(other.kHz);
        air.labels.push_back(other.label.empty() ? "other system" : "other system: " + other.label);
    }
    return air;
}

std::optional<FrequencyRange> commonRange(std::span<const FrequencyRange> unitRanges)
{
    if (unitRanges.empty())
        return std::nullopt;
    FrequencyRange common = unitRanges.front();
    for (const FrequencyRange &range : unitRanges) {
        common.lowKhz = std::max(common.lowKhz, range.lowKhz);
        common.highKhz = std::min(common.highKhz, range.highKhz);
    }
    if (common.lowKhz > common.highKhz)
        return std::nullopt;
    return common;
}

FrequencySearchResult findSpares(const SpareAir &air, const FrequencyRange &range,
                                 std::size_t count, std::uint32_t stepKhz)
{
    FrequencySearch search;
    search.fixedKhz = air.carriersKhz;
    search.lowKhz = range.lowKhz;
    search.highKhz = range.highKhz;
    search.stepKhz = stepKhz;
    search.count = count;
    search.rules = air.rules;
    search.excluded = mergedRanges(air.excluded);
    return findFrequencies(search);
}

std::vector<std::optional<std::string>> spareProblems(std::span<const std::uint32_t> sparesKhz,
                                                      const SpareAir &air,
                                                      const std::optional<FrequencyRange> &tunable)
{
    std::vector<std::optional<std::string>> problems(sparesKhz.size());
    if (sparesKhz.empty())
        return problems;
    SpareWeighing weighing(air);
    for (std::size_t i = 0; i < sparesKhz.size(); ++i) {
        const std::uint32_t kHz = sparesKhz[i];
        if (tunable && !tunable->contains(kHz))
            problems[i] = "outside the tuning range " + rangeText(*tunable);
        else if (const FrequencyRange *range = weighing.excludedRange(kHz))
            problems[i] = "inside the excluded range " + rangeText(*range);
        else if (weighing.conflicts(kHz))
            problems[i] = weighing.conflictWords(kHz);
    }
    return problems;
}

std::vector<std::string> staleSpareLines(std::span<const std::uint32_t> sparesKhz,
                                         const SpareAir &air,
                                         const std::optional<FrequencyRange> &tunable)
{
    const std::vector<std::optional<std::string>> problems = spareProblems(sparesKhz, air, tunable);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < problems.size(); ++i)
        if (problems[i])
            lines.push_back("Spare " + mhzText(sparesKhz[i]) +
                            " MHz is no longer clean: " + *problems[i]);
    return lines;
}

std::optional<std::size_t> firstCleanSpare(std::span<const std::uint32_t> sparesKhz,
                                           const SpareAir &air, const FrequencyRange &tuning)
{
    if (sparesKhz.empty())
        return std::nullopt;
    const SpareWeighing weighing(air);
    for (std::size_t i = 0; i < sparesKhz.size(); ++i)
        if (tuning.contains(sparesKhz[i]) && !weighing.excluded(sparesKhz[i]) &&
            !weighing.conflicts(sparesKhz[i]))
            return i;
    return std::nullopt;
}

} // namespace ktl
