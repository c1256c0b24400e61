/*
 * Carries a presets file between the user's disk and the library, in both directions. Both ways
 * run alike: pick a path, refuse the presets file itself, do the work, then tell the user the
 * outcome. One problem text collects the refusal or the message of a caught exception, and while
 * it is empty the work goes on. The file picker can outlive the widgets passed in, so they are
 * held by guarded pointers and checked after it returns. The two text helpers, for file names and
 * report lines, touch neither files nor widgets.
 */
#include "preset_file_actions.h"

#include "file_picker.h"
#include "info_dialog.h"
#include "overlay_dialog.h"
#include "preset_exchange.h"
#include "preset_library.h"
#include "snack_bar.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace ktl {

namespace {

constexpr int kMessageMs = 4000;

// Free functions have no class to supply a translation context, so every text here is looked up
// under this fixed one.
QString tr(const char *text) { return QCoreApplication::translate("PresetFileActions", text); }

QString fromUtf8(const std::string &text) { return QString::fromStdString(text); }

QString quoted(const std::string &name) { return QLatin1Char('"') + fromUtf8(name) + '"'; }

const QString &presetsFilter()
{
    static const QString filter = QStringLiteral("Presets (*.json);;All files (*)");
    return filter;
}

// The presets file is changed only through its library, which keeps an unreadable file before
// replacing it: exporting over it or importing it into itself is a mistake.
QString presetsFileProblem(const QString &path, const PresetLibrary &library)
{
    if (!library.isPresetsFile(path))
        return {};
    return tr("%1 is the presets file itself; choose another file.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

QString presetFileName(const std::string &presetName)
{
    QString name = fromUtf8(presetName);
    static const QString unsafe = QStringLiteral("<>:\"/\\|?*");
    // Replacing comes before trimming, so a tab at the end becomes an underscore and stays. For
    // example, "a/b: c." turns into "a_b_ c." here, loses its dot below and is returned as "a_b_
    // c.json".
    for (QChar &c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || unsafe.contains(c))
            c = QLatin1Char('_');
    // Windows drops dots and blanks at the end of a name; a leading dot hides the file.
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
        name.chop(1);
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front().isSpace()))
        name.remove(0, 1);
    // A name made only of dots and blanks, such as "...", is trimmed to nothing; without a
    // substitute the result would be the bare ".json".
    if (name.isEmpty())
        name = QStringLiteral("preset");
    return name + QStringLiteral(".json");
}

QStringList importReportLines(const PresetImportReport &report)
{
    QStringList lines;
    // This line does not end the report: the reasons for refused presets still follow it.
    if (report.added.empty())
        lines.append(tr("Nothing was imported: the file holds no preset that can be used."));
    for (const std::string &name : report.added) {
        // The added list holds the names as stored, so a rename is matched by its new name; the
        // old one is used only in the text.
        const auto renamed = std::find_if(report.renamed.begin(), report.renamed.end(),
                                          [&](const RenamedPreset &r) { return r.to == name; });
        if (renamed == report.renamed.end())
            lines.append(tr("Imported %1").arg(quoted(name)));
        else
            lines.append(tr("Imported %1 as %2: that name exists already")
                             .arg(quoted(renamed->from), quoted(name)));
    }
    for (const RefusedPreset &refused : report.refused)
        lines.append(tr("Refused %1: %2").arg(quoted(refused.name), fromUtf8(refused.reason)));
    return lines;
}

void importPresetFile(QWidget *parent, PresetLibrary &library)
{
    const QString title = tr("Import presets");
    // The file dialog runs its own loop, in which the window behind parent may close.
    const QPointer<QWidget> guard = parent;
    const QString path =
        pickFile(parent, {FileRequest::Purpose::Open, title, QString(), presetsFilter()});
    // An empty path means no file was chosen. Either way the library has not been touched yet.
    if (path.isEmpty() || !guard)
        return;
    QString problem = presetsFileProblem(path, library);
    PresetFileContent content;
    if (problem.isEmpty()) {
        try {
            content = readPresetsForImport(path);
        } catch (const std::exception &error) {
            problem = QString::fromUtf8(error.what());
        }
    }
    if (!problem.isEmpty()) {
        showInfoDialog(parent, title, {tr("Nothing was imported: %1").arg(problem)});
        return;
    }
    // The library is changed before the dialog opens, since the report is built from what it
    // returns.
    showInfoDialog(parent, title, importReportLines(library.addImported(content)));
}

void exportPresetFile(QWidget *parent, QWidget *messageWindow, const PresetLibrary &library,
                      const std::vector<Preset> &presets, const QString &suggestedName)
{
    const QString title = tr("Export presets");
    const QPointer<QWidget> guard = parent;
    const QPointer<QWidget> messageGuard = messageWindow;
    const QString path =
        pickFile(parent, {FileRequest::Purpose::Save, title, suggestedName, presetsFilter()});
    if (path.isEmpty() || !guard)
        return;
    // The refusal must come before the write, which would otherwise replace the library's own
    // file.
    QString problem = presetsFileProblem(path, library);
    if (problem.isEmpty()) {
        try {
            exportPresets(path, presets);
        } catch (const std::exception &error) {
            problem = QString::fromUtf8(error.what());
        }
    }
    if (!problem.isEmpty()) {
        showInfoDialog(parent, title, {tr("Not exported: %1").arg(problem)});
        return;
    }
    const QString where = QDir::toNativeSeparators(path);
    // The first preset is read only when there is exactly one; any other number, zero included, is
    // given as a count.
    const QString message = presets.size() == 1
                                ? tr("Exported %1 to %2").arg(quoted(presets.front().name), where)
                                : tr("Exported %1 presets to %2")
                                      .arg(static_cast<qulonglong>(presets.size()))
                                      .arg(where);
    // The file is already written by now, so a closed window costs only the announcement.
    if (!messageGuard)
        return;
    // A dialog drawn inside the window keeps its buttons in reach while the message shows.
    const auto *dialog = qobject_cast<const OverlayDialog *>(guard.data());
    showSnackBar(messageWindow, message, kMessageMs,
                 dialog && dialog->host() == messageWindow ? dialog->card() : nullptr);
}

} // namespace ktl
