// Frequency lists in and out of the working copy. An imported list's frequencies go into the
// edited channels in order, the list's first frequency into channel 1, enabling each channel
// they fill; a frequency the edited units cannot tune (outside their common range or off the
// 5 kHz grid) is not taken and its channel is left as it was, so that every later frequency, and
// the label it comes with, still goes into the channel of its place in the list. An exported
// list holds the enabled channels of the edited unit(s), one "label;MHz" line each.
#pragma once

#include "frequency_list.h"
#include "shared_carriers.h"
#include "unit_roster.h"
#include "working_settings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ktl {

// A frequency of the list with the working channel it goes into (from 0).
struct ImportedFrequency {
    std::size_t channel = 0;
    std::uint32_t kHz = 0;
    std::string label; // the list's, empty when its line has none

    bool operator==(const ImportedFrequency &) const = default;
};

struct FrequencyImport {
    // The frequencies taken, in channel order.
    std::vector<ImportedFrequency> taken;
    // Each line of the list that was not taken and why, in the order of the list:
    // "line 4 (IEM 3): 600.000 MHz is outside 470.000–542.000 MHz; channel 3 is left as it was".
    std::vector<std::string> notTaken;
};

FrequencyImport planFrequencyImport(const FrequencyList &list, const UnitRoster &roster,
                                    const WorkingSettings &working);

// Puts the frequencies into their channels and enables them.
void applyFrequencyImport(const FrequencyImport &import, WorkingSettings &working);

// What the import did, for the user: "Took 2 frequencies:", then each with its label and
// channel ("IEM 1: 470.125 MHz into channel 1", "471.000 MHz into channel 2"), then "Not
// taken:" and the lines that were not; "No frequency was taken." when none was.
std::vector<std::string> frequencyImportReport(const FrequencyImport &import);

// The enabled channels of the units being edited among the carriers on the air
// (frequencyCarriers), one line each: "Stage Left ch 1;470.125\n". Empty when no such channel is
// enabled.
std::string frequencyExportText(const std::vector<TunedChannel> &carriers);

} // namespace ktl
