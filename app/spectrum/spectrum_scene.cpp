/*
 * Builds a scene from the caller's input, ordered by frequency for drawing and searching, and sums
 * a scene up in one line of text. The band is settled first, because the width of the product bins
 * follows from it, and units are copied before carriers, which refer to them by position.
 * Carriers, bands and scan readings are sorted stably, so entries that compare equal keep their
 * input order, while spares and other systems' frequencies lose their duplicates.
 */
#include "spectrum_scene.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace ktl {

namespace {

// With nothing at all to show, the picture still has a band: the UHF stretch most rigs use.
constexpr FrequencyRange kEmptyBand{470'000, 608'000};
// A band of one frequency is widened by this on each side, so that it has a width to draw.
constexpr std::uint32_t kPointBandMarginKhz = 1'000;

// Covers everything added so far and never shrinks: 500 followed by 480 to 490 gives 480 to 500.
// The empty optional tells "nothing added" apart from a range that starts at 0.
struct Span {
    std::optional<FrequencyRange> range;

    // Expects low not above high; sceneBand() puts a unit's two ends in order before it calls
    // this.
    void add(std::uint32_t low, std::uint32_t high)
    {
        if (!range)
            range = FrequencyRange{low, high};
        range->lowKhz = std::min(range->lowKhz, low);
        range->highKhz = std::max(range->highKhz, high);
    }
    void add(std::uint32_t kHz) { add(kHz, kHz); }
};

FrequencyRange sceneBand(const SpectrumInput &input)
{
    // A band with some width is taken as it stands, even if carriers lie outside it.
    if (input.band && input.band->lowKhz < input.band->highKhz)
        return *input.band;
    Span span;
    for (const SpectrumUnitInput &unit : input.units)
        span.add(std::min(unit.range.lowKhz, unit.range.highKhz),
                 std::max(unit.range.lowKhz, unit.range.highKhz));
    // What lies outside the units' ranges is still shown rather than cut off.
    for (const TunedChannel &carrier : input.carriers)
        span.add(carrier.kHz);
    for (const std::uint32_t kHz : input.spares)
        span.add(kHz);
    // Other systems and the scan shape the band only when there are no units; otherwise a scan
    // much wider than the units' ranges would squeeze them into a small part of the picture.
    if (input.units.empty()) {
        for (const std::uint32_t kHz : input.air.otherKhz)
            span.add(kHz);
        for (const ScanReading &reading : input.scan)
            span.add(reading.kHz);
    }
    if (input.band) // a band of one frequency: around it
        span.add(input.band->lowKhz);
    if (!span.range)
        return kEmptyBand;
    FrequencyRange band = *span.range;
    // A single carrier at 500000 gives 499000 to 501000. The values are unsigned, so a frequency
    // at or below the margin gets 0 as its low end instead of wrapping round: 500 gives 0 to 1500.
    if (band.lowKhz == band.highKhz) {
        band.lowKhz = band.lowKhz > kPointBandMarginKhz ? band.lowKhz - kPointBandMarginKhz : 0;
        band.highKhz += kPointBandMarginKhz;
    }
    return band;
}

std::vector<SpectrumCarrier> sceneCarriers(const SpectrumInput &input,
                                           const std::vector<SpectrumUnit> &units)
{
    std::map<std::string, std::size_t> unitIndex;
    // emplace keeps the first entry, so if two units share a uuid, carriers go to the earlier one.
    for (std::size_t i = 0; i < units.size(); ++i)
        unitIndex.emplace(units[i].uuid, i);
    std::vector<SpectrumCarrier> carriers;
    carriers.reserve(input.carriers.size());
    for (std::size_t i = 0; i < input.carriers.size(); ++i) {
        const TunedChannel &given = input.carriers[i];
        SpectrumCarrier carrier;
        carrier.kHz = given.kHz;
        carrier.label = given.label;
        // A carrier whose unit is not among the scene's units keeps an empty unit, and the painter
        // then names it by its label.
        if (given.unit)
            if (const auto found = unitIndex.find(*given.unit); found != unitIndex.end())
                carrier.unit = found->second;
        carrier.channel = given.channel;
        carrier.workingChannel = given.workingChannel;
        // The report lists conflicts by position in the input, so they have to be attached before
        // the sort below; the position is stored because the sort loses it. A carrier beyond the
        // end of the report's list counts as free of conflicts.
        carrier.input = i;
        if (input.report && i < input.report->carrierConflicts.size())
            carrier.conflicts = input.report->carrierConflicts[i];
        carrier.inConflict = !carrier.conflicts.empty();
        carriers.push_back(std::move(carrier));
    }
    // The painter picks the first given of carriers on one spot, which holds only while equal
    // frequencies stay in input order.
    std::stable_sort(
        carriers.begin(), carriers.end(),
        [](const SpectrumCarrier &a, const SpectrumCarrier &b) { return a.kHz < b.kHz; });
    return carriers;
}

std::vector<SpectrumBand> sceneBands(const SpectrumInput &input)
{
    std::vector<SpectrumBand> bands;
    // The last value is the TV channel number, 0 for bands of other kinds.
    for (const FrequencyRange &range : input.air.excluded)
        bands.push_back({SpectrumBandKind::Excluded, range, "excluded", 0});
    const auto addTv = [&](unsigned number, const FrequencyRange &range) {
        bands.push_back(
            {SpectrumBandKind::TvChannel, range, "TV " + std::to_string(number), number});
    };
    for (const TvChannel &tv : input.air.tv)
        addTv(tv.number, tv.range);
    for (const SpectrumTvChannelInput &tv : input.tvChannels)
        addTv(tv.number, tv.range);
    for (const FrequencyRange &range : input.air.scanned)
        bands.push_back({SpectrumBandKind::ScanClear, range, "scan", 0});
    // Bands that start at the same frequency follow the order of the kinds in their enum.
    std::stable_sort(bands.begin(), bands.end(), [](const SpectrumBand &a, const SpectrumBand &b) {
        return std::tie(a.range.lowKhz, a.kind) < std::tie(b.range.lowKhz, b.kind);
    });
    return bands;
}

std::vector<std::uint32_t> ascending(std::span<const std::uint32_t> kHz)
{
    std::vector<std::uint32_t> sorted(kHz.begin(), kHz.end());
    // unique removes only neighbouring duplicates, so the sort has to come first: 5, 3, 5 becomes
    // 3, 5.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

std::string counted(std::size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::size_t SpectrumScene::carriersInConflict() const
{
    return static_cast<std::size_t>(std::count_if(
        carriers.begin(), carriers.end(), [](const SpectrumCarrier &c) { return c.inConflict; }));
}

std::size_t SpectrumScene::count(SpectrumBandKind kind) const
{
    return static_cast<std::size_t>(std::count_if(
        bands.begin(), bands.end(), [kind](const SpectrumBand &b) { return b.kind == kind; }));
}

SpectrumScene spectrumScene(const SpectrumInput &input)
{
    SpectrumScene scene;
    scene.band = sceneBand(input);
    for (std::size_t i = 0; i < input.units.size(); ++i) {
        const SpectrumUnitInput &unit = input.units[i];
        scene.units.push_back({unit.uuid, unit.name, unit.range, i});
    }
    // Each carrier stores a position in scene.units, so the units must not be reordered or removed
    // after this.
    scene.carriers = sceneCarriers(input, scene.units);
    scene.otherKhz = ascending(input.air.otherKhz);
    scene.spares = ascending(input.spares);
    scene.bands = sceneBands(input);
    scene.scan.assign(input.scan.begin(), input.scan.end());
    // Repeated readings of one frequency are all kept, in the order they were given.
    std::stable_sort(scene.scan.begin(), scene.scan.end(),
                     [](const ScanReading &a, const ScanReading &b) { return a.kHz < b.kHz; });
    scene.scanThresholdDbm = input.scanThresholdDbm;
    scene.rules = input.rules;

    // Everything transmitting makes products with everything else, other systems included.
    std::vector<std::uint32_t> transmitters = scene.otherKhz;
    // Spares are left out, as they are not transmitting. Carriers tuned to the same frequency are
    // each added.
    for (const SpectrumCarrier &carrier : scene.carriers)
        transmitters.push_back(carrier.kHz);
    // Counts both ends, so 470000 to 608000 is 138001 frequencies. The 64-bit type keeps the
    // additions here and in the rounding below from overflowing.
    const std::uint64_t width = std::uint64_t{scene.band.highKhz} - scene.band.lowKhz + 1;
    // Rounded up so that the bins together span the whole band; rounding down could leave its top
    // uncovered, or give a width of 0 for a band with fewer frequencies than bins.
    const auto binKhz =
        static_cast<std::uint32_t>((width + kSpectrumProductBins - 1) / kSpectrumProductBins);
    scene.products = intermodProducts(transmitters, scene.band, binKhz);
    return scene;
}

// Three carriers, one of them in conflict, and two spares read "3 carriers, 1 in conflict, 2
// spares". Parts with nothing to count are dropped, except the carriers, whose absence is stated.
std::string spectrumSummary(const SpectrumScene &scene)
{
    if (scene.carriers.empty() && scene.bands.empty() && scene.spares.empty() &&
        scene.otherKhz.empty() && scene.scan.empty())
        return "no carriers";
    std::vector<std::string> parts;
    parts.push_back(scene.carriers.empty() ? std::string("no carriers")
                                           : counted(scene.carriers.size(), "carrier", "carriers"));
    if (!scene.carriers.empty()) {
        const std::size_t inConflict = scene.carriersInConflict();
        parts.push_back(inConflict == 0 ? std::string("none in conflict")
                                        : std::to_string(inConflict) + " in conflict");
    }
    if (const std::size_t n = scene.count(SpectrumBandKind::Excluded))
        parts.push_back(counted(n, "excluded range", "excluded ranges"));
    if (const std::size_t n = scene.count(SpectrumBandKind::TvChannel))
        parts.push_back(counted(n, "TV channel", "TV channels"));
    if (!scene.spares.empty())
        parts.push_back(counted(scene.spares.size(), "spare", "spares"));
    if (!scene.otherKhz.empty())
        parts.push_back(
            counted(scene.otherKhz.size(), "other system's carrier", "other systems' carriers"));
    if (!scene.scan.empty())
        parts.push_back("a scan of " + counted(scene.scan.size(), "reading", "readings"));
    // The carriers' part is always added, so there is a front to start from.
    std::string text = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i)
        text += ", " + parts[i];
    return text;
}

} // namespace ktl
