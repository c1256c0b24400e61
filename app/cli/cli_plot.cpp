// The spectrum of the command line: the carriers of a frequency list, of a rig file's units or
// of the connected units, with what is on the air, drawn into a PNG file.
#include "cli_session.h"

#include "app_controller.h"
#include "cli_support.h"
#include "flow_texts.h"
#include "frequency_carriers.h"
#include "frequency_list.h"
#include "preset_store_error.h"
#include "safe_file_writer.h"
#include "spectrum_painter.h"
#include "spectrum_scene.h"
#include "tv_channels.h"

#include <QBuffer>

#include <algorithm>
#include <ostream>

namespace ktl {

namespace {

// What the picture is made of before the check runs: one entry a unit and one carrier for each
// enabled channel. addRigEntry and the branch for connected units fill both; a frequency list
// fills the carriers alone.
struct PlottedUnits {
    std::vector<SpectrumUnitInput> units;
    std::vector<TunedChannel> carriers;
};

// A rig entry's enabled channels. A channel without its frequency or enabled state is not
// drawn, and said so: the picture must not pass for the whole rig.
void addRigEntry(PlottedUnits &plotted, const RigEntry &entry, std::ostream &err)
{
    const std::string name = entry.name.empty() ? entry.uuid : entry.name;
    std::optional<FrequencyRange> range;
    // Both ends are needed for a stored tuning range; with one alone, the range is built from the
    // enabled channels below.
    if (entry.frequencyMin && entry.frequencyMax)
        range = FrequencyRange{*entry.frequencyMin, *entry.frequencyMax};
    const auto channels = entry.ktl.find("channels");
    std::size_t left = 0;
    // Channels that are absent or not an array skip the loop: the unit is still added, without
    // carriers.
    if (channels != entry.ktl.end() && channels->is_array())
        for (std::size_t i = 0; i < channels->size(); ++i) {
            const auto &channel = (*channels)[i];
            const auto frequency = channel.find("frequency");
            const auto enabled = channel.find("channelEnable");
            // On an element that is not an object find gives end as well, so such an element is
            // counted as left out. A negative or fractional frequency fails the unsigned test.
            if (frequency == channel.end() || !frequency->is_number_unsigned() ||
                enabled == channel.end() || !enabled->is_boolean()) {
                ++left;
                continue;
            }
            const auto kHz = frequency->get<std::uint32_t>();
            if (!enabled->get<bool>())
                continue;
            // The label counts from 1 and the index from 0, both by the place in the file: after a
            // skipped first channel the next is still "ch 2" with index 1.
            plotted.carriers.push_back({kHz, name + " ch " + std::to_string(i + 1), entry.uuid, i});
            // Without a stored range the first enabled channel opens one and later ones widen it:
            // 486125 and then 502000 give 486125-502000. A channel outside a stored range widens
            // that one too.
            if (!range)
                range = FrequencyRange{kHz, kHz};
            range = FrequencyRange{std::min(range->lowKhz, kHz), std::max(range->highKhz, kHz)};
        }
    if (left > 0)
        err << printableText(entry.label()) << ": " << left
            << (left == 1 ? " channel does" : " channels do")
            << " not give a frequency and whether enabled; not drawn.\n";
    plotted.units.push_back({entry.uuid, name, range.value_or(FrequencyRange{})});
}

} // namespace

// Takes the carriers from one source, tried in this order: a frequency list, a rig file, the
// connected units. It then checks them against what is on the air and hands both to spectrumScene.
// A source that cannot be used ends it with an exception, not with an empty scene.
SpectrumScene CliSession::requestedSpectrum()
{
    // readRange stores only ranges whose high end is above the low one, so anything else means
    // that no --range was given.
    const bool banded = m_request.highKhz > m_request.lowKhz;
    const std::optional<FrequencyRange> band =
        banded ? std::optional(FrequencyRange{m_request.lowKhz, m_request.highKhz}) : std::nullopt;
    // The files first: one that cannot be used ends the command before any wait for units.
    const AirInputs inputs = airInputs(band);
    std::vector<FrequencyRange> excluded = inputs.excluded;
    TvExclusion tv = m_request.tv;
    std::vector<std::uint32_t> spares;
    PlottedUnits plotted;
    if (m_request.file) {
        plotted.carriers = fileCarriers(*m_request.file);
    } else if (!m_request.rigFile.isEmpty()) {
        const RigFile rig = requestedRig(true);
        // The rig's TV channels are drawn beside those given, of one table.
        if (const std::optional<std::string> problem = joinTvExclusions(tv, rig.tv))
            throw UsageError(*problem);
        // Runs before any entry is added, so that its words "Nothing was drawn" hold.
        refuseUnusableEntries(rig, "Nothing was drawn");
        for (const RigEntry &entry : rig.entries)
            addRigEntry(plotted, entry, m_err);
        excluded.insert(excluded.end(), rig.excluded.begin(), rig.excluded.end());
        spares = rig.spares;
    } else {
        startLibrary();
        const std::vector<const UnitInfo *> units = settledUnits(true);
        // A picture of no unit is not the rig's.
        if (units.empty()) {
            m_err << kNoKtlConnectedLine << "\n";
            throw CliExit{kExitFailed};
        }
        for (const UnitInfo *u : units) {
            const std::string name = m_controller->roster().displayName(u->uuid);
            plotted.units.push_back(
                {u->uuid, name, {u->settings->frequencyMin, u->settings->frequencyMax}});
            // Disabled channels are passed over but still counted, so "ch 3" is the unit's third
            // channel.
            for (std::size_t i = 0; i < u->settings->channels.size(); ++i)
                if (u->settings->channels[i].channelEnable)
                    plotted.carriers.push_back({u->settings->channels[i].frequency,
                                                name + " ch " + std::to_string(i + 1), u->uuid, i});
        }
    }

    // The ranges given and those of the rig can overlap, so they are merged before the check.
    // excluded is moved from here and not to be read afterwards.
    const AirContext air{mergedRanges(std::move(excluded)), inputs.scanned, inputs.fixedKhz(),
                         tv.channels()};
    const FrequencyReport report = checkCarriers(plotted.carriers, 0, m_request.rules, air);

    SpectrumInput input;
    input.units = plotted.units;
    input.carriers = plotted.carriers;
    // The input only points to the report, which therefore has to live until spectrumScene
    // returns.
    input.report = &report;
    input.air = air;
    input.scan = inputs.readings;
    input.scanThresholdDbm = m_request.scanThresholdDbm;
    input.spares = spares;
    input.rules = m_request.rules;
    input.band = band;
    return spectrumScene(input);
}

int CliSession::plotFrequencies()
{
    // Comes before the wait for units and the drawing, so that a refused target costs neither.
    refuseSaveTarget(m_request.outFile);
    SpectrumPainter painter(requestedSpectrum());
    const QSize size(m_request.plotWidth, m_request.plotHeight);
    painter.setStyle(SpectrumStyle::light());
    painter.setFont(spectrumFontFor(size));
    const QImage image = spectrumImage(painter, size, painter.fullWindow());
    // The PNG is encoded in memory first: if the image cannot be made or encoded, the target file
    // has not been touched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const std::string out = m_request.outFile.toStdString();
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        m_err << "Could not draw the picture of " << size.width() << " x " << size.height()
              << " pixels; " << printableText(out) << " was not written.\n";
        return kExitFailed;
    }
    try {
        SafeFileWriter::saveUserFile(
            m_request.outFile, std::string(png.constData(), static_cast<std::size_t>(png.size())));
    } catch (const PresetStoreError &e) {
        m_err << printableText(e.what()) << "\nThe picture was not saved.\n";
        return kExitFailed;
    }
    const SpectrumScene &scene = painter.scene();
    const std::string summary = spectrumSummary(scene);
    // A --range narrower than the rig leaves carriers out of the picture: said, never silent.
    const auto outside = static_cast<std::size_t>(
        std::count_if(scene.carriers.begin(), scene.carriers.end(),
                      [&](const SpectrumCarrier &c) { return !scene.band.contains(c.kHz); }));
    if (m_request.json)
        print({{"file", utf8Text(out)},
               {"width", size.width()},
               {"height", size.height()},
               {"low", scene.band.lowKhz},
               {"high", scene.band.highKhz},
               {"carriers", scene.carriers.size()},
               {"inConflict", scene.carriersInConflict()},
               {"outside", outside},
               {"summary", summary}});
    else
        printText("Drew " + rangeText(scene.band) + " into " + printableText(out) + " (" +
                  std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                  " pixels): " + summary + ".\n" +
                  (outside == 0
                       ? std::string()
                       : std::to_string(outside) +
                             (outside == 1 ? " carrier lies" : " carriers lie") +
                             " outside it and " + (outside == 1 ? "is" : "are") + " not drawn.\n"));
    // Conflicts and carriers outside the band are told in the output but do not change the exit
    // code.
    return kExitDone;
}

} // namespace ktl
