/*
 * Lists the presets of a PresetLibrary in a dialog and moves values between them and the editor's
 * working copy: store() saves the working values under a name, recall() applies a preset and
 * closes. The selection is m_selectedEntry, either an index into the library's presets or a
 * PresetList constant for the built-in or the new entry. m_chosen holds a copy of the chosen
 * preset, by which rebuildList() finds it again when the library's list changes. choose() fills
 * the name field, and refreshName() derives the label, the error and the buttons from entry and
 * text. The library hears of the view from its first show until done() or the destructor.
 */
#include "preset_dialog.h"

#include "close_button.h"
#include "confirm_dialog.h"
#include "info_dialog.h"
#include "labels.h"
#include "preset_file_actions.h"
#include "preset_library.h"
#include "preset_list.h"
#include "preset_mapping.h"
#include "preset_recall.h"
#include "preset_store.h"
#include "snack_bar.h"
#include "text_length_limit.h"
#include "theme.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ktl {

namespace {

constexpr qreal kSmallScale = 0.85;
// The card is at least this wide, so that the texts under the field do not wrap early.
constexpr int kMinimumWidthInChars = 52;

QString fromUtf8(const std::string &text) { return QString::fromStdString(text); }

QLabel *smallLabel(QRgb colour)
{
    QLabel *label = plainLabel();
    label->setFont(scaledFont(label->font(), kSmallScale));
    setTextColour(label, QColor::fromRgb(colour));
    return label;
}

// Starts hidden; refreshFileNotes() shows it while there is something to say.
QLabel *noteLabel()
{
    QLabel *label = plainLabel();
    label->setWordWrap(true);
    // So that a path or a reason can be copied into a file manager or a support request.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->hide();
    return label;
}

} // namespace

// Keeps references to the editor and the library, so both must outlive the dialog. The library is
// not told of a view yet; that waits for showEvent().
PresetDialog::PresetDialog(QWidget *host, SettingsEditor &editor, PresetLibrary &library)
    : OverlayDialog(host, tr("Presets")), m_editor(editor), m_library(library),
      m_selectedEntry(PresetList::kNewPresetEntry)
{
    setObjectName(QStringLiteral("presetDialog"));
    // The font's height is the unit for the distances below. At 18 pixels the top margin is 12,
    // the other margins 18, the spacing 9 and the extra gap above the buttons 6.
    const int line = fontMetrics().height();

    m_fileNotice = noteLabel();
    m_fileNotice->setObjectName(QStringLiteral("fileNotice"));
    m_list = new PresetList;
    m_saveNotice = noteLabel();
    m_saveNotice->setObjectName(QStringLiteral("saveNotice"));
    setTextColour(m_saveNotice, QColor::fromRgb(kInvalidColour));
    QLabel *path = smallLabel(kMutedColour);
    path->setObjectName(QStringLiteral("storedIn"));
    path->setWordWrap(true);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setText(tr("Stored in ") + QDir::toNativeSeparators(m_library.path()));

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(line, line * 2 / 3, line, line);
    layout->setSpacing(line / 2);
    // titleRow(), nameSection() and buttonRow() create the member widgets as they build their
    // rows, so they must all have run before the connections and the first rebuildList() below use
    // those members.
    layout->addWidget(titleRow());
    layout->addWidget(m_fileNotice);
    layout->addWidget(m_list, 1);
    layout->addWidget(nameSection());
    layout->addWidget(path);
    layout->addWidget(m_saveNotice);
    layout->addSpacing(line / 3);
    layout->addWidget(buttonRow());
    // With an average character 7 pixels wide this makes 364 pixels.
    card()->setMinimumWidth(fontMetrics().averageCharWidth() * kMinimumWidthInChars);

    connect(m_list, &PresetList::entryChosen, this, &PresetDialog::choose);
    connect(m_list, &PresetList::entryActivated, this, [this] { recall(); });
    connect(m_nameField, &QLineEdit::textChanged, this, &PresetDialog::refreshName);
    connect(m_nameField, &QLineEdit::returnPressed, this, &PresetDialog::store);
    connect(&m_library, &PresetLibrary::presetsChanged, this, &PresetDialog::rebuildList);
    connect(&m_library, &PresetLibrary::saveStateChanged, this, &PresetDialog::refreshFileNotes);
    connect(&m_library, &PresetLibrary::saveFinished, this, &PresetDialog::saveFinished);

    // The list needs its entries before choose() can mark one. The selection is still the new
    // entry here, so rebuildList() has no preset to look for.
    rebuildList();
    choose(PresetList::kNewPresetEntry);
    refreshFileNotes();
}

