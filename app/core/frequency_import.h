// Frequency lists in and out of the working copy. An imported list fills the edited channels in
// order, enabling each one it fills; a frequency the edited units cannot tune (outside their
// common range or off the 5 kHz grid) is not taken and the next one takes its channel. An
// exported list holds the enabled channels of the edited unit(s), one "label;MHz" line each.
#pragma once

#include "frequency_list.h"
#include "unit_roster.h"
#include "working_settings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ktl {

struct FrequencyImport {
    // The frequencies taken, for the working channels from the first on.
    std::vector<std::uint32_t> kHz;
    // Each line of the list that was not taken and why, in the order of the list:
    // "line 4 (IEM 3): 600.000 MHz is outside 470.000–542.000 MHz".
    std::vector<std::string> notTaken;
};

FrequencyImport planFrequencyImport(const FrequencyList &list, const UnitRoster &roster,
                                    const WorkingSettings &working);

// Puts the frequencies into their channels and enables them.
void applyFrequencyImport(const FrequencyImport &import, WorkingSettings &working);

// What the import did, for the user: "Took 6 frequencies into channels 1–6.", then "Not
// taken:" and the lines that were not, or "No frequency was taken." when none was.
std::vector<std::string> frequencyImportReport(const FrequencyImport &import);

// The enabled channels of the units being edited, one line each: "Stage Left ch 1;470.125\n".
// Empty when no such channel is enabled.
std::string frequencyExportText(const UnitRoster &roster, const WorkingSettings &working);

} // namespace ktl
