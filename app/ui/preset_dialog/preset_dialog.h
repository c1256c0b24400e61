// The preset dialog: stores the working settings as a named preset, recalls a stored preset or
// the built-in one into them, deletes stored presets, and exports and imports presets files. The
// preset library makes the changes and saves them; the dialog shows its list and says when a save
// failed.
#pragma once

#include "overlay_dialog.h"
#include "preset_exchange.h"

#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace ktl {

class SettingsEditor;
class CloseButton;
class PresetLibrary;
class PresetList;
class TextLengthLimit;

class PresetDialog : public OverlayDialog {
    Q_OBJECT

public:
    static constexpr int kMaxNameLength = kMaxPresetNameLength;
    static constexpr int kSavedMessageMs = 4000;

    // Holds both by reference; they must outlive the dialog.
    PresetDialog(QWidget *host, SettingsEditor &editor, PresetLibrary &library);
    ~PresetDialog() override;

    // -2 the built-in preset, -1 "New Preset", else the stored preset at that index.
    int selectedEntry() const { return m_selectedEntry; }
    // What "Recall" could not use, to be reported once the dialog has closed.
    const std::vector<std::string> &unusableKeys() const { return m_unusableKeys; }

    void choose(int entry);
    void store();
    void deleteChosen();
    void recall();
    // Adds the presets of a file the user picks, and says what was added and what was not.
    void importFile();
    // Writes the chosen stored preset, or all stored presets, to a file the user picks.
    void exportChosen();
    void exportAll();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *titleRow();
    QWidget *nameSection();
    QWidget *buttonRow();
    void rebuildList();
    // Notes which preset the chosen entry shows.
    void rememberChosen();
    // Shows the chosen entry as chosen; focusInList: the list had the focus, the entry takes it.
    void showChosen(bool focusInList);
    void updateTabOrder();
    void refreshName();
    void refreshExport();
    // The stored preset chosen in the list; none for the built-in one or "New Preset".
    const Preset *chosenPreset() const;
    void refreshFileNotes();
    bool canStore() const;
    void saveFinished(const QString &storedName, const QString &error);

    SettingsEditor &m_editor;
    PresetLibrary &m_library;
    int m_selectedEntry;
    // The stored preset behind m_selectedEntry, so that it stays chosen when the list changes
    // (the presets file was changed outside).
    std::optional<Preset> m_chosen;
    std::vector<std::string> m_unusableKeys;
    bool m_open = false;

    CloseButton *m_close = nullptr;
    QLabel *m_fileNotice = nullptr;
    PresetList *m_list = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_nameField = nullptr;
    TextLengthLimit *m_nameLimit = nullptr;
    QLabel *m_nameError = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_saveNotice = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_export = nullptr;
    QMenu *m_exportMenu = nullptr;
    QAction *m_exportChosen = nullptr;
    QAction *m_exportAll = nullptr;
    QPushButton *m_recall = nullptr;
    QPushButton *m_storeButton = nullptr;
};

// Opens the dialog over context's window and returns once it has closed; then reports the
// values a recalled preset could not use.
void openPresetDialog(QWidget *context, SettingsEditor &editor, PresetLibrary &library);

} // namespace ktl