PresetDialog::~PresetDialog()
{
    // A dialog deleted while open never gets to done(), so the library is told here. done() clears
    // m_open, which keeps the closing from being reported twice.
    if (m_open)
        m_library.viewClosed();
}

QWidget *PresetDialog::titleRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel *title = headingLabel(tr("Presets"));
    title->setObjectName(QStringLiteral("title"));
    m_close = new CloseButton;
    m_close->setObjectName(QStringLiteral("close"));
    // reject() ends in done(), so the cross also tells the library that the view has closed.
    connect(m_close, &CloseButton::clicked, this, &QDialog::reject);
    layout->addWidget(title, 1);
    layout->addWidget(m_close, 0, Qt::AlignTop);
    return row;
}

QWidget *PresetDialog::nameSection()
{
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(layout->spacing() / 2);
    // Left without text: refreshName() words it by whether a stored preset is chosen.
    m_nameLabel = plainLabel();
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameField = new QLineEdit;
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameLabel->setBuddy(m_nameField);
    m_nameLimit = new TextLengthLimit(kMaxNameLength, m_nameField);

    m_nameError = smallLabel(kInvalidColour);
    m_nameError->setObjectName(QStringLiteral("nameError"));
    m_nameError->setWordWrap(true);
    // An empty line keeps its height, so the dialog does not jump when an error comes and goes.
    m_nameError->setMinimumHeight(m_nameError->fontMetrics().height());
    m_counter = smallLabel(kMutedColour);
    m_counter->setObjectName(QStringLiteral("nameCounter"));
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Room for any count up to three digits, so the line does not shift while typing.
    m_counter->setMinimumWidth(
        m_counter->fontMetrics().horizontalAdvance(QStringLiteral("000/%1").arg(kMaxNameLength)));
    auto *below = new QHBoxLayout;
    below->addWidget(m_nameError, 1, Qt::AlignTop);
    below->addWidget(m_counter, 0, Qt::AlignTop);

    layout->addWidget(m_nameLabel);
    layout->addWidget(m_nameField);
    layout->addLayout(below);
    return section;
}

QWidget *PresetDialog::buttonRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_delete = new QPushButton(tr("Delete"));
    m_delete->setObjectName(QStringLiteral("delete"));
    m_recall = new QPushButton(tr("Recall"));
    m_recall->setObjectName(QStringLiteral("recall"));
    m_storeButton = new QPushButton(tr("Store"));
    m_storeButton->setObjectName(QStringLiteral("store"));
    applyPrimaryStyle(m_storeButton);
    connect(m_delete, &QPushButton::clicked, this, &PresetDialog::deleteChosen);
    connect(m_recall, &QPushButton::clicked, this, &PresetDialog::recall);
    connect(m_storeButton, &QPushButton::clicked, this, &PresetDialog::store);

    m_import = new QPushButton(tr("Import…"));
    m_import->setObjectName(QStringLiteral("import"));
    m_import->setAccessibleName(tr("Import presets"));
    connect(m_import, &QPushButton::clicked, this, &PresetDialog::importFile);
    // A menu makes the choice between the chosen preset and all of them explicit; Space or
    // Enter on the button opens it, the arrow keys choose.
    m_export = new QPushButton(tr("Export…"));
    m_export->setObjectName(QStringLiteral("export"));
    m_export->setAccessibleName(tr("Export presets"));
    m_exportMenu = new QMenu(m_export);
    m_exportMenu->setObjectName(QStringLiteral("exportMenu"));
    m_exportMenu->setAccessibleName(tr("Export presets"));
    // The empty text is filled in by refreshExport(), which names the chosen preset and hides the
    // action when no stored preset is chosen.
    m_exportChosen = m_exportMenu->addAction(QString(), this, &PresetDialog::exportChosen);
    m_exportChosen->setObjectName(QStringLiteral("exportChosen"));
    m_exportAll =
        m_exportMenu->addAction(tr("Export all presets…"), this, &PresetDialog::exportAll);
    m_exportAll->setObjectName(QStringLiteral("exportAll"));
    m_export->setMenu(m_exportMenu);

    // Three groups, apart even at the narrowest: the list's own change, its files, and the
    // working settings.
    const int gap = fontMetrics().height();
    layout->addWidget(m_delete);
    layout->addSpacing(gap / 2);
    layout->addWidget(m_import);
    layout->addWidget(m_export);
    layout->addSpacing(gap);
    layout->addStretch(1);
    layout->addWidget(m_recall);
    layout->addWidget(m_storeButton);
    return row;
}

