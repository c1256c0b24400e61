/*
 * Shows the outcome of the frequency check as one line of text and runs the four actions beside
 * it. Finding and importing each make a plan from the roster and the working copy first, and
 * change the working copy only through the editor's update, when the plan holds something to
 * apply. Exporting writes out the frequency model's carriers, and editing the rules passes the
 * chosen ones to the rules setting. Each action opens a dialog whose event loop may destroy this
 * widget or change the units, so members are used afterwards only behind a guard, and state that
 * matters is read again or compared.
 */
#include "frequency_check_line.h"

#include "file_picker.h"
#include "find_frequencies_dialog.h"
#include "find_result_dialog.h"
#include "frequency_carriers.h"
#include "frequency_fill.h"
#include "frequency_import.h"
#include "frequency_model.h"
#include "frequency_rules_dialog.h"
#include "frequency_rules_setting.h"
#include "info_dialog.h"
#include "labels.h"
#include "outside_file.h"
#include "rig_overview.h"
#include "settings_editor.h"
#include "snack_bar.h"
#include "theme.h"
#include "unit_roster.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace ktl {

// The editor, the roster, the model and the rules setting obtained from it are kept as references,
// so all of them must outlive this widget.
FrequencyCheckLine::FrequencyCheckLine(SettingsEditor &editor, const UnitRoster &roster,
                                       FrequencyModel &frequencies, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_roster(roster), m_frequencies(frequencies),
      m_rules(frequencies.rules()), m_summary(plainLabel(QString(), this)),
      m_find(new QPushButton(tr("Find frequencies\u2026"), this)),
      m_rulesButton(new QPushButton(tr("Rules\u2026"), this)),
      m_import(new QPushButton(tr("Import frequencies\u2026"), this)),
      m_export(new QPushButton(tr("Export frequencies\u2026"), this))
{
    setObjectName(QStringLiteral("frequencyCheck"));
    m_summary->setObjectName(QStringLiteral("frequencySummary"));
    m_summary->setWordWrap(true);
    m_find->setObjectName(QStringLiteral("findFrequenciesButton"));
    m_rulesButton->setObjectName(QStringLiteral("frequencyRulesButton"));
    m_find->setAccessibleName(tr("Find frequencies"));
    m_rulesButton->setAccessibleName(tr("Frequency check rules"));
    // An auto-default button inside a QDialog can be pressed by Enter typed in another field;
    // these act only when pressed themselves.
    m_find->setAutoDefault(false);
    m_rulesButton->setAutoDefault(false);
    m_import->setObjectName(QStringLiteral("importFrequenciesButton"));
    m_export->setObjectName(QStringLiteral("exportFrequenciesButton"));
    for (QPushButton *button : {m_import, m_export}) {
        // Chopping one character works because the ellipsis is the single character U+2026; a
        // translated caption must end in it too, or its last letter is lost.
        button->setAccessibleName(button->text().chopped(1)); // without the ellipsis
        button->setAutoDefault(false);
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_summary, 1);
    layout->addWidget(m_find);
    layout->addWidget(m_rulesButton);
    layout->addWidget(m_import);
    layout->addWidget(m_export);

    connect(m_find, &QPushButton::clicked, this, &FrequencyCheckLine::findFrequencies);
    connect(m_rulesButton, &QPushButton::clicked, this, &FrequencyCheckLine::editRules);
    connect(m_import, &QPushButton::clicked, this, &FrequencyCheckLine::importFrequencies);
    connect(m_export, &QPushButton::clicked, this, &FrequencyCheckLine::exportFrequencies);
}

// The text depends on the roster as well as on the report, so the same report can give another
// line once a unit has been read.
void FrequencyCheckLine::showReport(const FrequencyReport &report)
{
    // Until every unit is read the check knows only part of the air: it says what it waits for,
    // and counts conflicts "so far" only where they are real (the units being edited are read,
    // so the working copy is not factory defaults).
    const std::size_t unread = unitsAwaitingSettings(m_roster);
    // With 2 units unread and 3 carriers in conflict, the line says "3 channels in conflict so
    // far" if the edited units are read. If they are not, it names only what is awaited and stays
    // in the muted colour.
    const bool counted = unread == 0 || editedUnitsRead(m_roster);
    const bool inConflict = counted && report.carriersInConflict > 0;
    QString text;
    if (unread == 0) {
        text = QString::fromStdString(frequencyReportLine(report));
    } else {
        const QString waiting = QString::fromStdString(awaitingSettingsText(unread));
        text = !inConflict ? tr("Frequency check: %1").arg(waiting)
               : report.carriersInConflict == 1
                   ? tr("Frequency check: 1 channel in conflict so far, %1").arg(waiting)
                   : tr("Frequency check: %1 channels in conflict so far, %2")
                         .arg(report.carriersInConflict)
                         .arg(waiting);
    }
    if (m_summary->text() != text)
        m_summary->setText(text);
    setTextColour(m_summary, QColor::fromRgb(inConflict ? kWarningColour : kMutedColour));
}

void FrequencyCheckLine::findFrequencies()
{
    // A copy, so that the plan uses one set of rules from start to end even if the setting changes
    // while the dialog is open.
    const FrequencyRules rules = m_rules.rules();
    const FrequencyFill fillable = frequencyFillTargets(m_roster, m_frequencies.carriers(), rules);
    const FrequencyRange common{m_roster.commonFrequencyMin(), m_roster.commonFrequencyMax()};
    std::optional<FillRequest> request;
    // With nothing the dialog could change, the find says why at once.
    if (fillable.channels.empty() || fillable.twinUnits > 1 || fillable.unreadUnits > 0 ||
        common.lowKhz > common.highKhz) {
        // The default request goes through the same planning as a real one, so the reason reaches
        // the user as the plan's message. A low end above the high end, say 600000 over 550000
        // kHz, means there is no common range to offer.
        request = FillRequest{};
    } else {
        QPointer<FrequencyCheckLine> alive(this);
        request = FindFrequenciesDialog::ask(this, fillable.channels.size(), common, m_rules.air(),
                                             rules.spacingKhz);
        if (!alive || !request)
            return;
    }
    // Bounded work (about a second for many channels): the wait is shown, not hidden.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The air the request names is most often the one the model checked: its report is the
    // find's starting point then.
    const AirContext air{request->excluded, request->scanned, request->otherKhz, request->tv};
    // Compared only now because the rules or the air inputs may have changed while the dialog was
    // open. A report made under other conditions must not seed the plan, which then gets a null
    // pointer instead.
    const bool checked = rules == m_rules.rules() && air == m_rules.airContext();
    const FrequencyFill fill =
        planFrequencyFill(m_roster, m_editor.working(), m_frequencies.carriers(), rules, *request,
                          checked ? &m_frequencies.report() : nullptr);
    // Restored before any of the dialogs below opens, as the override applies to the whole
    // application and would leave them under a wait cursor.
    QApplication::restoreOverrideCursor();
    QStringList lines{QString::fromStdString(frequencyFillMessage(fill))};
    // Without conflicts to consent to, the frequencies found are applied at once; a plan that
    // found none leaves the working copy alone and only its message is shown.
    if (!frequencyFillNeedsConsent(fill)) {
        if (!fill.found.empty())
            m_editor.update([&](WorkingSettings &w) { applyFrequencyFill(fill, w); });
        showInfoDialog(this, tr("Find frequencies"), lines);
        return;
    }
    // Conflicts are left on the air: the user decides. What the find placed around may change
    // while the question is open (a unit's settings arrive); a plan for other channels is not
    // taken.
    lines.append(QString::fromStdString(frequencyFillConflictText(fill)));
    // Copied by value before the question opens, so that the comparison afterwards sees any
    // difference in the carriers, not just a change in their number.
    const std::vector<TunedChannel> planned = m_frequencies.carriers();
    QPointer<FrequencyCheckLine> alive(this);
    if (!FindResultDialog::askToTake(this, lines) || !alive)
        return;
    if (m_frequencies.carriers() != planned) {
        showInfoDialog(this, tr("Find frequencies"),
                       {tr("Nothing was taken: the channels changed while the question was "
                           "open. Find again to place frequencies around them as they are now.")});
        return;
    }
    m_editor.update([&](WorkingSettings &w) { applyFrequencyFill(fill, w); });
}

void FrequencyCheckLine::editRules()
{
    QPointer<FrequencyCheckLine> alive(this);
    const std::optional<FrequencyRules> rules = FrequencyRulesDialog::ask(this, m_rules.rules());
    // The guard comes first because m_rules is a member and is gone with the widget; on "Cancel"
    // the setting is not touched.
    if (alive && rules)
        m_rules.setRules(*rules);
}

namespace {

QString listFilter() { return QObject::tr("Frequency lists (*.csv *.txt);;All files (*)"); }

} // namespace

void FrequencyCheckLine::importFrequencies()
{
    const QString title = tr("Import frequencies");
    QPointer<FrequencyCheckLine> alive(this);
    const QString path = pickFile(this, {FileRequest::Purpose::Open, title, {}, listFilter()});
    if (!alive || path.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(path);
    // The size limit is handed to the reader, and a result without bytes carries the problem to
    // show. An empty file is not caught here and goes on to the parser.
    const OutsideFile file = readOutsideFile(path, kMaxListBytes, "a frequency list");
    if (!file.bytes) {
        showInfoDialog(this, title,
                       {tr("Nothing was imported from %1: %2")
                            .arg(shown, QString::fromStdString(file.problem))});
        return;
    }
    // The view borrows the bytes held by file, which therefore has to stay alive while the list is
    // parsed; the size is passed along, so no terminating zero is relied on.
    const FrequencyList list = parseFrequencyList(
        std::string_view(file.bytes->constData(), static_cast<std::size_t>(file.bytes->size())));
    // Planned after the picker has closed, against the roster and working copy as they are now.
    // The report is shown even when nothing was taken, so the user learns why.
    const FrequencyImport import = planFrequencyImport(list, m_roster, m_editor.working());
    if (!import.taken.empty())
        m_editor.update([&](WorkingSettings &w) { applyFrequencyImport(import, w); });
    QStringList lines{tr("From %1:").arg(shown)};
    lines.append(toStringList(frequencyImportReport(import)));
    showInfoDialog(this, title, lines);
}

void FrequencyCheckLine::exportFrequencies()
{
    const QString title = tr("Export frequencies");
    const auto noChannels = [&] {
        showInfoDialog(this, title, {tr("No enabled channels to export.")});
    };
    // Checked before the picker opens, so nobody chooses a file for an empty list, and again
    // afterwards, because the channels may have been disabled in between.
    if (frequencyExportText(m_frequencies.carriers()).empty())
        return noChannels();
    QPointer<FrequencyCheckLine> alive(this);
    const QString path = pickFile(
        this, {FileRequest::Purpose::Save, title, QStringLiteral("frequencies.csv"), listFilter()});
    if (!alive || path.isEmpty())
        return;
    // The units may have changed while the file was being chosen: the list is taken now.
    const std::string text = frequencyExportText(m_frequencies.carriers());
    if (text.empty())
        return noChannels();
    const QString shown = QDir::toNativeSeparators(path);
    // The whole list or nothing: a file that was there stays as it was when the write fails.
    QSaveFile file(path);
    // Only commit replaces the target. A failed open or a short write skips it, and the QSaveFile
    // then discards its temporary file. Without the Text flag the line breaks are written
    // unchanged on every platform.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        showInfoDialog(this, title, {tr("Not exported to %1: %2").arg(shown, file.errorString())});
        return;
    }
    // The number shown is the count of line breaks, so it is right only while the export text ends
    // each frequency, the last included, with exactly one: three such lines give 3.
    const auto count = std::count(text.begin(), text.end(), '\n');
    // The number is filled in before the path, so a path that happens to contain "%1" or "%2" is
    // not taken for a placeholder.
    const QString exported = count == 1 ? tr("Exported 1 frequency to %1").arg(shown)
                                        : tr("Exported %1 frequencies to %2").arg(count).arg(shown);
    showSnackBar(window(), exported, kExportedMessageMs);
}

} // namespace ktl
