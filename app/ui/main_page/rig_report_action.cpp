/*
 * Gathers the rig's units, rules, scan and frequency check from the controller and writes them to
 * a PDF file the user picks. It ends with a dialog when no unit is connected or some settings are
 * unread, and silently when the user cancels. The content is collected after the file dialog has
 * closed, so it shows the state at that moment.
 */
#include "rig_report_action.h"

#include "app_controller.h"
#include "file_picker.h"
#include "flow_texts.h"
#include "frequency_model.h"
#include "info_dialog.h"
#include "report_file.h"
#include "snack_bar.h"

#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QWidget>

namespace ktl {

namespace {

constexpr int kWrittenMessageMs = 4000;

// Letter where it is the paper in use, A4 elsewhere.
ReportPaper localPaper()
{
    // Only the US system selects Letter; the imperial UK one gets A4.
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? ReportPaper::Letter
                                                                              : ReportPaper::A4;
}

} // namespace

void saveRigReport(QWidget *page, AppController &controller, const QString &title)
{
    const QString caption = QObject::tr("Rig report");
    const UnitRoster &roster = controller.roster();
    const std::vector<const UnitInfo *> units = roster.sortedUnits();
    if (units.empty()) {
        showInfoDialog(page, caption, {QString::fromUtf8(kNoKtlConnectedLine)});
        return;
    }
    // All unread units are collected first, so that one message names them together.
    QStringList unread;
    for (const UnitInfo *unit : units)
        if (!unit->settings)
            unread.append(QString::fromStdString(roster.displayName(unit->uuid)));
    if (!unread.isEmpty()) {
        // A report without them would show a rig that is not the one on stage.
        showInfoDialog(page, caption,
                       {QObject::tr("The settings of %1 have not been read yet; read them first.")
                            .arg(unread.join(QStringLiteral(", ")))});
        return;
    }
    // The page may be destroyed while the file dialog is open. The guard then turns null, whereas
    // page itself would dangle in the calls further down.
    QPointer<QWidget> alive(page);
    const QString path =
        pickFile(page, {FileRequest::Purpose::Save, caption, QStringLiteral("report.pdf"),
                        QObject::tr("PDF files (*.pdf);;All files (*)")});
    if (!alive || path.isEmpty())
        return;

    // Units may have come or gone during the dialog, so the roster is read anew below and the
    // pointers in units are not used again.
    const FrequencyModel &model = controller.frequencies();
    const FrequencyRulesSetting &rules = model.rules();
    ReportContent content;
    content.title = title.toStdString();
    content.date = reportDateNow();
    content.rules = rules.rules();
    content.air = rules.airContext();
    content.units = reportUnits(roster, controller.editor().working());
    const std::optional<FrequencyRange> band = reportBand(content.units);
    // Without a band there is no range to sum the scan up over, so scanSummary keeps its default;
    // readings and threshold are passed on either way.
    if (band)
        content.scanSummary = rules.air().scanSummary(*band, content.rules.spacingKhz);
    content.scan = rules.air().scanReadings();
    content.scanThresholdDbm = rules.air().scanThresholdDbm();
    content.carriers = model.carriers();
    content.check = model.report();
    content.spares = model.spares();

    const QString shown = QDir::toNativeSeparators(path);
    // A failed write arrives as an exception; its text goes into the dialog, and the return keeps
    // the success message from showing.
    try {
        writeReportFile(path, content, localPaper());
    } catch (const std::exception &e) {
        showInfoDialog(page, caption,
                       {QObject::tr("The report was not written to %1.").arg(shown),
                        QString::fromStdString(e.what())});
        return;
    }
    showSnackBar(page->window(), QObject::tr("Wrote the report to %1").arg(shown),
                 kWrittenMessageMs);
}

} // namespace ktl
