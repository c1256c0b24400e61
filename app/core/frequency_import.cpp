/*
 * Turns a frequency list into a plan for the working channels, applies and reports that plan, and
 * exports carriers as text. planFrequencyImport changes no settings: it pairs entries with
 * channels by position and collects the accepted ones in taken and the reasons against the rest in
 * notTaken. applyFrequencyImport writes taken into the settings, and frequencyImportReport words
 * both parts for the user.
 */
#include "frequency_import.h"

#include "mhz_text.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace ktl {

namespace {

std::string mhz(std::uint32_t kHz) { return formatMhz(kHz).toStdString(); }

// "line 4" and, when the line has one, its label: "line 4 (IEM 3)".
std::string lineName(const ListedFrequency &f)
{
    std::string name = "line " + std::to_string(f.line);
    if (!f.label.empty())
        name += " (" + f.label + ")";
    return name;
}

// The line number a problem of the list starts with ("line 4: …"); 0 when it has none.
std::size_t lineOf(const std::string &problem)
{
    std::size_t number = 0;
    for (std::size_t i = 5; problem.rfind("line ", 0) == 0 && i < problem.size(); ++i) {
        const char c = problem[i];
        if (c < '0' || c > '9')
            break;
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    return number;
}

} // namespace

FrequencyImport planFrequencyImport(const FrequencyList &list, const UnitRoster &roster,
                                    const WorkingSettings &working)
{
    const std::uint32_t low = roster.commonFrequencyMin();
    const std::uint32_t high = roster.commonFrequencyMax();
    const std::size_t channelCount = working.channels.size();
    const bool allUnits = roster.isAllUnits() && roster.hasUnitSettings();
    const std::string channels =
        std::to_string(channelCount) + (channelCount == 1 ? " channel" : " channels");

    FrequencyImport import;
    std::vector<std::pair<std::size_t, std::string>> notTaken;
    // The position in the list picks the channel, and a refused entry still uses up its place: if
    // the second of three is out of range, the third still goes into channel 3.
    for (std::size_t channel = 0; channel < list.frequencies.size(); ++channel) {
        const ListedFrequency &f = list.frequencies[channel];
        // The first reason that applies is the one reported; both ends of the common range are
        // accepted.
        std::string why;
        if (channel >= channelCount)
            why = mhz(f.kHz) + " MHz: no channel left, " +
                  (allUnits ? "the units have " : "the unit has ") + channels;
        else if (f.kHz < low || f.kHz > high)
            why = mhz(f.kHz) + " MHz is outside " + mhz(low) + "\u2013" + mhz(high) + " MHz";
        else if (f.kHz % kFrequencyGridKhz != 0)
            why = mhz(f.kHz) + " MHz is not on the 5 kHz grid";
        if (why.empty()) {
            import.taken.push_back({channel, f.kHz, f.label});
            continue;
        }
        if (channel < channelCount)
            why += "; channel " + std::to_string(channel + 1) + " is left as it was";
        notTaken.emplace_back(f.line, lineName(f) + ": " + why);
    }
    for (const std::string &problem : list.problems)
        notTaken.emplace_back(lineOf(problem), problem);
    // The largest possible line number keeps this summary at the end after sorting.
    if (list.unlistedProblems > 0)
        notTaken.emplace_back(std::numeric_limits<std::size_t>::max(),
                              "and " + std::to_string(list.unlistedProblems) +
                                  " more lines without a usable frequency");
    // Brings refused entries and list problems into line order; a stable sort keeps notes on the
    // same line in the order they were added.
    std::stable_sort(notTaken.begin(), notTaken.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[line, text] : notTaken)
        import.notTaken.push_back(std::move(text));
    return import;
}

void applyFrequencyImport(const FrequencyImport &import, WorkingSettings &working)
{
    for (const ImportedFrequency &f : import.taken) {
        if (f.channel >= working.channels.size())
            continue;
        working.channels[f.channel].frequency = f.kHz;
        // Importing also switches the channel on, even if it was disabled before.
        working.channels[f.channel].channelEnable = true;
    }
}

std::vector<std::string> frequencyImportReport(const FrequencyImport &import)
{
    std::vector<std::string> lines;
    const std::size_t taken = import.taken.size();
    if (taken == 0)
        lines.push_back("No frequency was taken.");
    else
        lines.push_back("Took " + std::to_string(taken) +
                        (taken == 1 ? " frequency:" : " frequencies:"));
    for (const ImportedFrequency &f : import.taken)
        lines.push_back((f.label.empty() ? std::string() : f.label + ": ") + mhz(f.kHz) +
                        " MHz into channel " + std::to_string(f.channel + 1));
    if (!import.notTaken.empty()) {
        lines.push_back("Not taken:");
        lines.insert(lines.end(), import.notTaken.begin(), import.notTaken.end());
    }
    return lines;
}

std::string frequencyExportText(const std::vector<TunedChannel> &carriers)
{
    std::string text;
    // Carriers without a working channel, those of units not being edited, are left out.
    for (const TunedChannel &carrier : carriers)
        if (carrier.workingChannel)
            text += carrier.label + ";" + mhz(carrier.kHz) + "\n";
    return text;
}

} // namespace ktl
