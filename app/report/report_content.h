// What a coordination report shows, as plain values: the rig's name and the date, the rules,
// what is on the air, every unit with its channels, the carriers the check weighed with its
// report, and the spares. Both the window and the command line fill it; the report document
// only lays it out.
#pragma once

#include "frequency_carriers.h"
#include "frequency_check.h"
#include "frequency_range.h"
#include "rig_file.h"
#include "scan_file.h"
#include "shared_carriers.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

class UnitRoster;
struct WorkingSettings;

struct ReportChannel {
    std::size_t number = 0;           // from 1, as the window shows it
    std::optional<std::uint32_t> kHz; // absent when the file leaves it out
    std::optional<bool> enabled;      // likewise
};

struct ReportUnit {
    std::string uuid;
    std::string name; // as the unit reported it, may be empty
    std::optional<std::uint32_t> serial;
    std::optional<FrequencyRange> range;
    std::vector<ReportChannel> channels;
};

struct ReportContent {
    std::string title; // the rig's name
    std::string date;  // when the report was made, as shown
    FrequencyRules rules;
    AirContext air;
    std::string scanSummary; // empty without a scan
    std::vector<ScanReading> scan;
    double scanThresholdDbm = kDefaultScanThresholdDbm;
    std::vector<ReportUnit> units;
    // The enabled channels as the check weighed them, and its report on them (by carrier).
    std::vector<TunedChannel> carriers;
    FrequencyReport check;
    std::vector<std::uint32_t> spares; // kHz
};

// The units of a rig file (or the connected units as a rig file keeps them).
std::vector<ReportUnit> reportUnits(const std::vector<RigEntry> &entries);
// The connected units whose settings are known, the edited ones with the working copy's channels
// (each up to its own channel count), in uuid order.
std::vector<ReportUnit> reportUnits(const UnitRoster &roster, const WorkingSettings &working);

// Every enabled channel of the units, labelled "Stage Left ch 1", in the units' order.
std::vector<TunedChannel> reportCarriers(const std::vector<ReportUnit> &units);

// The span of the units' tuning ranges, from the lowest end to the highest; none without a range.
// A scan is summed up over it, as a coordination does.
std::optional<FrequencyRange> reportBand(const std::vector<ReportUnit> &units);

// The check over the units' enabled channels under the rules and the air.
void checkReportContent(ReportContent &content);

// "2027-01-04 21:50", the local time now.
std::string reportDateNow();

} // namespace ktl