// Has to follow a change of m_selectedEntry or of the preset behind it; with an outdated copy,
// rebuildList() would go after the wrong preset. It is a copy because a pointer into the library's
// list may not outlast a change of that list.
void PresetDialog::rememberChosen()
{
    if (const Preset *chosen = chosenPreset())
        m_chosen = *chosen;
    else
        m_chosen.reset();
}

void PresetDialog::rebuildList()
{
    // The chosen preset may have moved or left the list: it is found again by name and values,
    // else by name; gone, "New Preset" is chosen.
    if (m_selectedEntry >= 0) {
        const std::vector<Preset> &presets = m_library.presets();
        const auto at = static_cast<std::size_t>(m_selectedEntry);
        // When the entry still holds the remembered preset, the index stands, which also keeps the
        // right one of two equal presets. Otherwise it is searched for: with entry 2 chosen and
        // the preset at 0 removed, position 2 no longer matches and the search finds it at 1.
        if (!m_chosen || at >= presets.size() || !(presets[at] == *m_chosen)) {
            auto found = presets.end();
            if (m_chosen) {
                found = std::find(presets.begin(), presets.end(), *m_chosen);
                // No equal preset is left, for example because its values were replaced; the first
                // one with the same name is taken instead.
                if (found == presets.end())
                    found = std::find_if(presets.begin(), presets.end(),
                                         [&](const Preset &p) { return p.name == m_chosen->name; });
            }
            m_selectedEntry = found == presets.end() ? PresetList::kNewPresetEntry
                                                     : static_cast<int>(found - presets.begin());
        }
        // Copied again, since a preset found by name alone may have other values than the
        // remembered one.
        rememberChosen();
    }
    // Asked before the names are set, since the button with the focus may not outlast the new
    // list.
    const bool focusInList = m_list->isAncestorOf(QApplication::focusWidget());
    QStringList names;
    for (const Preset &preset : m_library.presets())
        names.append(fromUtf8(preset.name));
    m_list->setStoredNames(names);
    // The entry buttons may be different ones now, so the chain through them is linked anew.
    updateTabOrder();
    showChosen(focusInList);
    refreshExport();
}

// Marks the selection in the list. The focus goes to the chosen entry only if it was in the list
// before, so a change of the library does not pull it out of the name field.
void PresetDialog::showChosen(bool focusInList)
{
    m_list->choose(m_selectedEntry);
    if (focusInList)
        if (QRadioButton *chosen = m_list->entryButton(m_selectedEntry))
            chosen->setFocus(Qt::OtherFocusReason);
}

