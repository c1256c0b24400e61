/*
 * Turns a rig file's entries or the live roster into one list of plain units, and derives from
 * that list the carriers, the check and the band of a report. reportCarriers flattens the enabled
 * channels into carriers; checkReportContent stores those in the content and weighs them under its
 * rules and air. A carrier points back to its unit by uuid and a channel index from 0, while the
 * channels shown count from 1.
 */
#include "report_content.h"

#include "unit_roster.h"
#include "working_settings.h"

#include <QDateTime>

#include <algorithm>

namespace ktl {

namespace {

std::string shownName(const std::string &name, const std::string &uuid)
{
    return name.empty() ? uuid : name;
}

} // namespace

std::vector<ReportUnit> reportUnits(const std::vector<RigEntry> &entries)
{
    std::vector<ReportUnit> units;
    units.reserve(entries.size());
    for (const RigEntry &entry : entries) {
        ReportUnit unit{entry.uuid, entry.name, entry.serial, std::nullopt, {}};
        // The range needs both ends; with one alone it stays absent.
        if (entry.frequencyMin && entry.frequencyMax)
            unit.range = FrequencyRange{*entry.frequencyMin, *entry.frequencyMax};
        const auto channels = entry.ktl.find("channels");
        if (channels != entry.ktl.end() && channels->is_array()) {
            for (std::size_t i = 0; i < channels->size(); ++i) {
                const auto &channel = (*channels)[i];
                ReportChannel shown{i + 1, std::nullopt, std::nullopt};
                // An element that is no object still takes a row, so that the channels after it
                // keep the number of their place in the file.
                if (!channel.is_object()) {
                    unit.channels.push_back(shown);
                    continue;
                }
                const auto frequency = channel.find("frequency");
                // A negative, fractional or quoted number leaves the frequency absent instead of
                // being converted.
                if (frequency != channel.end() && frequency->is_number_unsigned())
                    shown.kHz = frequency->get<std::uint32_t>();
                const auto enabled = channel.find("channelEnable");
                if (enabled != channel.end() && enabled->is_boolean())
                    shown.enabled = enabled->get<bool>();
                unit.channels.push_back(shown);
            }
        }
        units.push_back(std::move(unit));
    }
    return units;
}

std::vector<ReportUnit> reportUnits(const UnitRoster &roster, const WorkingSettings &working)
{
    const std::vector<const UnitInfo *> edited = roster.targetUnits();
    std::vector<ReportUnit> units;
    for (const UnitInfo *info : roster.sortedUnits()) {
        if (!info->settings)
            continue;
        const UnitSettings &settings = *info->settings;
        const bool isEdited = std::find(edited.begin(), edited.end(), info) != edited.end();
        // The working copy may have another channel count than this unit, so the loop below stops
        // at the shorter: a unit of 2 channels with a working copy of 4 gives 2 rows.
        const std::vector<ChannelSettings> &channels =
            isEdited ? working.channels : settings.channels;
        ReportUnit unit{info->uuid,
                        settings.name,
                        settings.serial,
                        FrequencyRange{settings.frequencyMin, settings.frequencyMax},
                        {}};
        for (std::size_t i = 0; i < std::min(settings.channels.size(), channels.size()); ++i)
            unit.channels.push_back({i + 1, channels[i].frequency, channels[i].channelEnable});
        units.push_back(std::move(unit));
    }
    return units;
}

std::vector<TunedChannel> reportCarriers(const std::vector<ReportUnit> &units)
{
    std::vector<TunedChannel> carriers;
    for (const ReportUnit &unit : units) {
        const std::string name = shownName(unit.name, unit.uuid);
        // A channel whose state is not known counts as off here.
        for (const ReportChannel &channel : unit.channels)
            if (channel.kHz && channel.enabled.value_or(false))
                carriers.push_back({*channel.kHz, name + " ch " + std::to_string(channel.number),
                                    unit.uuid, channel.number - 1});
    }
    return carriers;
}

void checkReportContent(ReportContent &content)
{
    // The carriers are stored along with the check because its conflicts are looked up by carrier
    // index; replacing one without the other would mix them up.
    content.carriers = reportCarriers(content.units);
    content.check = checkCarriers(content.carriers, 0, content.rules, content.air);
}

std::optional<FrequencyRange> reportBand(const std::vector<ReportUnit> &units)
{
    // Units tuning 470000 to 516000 and 606000 to 650000 kHz give 470000 to 650000, the gap
    // between them included.
    std::optional<FrequencyRange> band;
    for (const ReportUnit &unit : units)
        if (unit.range)
            band = FrequencyRange{
                std::min(band ? band->lowKhz : unit.range->lowKhz, unit.range->lowKhz),
                std::max(band ? band->highKhz : unit.range->highKhz, unit.range->highKhz)};
    return band;
}

std::string reportDateNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
}

} // namespace ktl
