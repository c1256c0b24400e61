// The preset dialog's list, of which exactly one entry is chosen: the built-in preset with its
// note and lock, one entry per stored preset showing its name as plain text, and "New Preset".
// Scrolls when it is longer than the room it gets.
#pragma once

#include <QScrollArea>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace ktl {

class PresetList : public QScrollArea {
    Q_OBJECT

public:
    // Entries that are not stored presets; stored ones are numbered from 0 in list order.
    static constexpr int kBuiltInEntry = -2;
    static constexpr int kNewPresetEntry = -1;

    explicit PresetList(QWidget *parent = nullptr);

    // The built-in preset's name as the list shows it.
    static QString builtInName();

    // Replaces the stored presets' entries; the choice is left to choose().
    void setStoredNames(const QStringList &names);
    // Checks the entry without announcing it.
    void choose(int entry);
    int chosen() const;
    // Scrolls the entry into view once the list has laid out its entries (one just added
    // included).
    void scrollToEntry(int entry);

    QRadioButton *entryButton(int entry) const;

    // As high as all entries; the dialog gives less when the window is smaller.
    QSize sizeHint() const override;
    // The entries in list order, for the dialog's tab order.
    QList<QWidget *> entryButtons() const;

signals:
    // Another entry became the chosen one, however it was checked, except through choose().
    void entryChosen(int entry);
    // Enter was pressed on the chosen entry.
    void entryActivated(int entry);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRadioButton *addEntry(const QString &name, int entry, int row);

    QWidget *m_content;
    QGridLayout *m_layout;
    QButtonGroup *m_group;
    QRadioButton *m_builtIn;
    QWidget *m_builtInNote;
    QRadioButton *m_newPreset = nullptr;
    QList<QRadioButton *> m_stored;
    int m_stretchRow = 0;
    // Set while choose() checks an entry, which is not announced.
    bool m_choosing = false;
};

} // namespace ktl
