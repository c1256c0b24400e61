#include "preset_list.h"

#include "labels.h"
#include "lock_mark.h"
#include "plain_radio_button.h"
#include "preset_store.h"
#include "theme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

namespace ktl {

namespace {

constexpr qreal kNoteScale = 0.85;

// Button group ids must not be negative: -1 asks the group for an id of its own choosing.
int idOf(int entry) { return entry + 2; }
int entryOf(int id) { return id - 2; }

} // namespace

PresetList::PresetList(QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget), m_layout(new QGridLayout(m_content)),
      m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("presetList"));
    setAccessibleName(tr("Presets"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The entries take the focus, not the area around them.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setColumnStretch(0, 1);
    m_group->setExclusive(true);

    m_builtIn = addEntry(builtInName(), kBuiltInEntry, 0);
    const QString noteText = tr("Built in, cannot be changed");
    m_builtIn->setAccessibleDescription(noteText);
    QLabel *note = plainLabel(noteText);
    note->setObjectName(QStringLiteral("builtInNote"));
    note->setFont(scaledFont(note->font(), kNoteScale));
    setTextColour(note, QColor::fromRgb(kMutedColour));
    // Lined up with the entry's text, past the radio indicator.
    QStyleOptionButton option;
    option.initFrom(m_builtIn);
    const int indent =
        style()->subElementRect(QStyle::SE_RadioButtonContents, &option, m_builtIn).left();
    note->setContentsMargins(indent, 0, 0, note->fontMetrics().height() / 3);
    note->installEventFilter(this);
    m_builtInNote = note;
    m_layout->addWidget(note, 1, 0);
    auto *lock = new LockMark;
    lock->setObjectName(QStringLiteral("builtInLock"));
    m_layout->addWidget(lock, 0, 1, 2, 1, Qt::AlignVCenter);

    setStoredNames({});
    setWidget(m_content);
    // The entries lie on the dialog's own background.
    m_content->setAutoFillBackground(false);
    // The checked state, not the click, is what counts: arrow keys, Space and assistive
    // technology (which toggles without clicking) all end here, and choosing the entry that is
    // already chosen changes nothing.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !m_choosing)
            emit entryChosen(entryOf(id));
    });
}

QString PresetList::builtInName()
{
    return QString::fromUtf8(PresetStore::kBuiltInPresetName.data(),
                             static_cast<qsizetype>(PresetStore::kBuiltInPresetName.size()));
}

QRadioButton *PresetList::addEntry(const QString &name, int entry, int row)
{
    auto *button = new PlainRadioButton(name);
    button->setObjectName(entry == kBuiltInEntry     ? QStringLiteral("builtInEntry")
                          : entry == kNewPresetEntry ? QStringLiteral("newPresetEntry")
                                                     : QStringLiteral("storedEntry"));
    button->installEventFilter(this);
    m_group->addButton(button, idOf(entry));
    m_layout->addWidget(button, row, 0);
    // Shown now rather than later by the layout, so that the list's size counts it at once.
    button->show();
    return button;
}

void PresetList::setStoredNames(const QStringList &names)
{
    const int chosenBefore = chosen();
    for (QRadioButton *button : m_stored)
        delete button;
    m_stored.clear();
    delete m_newPreset;
    // Rows 0 and 1 are the built-in preset and its note.
    int row = 2;
    for (const QString &name : names) {
        m_stored.append(addEntry(name, static_cast<int>(m_stored.size()), row));
        ++row;
    }
    m_newPreset = addEntry(tr("New Preset"), kNewPresetEntry, row);
    // Spare height goes below the last entry.
    m_layout->setRowStretch(m_stretchRow, 0);
    m_stretchRow = row + 1;
    m_layout->setRowStretch(m_stretchRow, 1);
    choose(chosenBefore);
    updateGeometry();
}

QSize PresetList::sizeHint() const
{
    // QScrollArea keeps the size its content had when it was set; the entries change since.
    const QSize content = m_layout->sizeHint();
    const int frame = 2 * frameWidth();
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    return {content.width() + frame + scrollBar, content.height() + frame};
}

void PresetList::choose(int entry)
{
    const QScopedValueRollback<bool> choosing(m_choosing, true);
    if (QRadioButton *button = entryButton(entry))
        button->setChecked(true);
    else if (QAbstractButton *checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

void PresetList::scrollToEntry(int entry)
{
    QPointer<QRadioButton> button = entryButton(entry);
    if (!button)
        return;
    // The entry's place is known once the content's new size is laid out, on the next turn.
    QTimer::singleShot(0, this, [this, button] {
        if (button)
            ensureWidgetVisible(button);
    });
}

int PresetList::chosen() const
{
    const int id = m_group->checkedId();
    return id < 0 ? kNewPresetEntry - 1 : entryOf(id);
}

QRadioButton *PresetList::entryButton(int entry) const
{
    if (entry == kBuiltInEntry)
        return m_builtIn;
    if (entry == kNewPresetEntry)
        return m_newPreset;
    if (entry >= 0 && entry < m_stored.size())
        return m_stored[entry];
    return nullptr;
}

QList<QWidget *> PresetList::entryButtons() const
{
    QList<QWidget *> buttons{m_builtIn};
    for (QRadioButton *button : m_stored)
        buttons.append(button);
    buttons.append(m_newPreset);
    return buttons;
}

void PresetList::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_group->checkedButton() && m_group->checkedButton()->hasFocus()) {
        emit entryActivated(chosen());
        return;
    }
    QScrollArea::keyPressEvent(event);
}

bool PresetList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_builtInNote && event->type() == QEvent::MouseButtonRelease) {
        // The note is part of the built-in entry: a click on it chooses that entry.
        m_builtIn->click();
        return true;
    }
    if (event->type() == QEvent::FocusIn && watched != m_builtInNote)
        ensureWidgetVisible(static_cast<QWidget *>(watched));
    return QScrollArea::eventFilter(watched, event);
}

} // namespace ktl
