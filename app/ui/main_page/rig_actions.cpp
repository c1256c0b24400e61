/*
 * Carries the page's rig commands from the button to the result: loading a rig file, saving the
 * connected units, writing a rig to them and planning frequencies for them. One optional rig and
 * its name are the shared state; compareWith sets them, closeRig clears them, and both emit
 * changed. Writing takes its entries from that stored rig, so a coordination plan is stored first
 * and then written. Saving and coordinating start from connectedEntries, which refuses until each
 * connected unit's settings are read. The page can go away while a picker or dialog is open, so
 * code that goes on afterwards checks it first.
 */
#include "rig_actions.h"

#include "app_controller.h"
#include "file_picker.h"
#include "flow_texts.h"
#include "frequency_model.h"
#include "frequency_rules_setting.h"
#include "info_dialog.h"
#include "preset_store_error.h"
#include "rig_coordinate_dialog.h"
#include "rig_file_error.h"
#include "rig_write_selection.h"
#include "snack_bar.h"
#include "spare_use.h"
#include "write_button_handler.h"
#include "write_review.h"
#include "write_review_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace ktl {

namespace {

constexpr int kSavedMessageMs = 4000;

QString rigFilter() { return QObject::tr("Rig files (*.json);;All files (*)"); }

QString qs(const std::string &text) { return QString::fromStdString(text); }

// What the review shows of the entries a rig write leaves out.
void addLeftOut(std::vector<ReviewRow> &rows, const std::vector<RigUnitComparison> &comparisons)
{
    // A unit that is not connected gives one row, and one that differs gives a row for each of its
    // problems, so two problems make two warning rows. Other units give none. A unit without a
    // name is listed by its uuid.
    for (const RigUnitComparison &unit : comparisons) {
        const std::string name = unit.name.empty() ? unit.uuid : unit.name;
        if (unit.state == RigUnitState::NotConnected)
            rows.push_back({name, "Not written", kNotConnected, "", true});
        else if (unit.state == RigUnitState::Differs && !unit.problems.empty())
            for (const ReviewWarning &problem : unit.problems)
                rows.push_back({name, problem.setting, problem.text, "not written", true});
    }
}

} // namespace

// The page is also the QObject parent and deletes the actions with itself. m_rules refers into the
// controller's frequency model, so ranges or TV channels added through it change the model's own
// rules, not a copy.
RigActions::RigActions(QWidget *page, AppController &controller)
    : QObject(page), m_page(page), m_controller(controller),
      m_rules(controller.frequencies().rules())
{
}

void RigActions::compareWith(RigFile rig, const QString &name)
{
    // Both members are set before changed() goes out, so a listener that reads rig() and rigName()
    // finds a matching pair. A pointer taken from rig() earlier must be fetched again.
    m_rig = std::move(rig);
    m_rigName = name;
    emit changed();
}

void RigActions::closeRig()
{
    // With no rig held there is nothing to announce, so a second close emits no signal.
    if (!m_rig)
        return;
    m_rig.reset();
    m_rigName.clear();
    emit changed();
}

