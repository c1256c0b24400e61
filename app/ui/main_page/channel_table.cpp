/*
 * Shows one row of widgets per channel of the working copy and turns clicks in a row into edits. A
 * change of the editor, the roster or the frequency model leads through a RefreshGate to
 * refresh(), which makes, shows or hides rows and then gives each shown row its channel and a
 * context built from the roster. The handlers hold only a channel index, check it against the
 * current working copy and change the channel through the editor, not in the row. The frequency
 * check comes last in a refresh, because it walks the rows that showRows() has just counted.
 */
#include "channel_table.h"

#include "channel_switch.h"
#include "frequency_carriers.h"
#include "frequency_cell.h"
#include "frequency_check_line.h"
#include "frequency_dialog.h"
#include "frequency_model.h"
#include "info_dialog.h"
#include "labels.h"
#include "mhz_text.h"
#include "refresh_gate.h"
#include "settings_editor.h"
#include "snack_bar.h"
#include "spare_use.h"
#include "theme.h"
#include "unit_roster.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktl {

namespace {

constexpr qreal kSmallScale = 0.8;
// Percentages as QFont counts them: 100 leaves the letters as they are, and 130 widens the step
// after each letter by three tenths of its width.
constexpr qreal kTitleSpacingPercent = 130;
constexpr qreal kHeaderSpacingPercent = 110;
constexpr int kSpareMessageMs = 4000;

// Small grey text that keeps its case: "FREQUENCY (MHz)" must not become "(MHZ)".
QLabel *smallGreyLabel(const QString &text, qreal spacingPercent = 100)
{
    QLabel *label = plainLabel(text);
    QFont font = scaledFont(label->font(), kSmallScale);
    font.setLetterSpacing(QFont::PercentageSpacing, spacingPercent);
    label->setFont(font);
    setTextColour(label, QColor::fromRgb(kMutedColour));
    return label;
}

// Builds throwaway widgets only to measure them. The flag column takes the widest of the switch
// and the three captions plus a margin of two average characters: a switch 40 wide, a longest
// caption of 52 and characters of 7 give 52 + 14 = 66.
ChannelRow::Columns measureColumns(const QWidget *table)
{
    // The same fonts as the header labels and the rows' widgets, so the columns fit at any
    // font size and DPI.
    QLabel *number = plainLabel();
    makeValueFont(number);
    QLabel *caption = smallGreyLabel(QString(), kHeaderSpacingPercent);
    ChannelSwitch sample{QString()};
    int flag = sample.sizeHint().width();
    for (const char *text : {"DELAY", "VOTING", "ENABLE"})
        flag = std::max(flag, caption->fontMetrics().horizontalAdvance(QLatin1String(text)));
    const int extra = table->fontMetrics().averageCharWidth() * 2;
    ChannelRow::Columns columns{
        number->fontMetrics().horizontalAdvance(QStringLiteral("88*")) + extra, flag + extra};
    // The labels were made without a parent, so nothing else would delete them; the sample switch
    // lives on the stack.
    delete number;
    delete caption;
    return columns;
}

} // namespace

ChannelTable::ChannelTable(SettingsEditor &editor, const UnitRoster &roster, QWidget *parent)
    : ChannelTable(editor, roster, nullptr, parent)
{
}

ChannelTable::ChannelTable(SettingsEditor &editor, const UnitRoster &roster,
                           FrequencyModel &frequencies, QWidget *parent)
    : ChannelTable(editor, roster, &frequencies, parent)
{
}

