// Everything a picture of the air shows, built once from plain inputs: the band, the units in
// legend order, their carriers and conflicts, what else is on the air, the spares, the scan and
// the intermodulation products. The window, the plot file and the report draw the same scene.
#pragma once

#include "frequency_carriers.h"
#include "frequency_check.h"
#include "frequency_range.h"
#include "intermod_products.h"
#include "scan_file.h"
#include "shared_carriers.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ktl {

// A unit as the legend names it.
struct SpectrumUnitInput {
    std::string uuid;
    std::string name;
    FrequencyRange range; // its tuning range
};

// A TV channel kept clear, by its number in its region's table.
struct SpectrumTvChannelInput {
    unsigned number = 0;
    FrequencyRange range;
};

// What a scene is built from. The spans must stay valid while spectrumScene runs.
struct SpectrumInput {
    std::span<const SpectrumUnitInput> units; // in legend order
    // The carriers checked, and the check's report on exactly these (its carrierConflicts by
    // carrier); without a report no carrier is in conflict.
    std::span<const TunedChannel> carriers;
    const FrequencyReport *report = nullptr;
    AirContext air; // its TV channels are drawn as TV channels
    // More TV channels to draw, for a caller that keeps them apart from its air.
    std::span<const SpectrumTvChannelInput> tvChannels;
    std::span<const ScanReading> scan;
    double scanThresholdDbm = kDefaultScanThresholdDbm;
    std::span<const std::uint32_t> spares;
    FrequencyRules rules;
    // The band drawn; without one, the units' ranges joined (or, with no unit, the span of the
    // carriers, the spares and the scan).
    std::optional<FrequencyRange> band;
};

struct SpectrumUnit {
    std::string uuid;
    std::string name;
    FrequencyRange range;
    std::size_t colour = 0; // index into the painter's unit palette
};

struct SpectrumCarrier {
    std::uint32_t kHz = 0;
    std::string label;               // "Stage Left ch 1"
    std::optional<std::size_t> unit; // index into SpectrumScene::units; none for a list's line
    std::size_t channel = 0;         // its index in the unit's table
    std::size_t input = 0;           // its index among the carriers given
    // The working copy's channel it shows, for a unit being edited.
    std::optional<std::size_t> workingChannel;
    bool inConflict = false;
    std::vector<std::string> conflicts; // the report's lines for it, in words
};

enum class SpectrumBandKind { Excluded, TvChannel, ScanClear };

struct SpectrumBand {
    SpectrumBandKind kind = SpectrumBandKind::Excluded;
    FrequencyRange range;
    std::string label;     // "excluded", "TV 21", "scan"
    unsigned tvNumber = 0; // of a TV channel
};

struct SpectrumScene {
    FrequencyRange band;
    std::vector<SpectrumUnit> units;
    std::vector<SpectrumCarrier> carriers; // by frequency, then as given
    std::vector<std::uint32_t> otherKhz;   // other systems' carriers, ascending
    std::vector<std::uint32_t> spares;     // ascending
    std::vector<SpectrumBand> bands;       // by low end
    std::vector<ScanReading> scan;         // by frequency
    double scanThresholdDbm = kDefaultScanThresholdDbm;
    // The products of the units' and the other systems' carriers over the band.
    IntermodBins products;
    FrequencyRules rules;

    std::size_t carriersInConflict() const;
    std::size_t count(SpectrumBandKind kind) const;
};

// The bins the products are counted in: this many over the band, whatever its width, so that a
// frame draws them per pixel column at any width up to a few thousand pixels.
inline constexpr std::uint32_t kSpectrumProductBins = 4096;

SpectrumScene spectrumScene(const SpectrumInput &input);

// "11 carriers, 3 in conflict, 2 excluded ranges, 1 TV channel"; parts with nothing to count
// are left out, and a rig without a conflict reads "none in conflict".
std::string spectrumSummary(const SpectrumScene &scene);

} // namespace ktl