void RigActions::openRig()
{
    const QString title = tr("Open rig");
    // The page may be deleted while the picker is open, and this object goes with it as its child.
    // The guard is a local so that it can be tested without touching a member.
    QPointer<QWidget> alive(m_page);
    const QString path = pickFile(m_page, {FileRequest::Purpose::Open, title, {}, rigFilter()});
    if (!alive || path.isEmpty())
        return;
    // Read into a local first: a file that cannot be read leaves the rig compared so far, the
    // exclusions and the spares as they were.
    RigFile rig;
    try {
        rig = readRigFile(path, m_controller.editor().showRfMode());
    } catch (const RigFileError &e) {
        showInfoDialog(m_page, title, {qs(e.what())});
        return;
    }
    // Copied because rig is moved into compareWith before the messages are built.
    const std::vector<std::string> refused = rig.refused;
    // The rig's excluded ranges and TV channels join the user's: a find or a coordination keeps
    // out of both.
    m_rules.air().addExcluded(rig.excluded);
    // A problem with the TV channels does not stop the opening: it is kept as text and told at the
    // end, and the entries are still compared.
    const std::optional<std::string> tvProblem = m_rules.air().addTv(rig.tv);
    const std::string rigTv = tvExclusionText(rig.tv);
    // Its spares are the ones kept from now on; a rig without any leaves those there.
    if (!rig.spares.empty())
        m_controller.frequencies().setSpares(rig.spares);
    // Asked after setSpares, since the check works on the spares in the model. A rig without
    // spares skips it, so spares kept from before are not reported as this rig's.
    const std::vector<std::string> stale =
        rig.spares.empty() ? std::vector<std::string>{}
                           : staleModelSpares(m_controller.frequencies(), m_controller.roster());
    compareWith(std::move(rig), QFileInfo(path).fileName());
    // Up to three notes share one dialog: unusable entries, TV channels not taken and stale
    // spares. It opens last, when the rig is already being compared.
    QStringList lines;
    if (!refused.empty()) {
        lines.append(tr("These entries of %1 cannot be used; they are not compared and "
                        "the rig cannot be written until they are mended:")
                         .arg(QDir::toNativeSeparators(path)));
        lines.append(toStringList(refused));
    }
    if (tvProblem)
        lines.append({qs(*tvProblem),
                      tr("The rig's TV channels %1 are not kept out of: clear the TV channels "
                         "of a find or a coordination, then open the rig again to take them.")
                          .arg(qs(rigTv))});
    // Kept all the same: the user may move the channel that now sits on one.
    if (!stale.empty()) {
        lines.append(tr("The spares of %1 are kept; these are no longer clean against the "
                        "connected units:")
                         .arg(QDir::toNativeSeparators(path)));
        lines.append(toStringList(stale));
    }
    if (!lines.isEmpty())
        showInfoDialog(m_page, title, lines);
}

bool RigActions::connectedEntries(const QString &title, std::vector<RigEntry> &entries)
{
    const std::vector<const UnitInfo *> units = m_controller.roster().sortedUnits();
    if (units.empty()) {
        showInfoDialog(m_page, title, {QString::fromUtf8(kNoKtlConnectedLine)});
        return false;
    }
    // The names are gathered over the whole roster first, so one message lists every unread unit
    // instead of stopping at the first.
    QStringList unread;
    for (const UnitInfo *unit : units)
        if (!unit->settings)
            unread.append(qs(m_controller.roster().displayName(unit->uuid)));
    if (!unread.isEmpty()) {
        showInfoDialog(m_page, title,
                       {tr("The settings of %1 have not been read yet; read them first.")
                            .arg(unread.join(QStringLiteral(", ")))});
        return false;
    }
    const bool showRfMode = m_controller.editor().showRfMode();
    // Reached only when both checks have passed; on false the caller's vector is unchanged.
    entries.clear();
    for (const UnitInfo *unit : units)
        entries.push_back(rigEntryOf(*unit, showRfMode));
    return true;
}

void RigActions::saveRig()
{
    const QString title = tr("Save rig");
    std::vector<RigEntry> entries;
    if (connectedEntries(title, entries))
        saveEntries(title, entries);
}