// Both public constructors end here, and a null model turns the frequency check off. The columns
// are measured in the initialiser list, before the header or a row exists, since both are laid out
// with them.
ChannelTable::ChannelTable(SettingsEditor &editor, const UnitRoster &roster,
                           FrequencyModel *frequencies, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_roster(roster), m_frequencies(frequencies),
      m_columns(measureColumns(this))
{
    setObjectName(QStringLiteral("channelTable"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(fontMetrics().height() / 4);
    layout->addWidget(titleLine());
    if (m_frequencies) {
        // Made before the rows, so that Tab reaches it first.
        m_checkLine = new FrequencyCheckLine(m_editor, m_roster, *m_frequencies, this);
        layout->addWidget(m_checkLine);
    }
    layout->addWidget(headerRow());
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    layout->addLayout(m_rowsLayout);

    // The model joins the watched objects only when there is one, so the list holds no null from
    // here.
    if (m_frequencies)
        new RefreshGate(
            {&m_editor, &m_roster, m_frequencies}, [this] { refresh(); }, this);
    else
        new RefreshGate(
            {&m_editor, &m_roster}, [this] { refresh(); }, this);
    // The first fill is done by hand, so the table does not wait for a change to show its
    // channels.
    refresh();
}

QWidget *ChannelTable::titleLine()
{
    auto *line = new QWidget(this);
    QLabel *title = plainLabel(tr("CHANNELS"));
    title->setObjectName(QStringLiteral("title"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setLetterSpacing(QFont::PercentageSpacing, kTitleSpacingPercent);
    title->setFont(bold);
    m_range = smallGreyLabel(QString());
    m_range->setObjectName(QStringLiteral("range"));

    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title, 0, Qt::AlignBaseline);
    layout->addStretch(1);
    layout->addWidget(m_range, 0, Qt::AlignBaseline);
    return line;
}

QWidget *ChannelTable::headerRow()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    auto *grid = new QGridLayout(header);
    ChannelRow::setUpGrid(grid, m_columns, this);
    const char *titles[] = {"CH", "FREQUENCY (MHz)", "DELAY", "VOTING", "ENABLE"};
    for (int column = 0; column < 5; ++column) {
        QLabel *label = smallGreyLabel(tr(titles[column]), kHeaderSpacingPercent);
        // The first two titles start at the left of their columns; the three flag titles are
        // centred.
        grid->addWidget(label, 0, column, column < 2 ? Qt::AlignLeft : Qt::AlignHCenter);
    }
    return header;
}

// Reads everything from the editor and the roster again, so it can be called at any time and needs
// no note of what changed.
void ChannelTable::refresh()
{
    const std::vector<ChannelSettings> &channels = m_editor.working().channels;
    const std::vector<ChannelSettings> &unit = m_roster.referenceSettings().channels;
    ChannelRow::Context context;
    context.lower = m_roster.commonFrequencyMin();
    context.upper = m_roster.commonFrequencyMax();
    // Without a smallest count every channel counts as written. With 10 channels and a smallest
    // count of 8, rows 0 to 7 are written and rows 8 and 9 are not.
    context.writtenCount = m_roster.smallestChannelCount().value_or(channels.size());
    const std::vector<const UnitInfo *> targets = m_roster.targetUnits();
    // Points at a local vector, so the context is good only during this call; a row must not keep
    // the pointer.
    context.targets = &targets;
    context.allUnits = m_roster.isAllUnits();
    m_range->setText(
        tr("Range %1 – %2 MHz").arg(formatMhz(context.lower), formatMhz(context.upper)));

    showRows(channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // The unit may have fewer channels than the working copy: with 4 against 6, rows 4 and 5
        // get no comparison.
        context.comparison = i < unit.size() ? &unit[i] : nullptr;
        context.written = i < context.writtenCount;
        m_rows[i]->setState(channels[i], context);
    }
    if (m_frequencies)
        checkFrequencies();
}

// Needs the model, and with it the check line, which the constructor makes only when there is a
// model. The report must have an entry for each shown row, as it is indexed by channel number.
void ChannelTable::checkFrequencies()
{
    const FrequencyReport &report = m_frequencies->report();
    const bool spares = !m_frequencies->spares().empty();
    for (std::size_t i = 0; i < m_shown; ++i)
        m_rows[i]->setConflicts(report.channelConflicts[i], spares);
    m_checkLine->showReport(report);
}

// Makes only the rows that are lacking and hides the surplus. With 8 rows made, a count of 5 hides
// rows 5 to 7; a later count of 10 makes rows 8 and 9, puts them in the Tab order and shows 5 to 7
// again.
void ChannelTable::showRows(std::size_t count)
{
    const std::size_t made = m_rows.size();
    for (std::size_t i = made; i < count; ++i)
        m_rows.push_back(createRow(static_cast<int>(i)));
    if (count > made)
        orderNewRows(made);
    // isHidden() is the row's own state. isVisible() would be false for all rows while the window
    // is not shown, and would make each refresh set them again.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->isHidden() != (i >= count))
            m_rows[i]->setVisible(i < count);
    m_shown = count;
}

ChannelRow *ChannelTable::createRow(int index)
{
    // A row keeps its index for life, so the index can be captured in the connections below.
    auto *row = new ChannelRow(index, m_columns, this);
    m_rowsLayout->addWidget(row);
    connect(row->frequencyCell(), &FrequencyCell::clicked, this,
            [this, index] { editFrequency(index); });
    const std::pair<ChannelSwitch *, bool ChannelSettings::*> flags[] = {
        {row->delaySwitch(), &ChannelSettings::delayEnable},
        {row->votingSwitch(), &ChannelSettings::votingEnable},
        {row->enableSwitch(), &ChannelSettings::channelEnable},
    };
    // The member pointer lets one setFlag() serve all three switches. "flag = flag" makes a copy
    // for the inner lambda, since C++17 does not let a structured binding be captured by name.
    for (const auto &[toggle, flag] : flags)
        connect(toggle, &ChannelSwitch::changedByUser, this,
                [this, index, flag = flag](bool on) { setFlag(index, flag, on); });
    connect(row->spareButton(), &QPushButton::clicked, this, [this, index] { useSpare(index); });
    return row;
}

void ChannelTable::orderNewRows(std::size_t from)
{
    // The chain starts at the last control of the row above, or outside the table when the first
    // rows are made. Each control is then placed after the one before it, so the order within a
    // row is that of controls().
    QWidget *previous = from > 0 ? m_rows[from - 1]->controls().back() : focusPredecessor();
    for (std::size_t i = from; i < m_rows.size(); ++i)
        for (QWidget *control : m_rows[i]->controls()) {
            // With nothing before the table, the first control stays where it is and the others
            // follow it.
            if (previous)
                setTabOrder(previous, control);
            previous = control;
        }
}

// Finds the nearest earlier widget outside the table that takes Tab focus, or null when the walk
// reaches the window or comes round to the table first.
QWidget *ChannelTable::focusPredecessor() const
{
    // Walks back from the table's own place in the chain; the window marks its start.
    for (QWidget *w = previousInFocusChain(); w && w != this && !w->isWindow();
         w = w->previousInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !isAncestorOf(w))
            return w;
    return nullptr;
}

void ChannelTable::editFrequency(int index)
{
    const auto row = static_cast<std::size_t>(index);
    if (row >= m_editor.working().channels.size())
        return;
    // The dialog runs its own event loop, in which the table can be destroyed. This pointer then
    // turns null, and it is tested first because the other tests after the dialog read members.
    QPointer<ChannelTable> alive(this);
    const std::optional<std::uint32_t> frequency =
        FrequencyDialog::ask(this, m_editor.working().channels[row].frequency,
                             m_roster.commonFrequencyMin(), m_roster.commonFrequencyMax());
    // The channels can change while the dialog is open (a unit's settings arriving); the
    // frequency goes to the same channel number, when there still is one.
    if (!alive || !frequency || row >= m_editor.working().channels.size())
        return;
    m_editor.update([&](WorkingSettings &w) { w.channels[row].frequency = *frequency; });
}

// Index 2 with &ChannelSettings::votingEnable and true sets votingEnable of the third channel. An
// index past the last channel changes nothing.
void ChannelTable::setFlag(int index, bool ChannelSettings::*flag, bool value)
{
    const auto row = static_cast<std::size_t>(index);
    if (row >= m_editor.working().channels.size())
        return;
    m_editor.update([&](WorkingSettings &w) { w.channels[row].*flag = value; });
}

void ChannelTable::useSpare(int index)
{
    const auto row = static_cast<std::size_t>(index);
    if (!m_frequencies || row >= m_editor.working().channels.size())
        return;
    // The qualified name is needed: inside the class, plain useSpare means this method and not the
    // free function.
    const SpareUse use = ktl::useSpare(m_editor, *m_frequencies, m_roster, row);
    // A taken spare is announced briefly with its first line, so a result with takenKhz must bring
    // at least one line. Lines without a taken spare open a dialog, and a result with neither
    // shows nothing.
    if (use.takenKhz) {
        showSnackBar(window(), QString::fromStdString(use.lines.front()), kSpareMessageMs);
        // The button is gone with the conflict; the focus stays on the channel.
        if (m_rows[row]->spareButton()->isHidden())
            m_rows[row]->frequencyCell()->setFocus(Qt::OtherFocusReason);
    } else if (!use.lines.empty()) {
        showInfoDialog(this, tr("Use a spare"), toStringList(use.lines));
    }
}

} // namespace ktl