// setTabOrder() links one pair at a time, so the chain is built from front to back. With four
// entry buttons there are 11 widgets and 10 links.
void PresetDialog::updateTabOrder()
{
    QList<QWidget *> order{m_close};
    order.append(m_list->entryButtons());
    order.append({m_nameField, m_delete, m_import, m_export, m_recall, m_storeButton});
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void PresetDialog::choose(int entry)
{
    // An index the library does not have is ignored and the selection stays as it was.
    if (entry != PresetList::kBuiltInEntry && entry != PresetList::kNewPresetEntry &&
        (entry < 0 || static_cast<std::size_t>(entry) >= m_library.presets().size()))
        return;
    m_selectedEntry = entry;
    rememberChosen();
    m_list->choose(entry);
    // Stays empty for the new entry, which clears the field.
    QString name;
    if (entry == PresetList::kBuiltInEntry)
        name = PresetList::builtInName();
    else if (entry >= 0)
        name = fromUtf8(m_library.presets()[static_cast<std::size_t>(entry)].name);
    // A name from the file may be longer than a typed one could be; it is shown whole.
    m_nameLimit->setTextUnlimited(name);
    // Called directly although textChanged leads here too: when the new entry has the same text as
    // the old one, no signal comes, yet the label and the buttons depend on the entry.
    refreshName();
}

// Judges the trimmed name, because that is what store() hands over. A name of exactly
// kMaxNameLength characters followed by a space can therefore be stored, even though the counter,
// which takes the text as it stands, shows one too many. The built-in entry can never be stored
// over.
bool PresetDialog::canStore() const
{
    if (m_selectedEntry == PresetList::kBuiltInEntry)
        return false;
    const QString name = m_nameField->text().trimmed();
    return !name.isEmpty() && !PresetStore::isReservedName(name.toStdString()) &&
           TextLengthLimit::characterCount(name) <= kMaxNameLength;
}

void PresetDialog::refreshName()
{
    const bool builtIn = m_selectedEntry == PresetList::kBuiltInEntry;
    if (builtIn && m_nameField->text() != PresetList::builtInName()) {
        // The field is disabled then, but assistive technology can still set its text; the
        // change that puts the name back refreshes the rest.
        m_nameLimit->setTextUnlimited(PresetList::builtInName());
        return;
    }
    const QString label = m_selectedEntry >= 0 ? tr("Preset Name") : tr("New Preset Name");
    m_nameLabel->setText(label);
    m_nameField->setAccessibleName(label);
    m_nameField->setEnabled(!builtIn);

    const QString text = m_nameField->text();
    const int count = TextLengthLimit::characterCount(text);
    QString error;
    if (!builtIn && PresetStore::isReservedName(text.toStdString()))
        error = tr("This name is reserved for the built-in preset");
    else if (!builtIn && TextLengthLimit::characterCount(text.trimmed()) > kMaxNameLength)
        error = tr("A preset name can have at most %1 characters").arg(kMaxNameLength);
    m_nameError->setText(error);
    m_counter->setText(QStringLiteral("%1/%2").arg(count).arg(kMaxNameLength));
    setTextColour(m_counter,
                  QColor::fromRgb(count > kMaxNameLength ? kInvalidColour : kMutedColour));
    m_nameField->setAccessibleDescription(
        error.isEmpty() ? tr("%1 of %2 characters").arg(count).arg(kMaxNameLength) : error);

    // A stored preset can be deleted and recalled, the built-in one only recalled, and the new
    // entry neither. Store depends on the name as well.
    m_delete->setEnabled(m_selectedEntry >= 0);
    m_recall->setEnabled(m_selectedEntry != PresetList::kNewPresetEntry);
    m_storeButton->setEnabled(canStore());
    refreshExport();
}

void PresetDialog::refreshExport()
{
    const Preset *chosen = chosenPreset();
    if (chosen) {
        // A preset named "A&B" becomes "A&&B" here, which the menu draws as "A&B" again.
        QString name = fromUtf8(chosen->name);
        // Shown as typed: no "&" becomes a shortcut, no tab splits off a shortcut column.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"))
            .replace(QLatin1Char('\t'), QLatin1Char(' '));
        m_exportChosen->setText(tr("Export \"%1\"…").arg(name));
    }
    // Once hidden, the action may keep the name of an earlier preset; the text is written again
    // before it is next shown.
    m_exportChosen->setVisible(chosen != nullptr);
    m_exportAll->setEnabled(!m_library.presets().empty());
    m_export->setEnabled(!m_library.presets().empty());
}

// Null for the built-in and the new entry, and for an index beyond the list. The pointer leads
// into the library's own list, so it must not be kept across anything that can change the list.
const Preset *PresetDialog::chosenPreset() const
{
    if (m_selectedEntry < 0 ||
        static_cast<std::size_t>(m_selectedEntry) >= m_library.presets().size())
        return nullptr;
    return &m_library.presets()[static_cast<std::size_t>(m_selectedEntry)];
}

void PresetDialog::refreshFileNotes()
{
    QString fileNote;
    // A backup already made goes first, as its note can say where the file is; the second note
    // announces a backup still to come.
    if (const std::optional<QString> backup = m_library.backupPath())
        fileNote = tr("The presets file could not be read. It was kept as %1.")
                       .arg(QDir::toNativeSeparators(*backup));
    else if (m_library.hasUnreadableFile())
        fileNote = tr("The presets file could not be read, so no stored presets are listed. It "
                      "will be kept as a backup in the same folder when the list is next saved.");
    m_fileNotice->setText(fileNote);
    m_fileNotice->setVisible(!fileNote.isEmpty());

    QString saveNote;
    // The same call hides the note again once the library has no failure to report.
    if (!m_library.saveFailure().isEmpty())
        saveNote = tr("Not saved: %1\nThe presets listed here are kept while the tool runs; the "
                      "next Store or Delete saves them all again.")
                       .arg(m_library.saveFailure());
    m_saveNotice->setText(saveNote);
    m_saveNotice->setVisible(!saveNote.isEmpty());
}

void PresetDialog::store()
{
    // Enter in the name field gets here without passing the Store button, so its being disabled is
    // not enough.
    if (!canStore())
        return;
    const QString name = m_nameField->text().trimmed();
    // With a stored preset chosen its index goes along, whether or not the name was edited; for a
    // new preset there is none.
    std::optional<std::size_t> replacing;
    if (m_selectedEntry >= 0)
        replacing = static_cast<std::size_t>(m_selectedEntry);
    // Asked before the library is called, because its presetsChanged signal may rebuild the list
    // in the meantime.
    const bool focusInList = m_list->isAncestorOf(QApplication::focusWidget());
    const std::optional<std::size_t> stored =
        m_library.store(name.toStdString(), toPresetValues(m_editor.working()), replacing);
    // No index means nothing was stored, and the selection stays. Otherwise the index returned is
    // used rather than the old one, as it says where the preset now stands.
    if (!stored)
        return;
    // The field keeps the text as typed; only the list shows the stored name.
    m_selectedEntry = static_cast<int>(*stored);
    rememberChosen();
    showChosen(focusInList);
    m_list->scrollToEntry(m_selectedEntry);
    refreshName();
}

void PresetDialog::deleteChosen()
{
    if (m_selectedEntry < 0)
        return;
    const QString name =
        fromUtf8(m_library.presets()[static_cast<std::size_t>(m_selectedEntry)].name);
    // The question runs its own event loop, during which the dialog itself may be deleted. The
    // guard is therefore tested before any member is read again.
    QPointer<PresetDialog> self = this;
    const bool confirmed = showConfirmDialog(this, tr("Delete preset"),
                                             tr("Delete \"%1\"?").arg(name), ConfirmFocus::Cancel);
    // The list may have changed while the question was open: the chosen preset was followed.
    if (!self || !confirmed || m_selectedEntry < 0)
        return;
    const auto chosen = static_cast<std::size_t>(m_selectedEntry);
    // The selection is dropped before remove(): the rebuild it sets off would otherwise look for
    // the deleted preset and could settle on another of the same name.
    m_selectedEntry = PresetList::kNewPresetEntry;
    m_chosen.reset();
    m_library.remove(chosen);
    choose(PresetList::kNewPresetEntry);
    // choose() has just disabled the Delete button, so the focus is given a place that still takes
    // keys.
    m_nameField->setFocus(Qt::OtherFocusReason);
}

void PresetDialog::recall()
{
    // The new entry has no values to apply. This check also keeps its constant from being used as
    // an index below.
    if (m_selectedEntry == PresetList::kNewPresetEntry)
        return;
    const PresetValues values =
        m_selectedEntry == PresetList::kBuiltInEntry
            ? builtInPresetValues(m_editor)
            : m_library.presets()[static_cast<std::size_t>(m_selectedEntry)].values;
    // Kept rather than reported here: openPresetDialog() reads the keys after the dialog has
    // closed and names them in a message.
    m_unusableKeys = applyPreset(m_editor, values);
    accept();
}

void PresetDialog::importFile() { importPresetFile(this, m_library); }

void PresetDialog::exportChosen()
{
    const Preset *preset = chosenPreset();
    if (!preset)
        return;
    // The braces make a list holding a copy of the preset, so the export does not depend on the
    // pointer staying valid.
    exportPresetFile(this, host() ? host() : this, m_library, {*preset},
                     presetFileName(preset->name));
}

void PresetDialog::exportAll()
{
    if (m_library.presets().empty())
        return;
    exportPresetFile(this, host() ? host() : this, m_library, m_library.presets(),
                     QStringLiteral("presets.json"));
}

void PresetDialog::saveFinished(const QString &storedName, const QString &error)
{
    // A failed save is left to the notice that refreshFileNotes() fills, and a save without a
    // stored name has nothing to announce. Once the dialog has closed, no message is shown.
    if (!m_open || !error.isEmpty() || storedName.isEmpty())
        return;
    // Clear of the card, whose buttons stay in reach while the message shows.
    showSnackBar(host() ? host() : this, tr("Saved preset \"%1\"").arg(storedName), kSavedMessageMs,
                 host() ? card() : nullptr);
}

void PresetDialog::showEvent(QShowEvent *event)
{
    OverlayDialog::showEvent(event);
    // A dialog can be shown more than once before it is done, for instance after being hidden;
    // m_open makes that one viewOpened() for one viewClosed().
    if (!m_open) {
        m_open = true;
        m_library.viewOpened();
    }
    m_nameField->setFocus(Qt::OtherFocusReason);
}

void PresetDialog::done(int result)
{
    if (m_open) {
        // Cleared first, so that anything viewClosed() sets off already finds the dialog closed
        // and the destructor does not report it again.
        m_open = false;
        m_library.viewClosed();
    }
    OverlayDialog::done(result);
}

void PresetDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter in the name field stores (the field reports it); nothing else may act on it too.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // QLineEdit passes Enter on after emitting returnPressed, so the key arrives here once store()
    // has run. The base class could then press a default button as a second action.
    if (enter && m_nameField->hasFocus()) {
        event->accept();
        return;
    }
    OverlayDialog::keyPressEvent(event);
}

void openPresetDialog(QWidget *context, SettingsEditor &editor, PresetLibrary &library)
{
    // Guarded as well, because it is used again after exec(), when the window may be gone.
    QPointer<QWidget> window = context ? context->window() : nullptr;
    // On the heap and guarded: the window behind it may go away while the dialog is open.
    QPointer<PresetDialog> dialog = new PresetDialog(window, editor, library);
    dialog->exec();
    // Deleted while it was open: there are no keys left to read and nothing to delete.
    if (!dialog)
        return;
    // Copied out before the dialog is deleted, so that the message below opens with the preset
    // dialog already gone.
    const std::vector<std::string> keys = dialog->unusableKeys();
    delete dialog.data();
    if (keys.empty())
        return;
    QStringList names;
    for (const std::string &key : keys)
        names.append(fromUtf8(key));
    showInfoDialog(
        window, QObject::tr("Preset partly loaded"),
        {QObject::tr("These values were not usable: ") + names.join(QStringLiteral(", "))});
}

} // namespace ktl