void RigActions::saveEntries(const QString &title, const std::vector<RigEntry> &entries)
{
    QPointer<QWidget> alive(m_page);
    const QString path = pickFile(
        m_page, {FileRequest::Purpose::Save, title, QStringLiteral("rig.json"), rigFilter()});
    if (!alive || path.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(path);
    try {
        // Besides the entries the file takes the excluded ranges, TV channels and spares now in
        // force, the same parts openRig takes back from a file.
        writeRigFile(path, entries, m_rules.air().excluded(), m_rules.air().tv(),
                     m_controller.frequencies().spares());
        // What is compared from now on is what the file holds.
        compareWith(readRigFile(path, m_controller.editor().showRfMode()),
                    QFileInfo(path).fileName());
    } catch (const std::exception &e) {
        showInfoDialog(m_page, title,
                       {tr("The rig was not saved to %1.").arg(shown), qs(e.what())});
        return;
    }
    // For one unit the text has a single place, which the last arg fills with the path. For three,
    // the first arg makes it "Saved 3 units to %2" and the last fills in the path.
    showSnackBar(m_page->window(),
                 (entries.size() == 1 ? tr("Saved 1 unit to %1")
                                      : tr("Saved %1 units to %2").arg(entries.size()))
                     .arg(shown),
                 kSavedMessageMs);
}

void RigActions::writeRig()
{
    const QString title = tr("Write rig");
    if (!m_rig)
        return;
    if (!m_rig->refused.empty()) {
        // Going on with the rest would leave the rig half done without the user having chosen so.
        QStringList lines{tr("Nothing was written: every entry of the rig file must be usable.")};
        lines.append(toStringList(m_rig->refused));
        showInfoDialog(m_page, title, lines);
        return;
    }
    const bool showRfMode = m_controller.editor().showRfMode();
    // The items go to the review and the write, matching only decides the wording when there are
    // no items, and notWritten is either shown here or passed on with the write.
    RigWriteSelection selection =
        selectRigWrite(m_rig->entries, m_controller.roster().sortedUnits(), showRfMode);
    if (selection.items.empty()) {
        QStringList lines = toStringList(selection.notWritten);
        lines.append(selection.matching.empty()
                         ? tr("Nothing to write.")
                         : tr("Every connected unit of the rig matches it already; nothing was "
                              "written."));
        showInfoDialog(m_page, title, lines);
        return;
    }
    // The rows to be written come first and the left-out ones after them, so the user sees before
    // agreeing what the batch will not change.
    std::vector<ReviewRow> rows = reviewRows(reviewRigWrite(m_controller.roster(), selection.items,
                                                            m_rules.rules(), m_rules.airContext()));
    addLeftOut(rows, selection.comparisons);
    QPointer<QWidget> alive(m_page);
    // Turning the review down ends the action with nothing sent. So does a page deleted meanwhile,
    // as m_controller could no longer be read through this object.
    if (!showWriteReviewDialog(m_page, rows) || !alive)
        return;
    // The batch's result (one line per unit) is shown by the page when the last unit has
    // answered; what was not sent at all comes back here.
    reportUnsentWrite(m_page, m_controller,
                      m_controller.writeRig(std::move(selection.items), selection.notWritten));
}

void RigActions::coordinate()
{
    const QString title = tr("Coordinate the rig");
    std::vector<RigEntry> entries;
    if (!connectedEntries(title, entries))
        return;
    QPointer<QWidget> alive(m_page);
    FrequencyModel &frequencies = m_controller.frequencies();
    // The dialog may be deleted with its window during exec(), hence the QPointer. Plan and spares
    // are copied out and the dialog deleted ahead of the early return below, so that no path
    // leaves it behind.
    QPointer<RigCoordinateDialog> dialog =
        new RigCoordinateDialog(m_page->window(), std::move(entries), m_rules.rules(),
                                m_rules.air(), static_cast<int>(frequencies.spares().size()));
    const int choice = dialog->exec();
    std::optional<RigEntryCoordination> plan;
    std::vector<std::uint32_t> spares;
    if (dialog) {
        plan = dialog->plan();
        spares = dialog->spares();
        delete dialog.data();
    }
    // Cancelling, or closing without a plan, leaves the spares kept before as they were.
    if (!alive || !plan || choice == QDialog::Rejected)
        return;
    // The plan's spares are the ones kept from now on, saved with the rig and offered to a
    // channel in conflict.
    frequencies.setSpares(spares);
    if (choice == RigCoordinateDialog::SaveRig) {
        saveEntries(tr("Save rig"), plan->planned);
    } else if (choice == RigCoordinateDialog::WriteRig) {
        // writeRig reads the stored rig, so the plan has to become it first. A rig built here has
        // no refused entries and passes that check. If the user then turns the review down, the
        // overview goes on comparing with the plan.
        RigFile rig;
        rig.entries = plan->planned;
        rig.spares = std::move(spares);
        compareWith(std::move(rig), tr("coordination plan"));
        writeRig();
    }
}

} // namespace ktl
