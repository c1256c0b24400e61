#include "spare_use.h"

#include "frequency_list.h"
#include "frequency_model.h"
#include "settings_editor.h"
#include "tv_channels.h"
#include "unit_roster.h"

namespace ktl {

SpareAir modelSpareAir(const FrequencyModel &frequencies, std::optional<std::size_t> workingChannel)
{
    std::vector<TunedChannel> rest;
    for (const TunedChannel &carrier : frequencies.carriers())
        if (!workingChannel || carrier.workingChannel != workingChannel)
            rest.push_back(carrier);
    const AirContext &air = frequencies.rules().airContext();
    std::vector<TunedChannel> others;
    for (const std::uint32_t kHz : air.otherKhz)
        others.push_back({kHz, {}, std::nullopt, 0});
    std::vector<FrequencyRange> ranges = air.excluded;
    ranges.insert(ranges.end(), air.scanned.begin(), air.scanned.end());
    const std::vector<FrequencyRange> tv = tvRanges(air.tv);
    ranges.insert(ranges.end(), tv.begin(), tv.end());
    return spareAir(rest, others, std::move(ranges), frequencies.rules().rules());
}

SpareUse useSpare(SettingsEditor &editor, FrequencyModel &frequencies, const UnitRoster &roster,
                  std::size_t workingChannel)
{
    SpareUse use;
    const std::string channel = std::to_string(workingChannel + 1);
    std::vector<std::uint32_t> spares = frequencies.spares();
    if (workingChannel >= editor.working().channels.size())
        return use;
    if (spares.empty()) {
        use.lines.push_back("There are no spares for channel " + channel +
                            ": plan them under Coordinate….");
        return use;
    }
    const SpareAir air = modelSpareAir(frequencies, workingChannel);
    const FrequencyRange tuning{roster.commonFrequencyMin(), roster.commonFrequencyMax()};
    const std::optional<std::size_t> found = firstCleanSpare(spares, air, tuning);
    if (!found) {
        use.lines.push_back("No spare stays clean for channel " + channel + ":");
        const std::vector<std::optional<std::string>> problems = spareProblems(spares, air, tuning);
        for (std::size_t i = 0; i < spares.size(); ++i)
            use.lines.push_back(mhzText(spares[i]) +
                                " MHz: " + problems[i].value_or("in conflict on the air"));
        return use;
    }
    const std::uint32_t kHz = spares[*found];
    spares.erase(spares.begin() + static_cast<std::ptrdiff_t>(*found));
    editor.update([&](WorkingSettings &w) { w.channels[workingChannel].frequency = kHz; });
    frequencies.setSpares(spares);
    use.takenKhz = kHz;
    use.lines.push_back("Channel " + channel + " now uses the spare " + mhzText(kHz) + " MHz; " +
                        (spares.size() == 1 ? std::string("1 spare is")
                                            : std::to_string(spares.size()) + " spares are") +
                        " left.");
    return use;
}

std::vector<std::string> staleModelSpares(const FrequencyModel &frequencies,
                                          const UnitRoster &roster)
{
    std::vector<FrequencyRange> ranges;
    for (const UnitInfo *unit : roster.sortedUnits())
        if (unit->settings)
            ranges.push_back({unit->settings->frequencyMin, unit->settings->frequencyMax});
    return staleSpareLines(frequencies.spares(), modelSpareAir(frequencies), commonRange(ranges));
}

} // namespace ktl
