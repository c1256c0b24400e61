// The coordination report of the command line: the connected units or the units of a rig file,
// checked under the rules and the air given, written as a PDF file.
#include "cli_session.h"

#include "cli_support.h"
#include "preset_store_error.h"
#include "report_file.h"

#include <QFileInfo>

#include <ostream>

namespace ktl {

// Gathers the units and their air, has them checked, then writes the PDF and prints a short
// result. Conflicts between channels are reported but do not change the exit code: a written
// report ends with kExitDone.
int CliSession::reportRig()
{
    refuseSaveTarget(m_request.outFile);
    ReportContent content;
    std::vector<RigEntry> entries;
    std::vector<FrequencyRange> excluded = m_request.excluded;
    TvExclusion tv = m_request.tv;
    content.title = m_request.title.toStdString();
    if (m_request.rigFile.isEmpty()) {
        entries = connectedRigEntries();
    } else {
        RigFile rig = requestedRig(true);
        tv = rigTvJoined(rig);
        refuseUnusableEntries(rig, "No report was written");
        entries = std::move(rig.entries);
        content.spares = std::move(rig.spares);
        excluded.insert(excluded.end(), rig.excluded.begin(), rig.excluded.end());
        // A title given in the request wins. Otherwise the file name without its last suffix is
        // used: "tour.v2.rig" gives "tour.v2".
        if (m_request.title.isEmpty())
            content.title = QFileInfo(m_request.rigFile).completeBaseName().toStdString();
    }
    // Reached with connected units and no title, or when the file name has nothing before its last
    // dot.
    if (content.title.empty())
        content.title = "KTL rig";
    content.units = reportUnits(entries);

    // Needs content.units, so it follows reportUnits.
    const std::optional<FrequencyRange> band = reportBand(content.units);
    const AirInputs air = airInputs(band);
    content.date = reportDateNow();
    content.rules = m_request.rules;
    // The joined exclusions go straight into the report's air, separate from the scanned ranges;
    // air.excluded is not updated here, so it must not be used in their place.
    content.air =
        AirContext{mergedRanges(std::move(excluded)), air.scanned, air.fixedKhz(), tv.channels()};
    content.scanSummary = air.scanSummary;
    content.scan = air.readings;
    content.scanThresholdDbm = m_request.scanThresholdDbm;
    // Runs once units, rules and air are in place; the carrier counts printed below are read from
    // content.check.
    checkReportContent(content);

    const std::string out = m_request.outFile.toStdString();
    int pages = 0;
    try {
        // A paper name that reportPaperNamed does not resolve falls back to A4 instead of failing.
        pages = writeReportFile(m_request.outFile, content,
                                reportPaperNamed(m_request.paper).value_or(ReportPaper::A4));
    } catch (const PresetStoreError &e) {
        m_err << printableText(e.what()) << "\nThe report was not written.\n";
        return kExitFailed;
    }
    if (m_request.json) {
        print({{"file", out},
               {"units", content.units.size()},
               {"pages", pages},
               {"channels", content.check.carrierCount},
               {"channelsInConflict", content.check.carriersInConflict},
               {"spares", content.spares}});
    } else {
        const std::size_t units = content.units.size();
        printText("Wrote the report of " + std::to_string(units) +
                  (units == 1 ? " unit" : " units") + " (" + std::to_string(pages) +
                  (pages == 1 ? " page" : " pages") + ") to " + printableText(out) + ".\n");
    }
    return kExitDone;
}

} // namespace ktl
