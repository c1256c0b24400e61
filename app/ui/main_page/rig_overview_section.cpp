/*
 * Keeps a pool of row widgets in step with m_lastRows and decides on each refresh how much has to
 * be redone. With a rig file open all rows are rebuilt and compared; without one, an unchanged
 * check count, roster revision and channel count leave only the editor's marks to bring up to
 * date. Widgets are reused, so m_shown rather than m_rows.size() bounds the rows on view. A click
 * goes out through the controller as a unit selection, while focus moves stay inside the section.
 * The section also caps its own height at what header and rows need, which is why folds, resizes
 * and layout requests end in fitBody.
 */
#include "rig_overview_section.h"

#include "app_controller.h"
#include "fold_title.h"
#include "frequency_carriers.h"
#include "frequency_model.h"
#include "labels.h"
#include "refresh_gate.h"
#include "rig_actions.h"
#include "rig_comparison.h"
#include "rig_overview_comparison.h"
#include "theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ktl {

namespace {

// The rows take at least this many text lines (fewer when they need fewer), so the editor below
// stays in view on a small screen; where the window has more room they take it, up to all rows.
constexpr int kBodyLines = 14;

} // namespace

RigOverviewSection::RigOverviewSection(AppController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_actions(new RigActions(this, controller))
{
    setObjectName(QStringLiteral("rigOverview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(fontMetrics().height() / 4);
    layout->addWidget(headerLine());

    m_rowsWidget = new QWidget;
    m_rowsWidget->setObjectName(QStringLiteral("rigOverviewRows"));
    m_rowsWidget->setAccessibleName(tr("Connected units"));
    auto *rowsLayout = new QVBoxLayout(m_rowsWidget);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    // The stretch must stay the last item: createRow inserts at count() - 1, which packs the rows
    // at the top and leaves spare height below them.
    rowsLayout->addStretch(1);
    m_body = new QScrollArea(this);
    m_body->setObjectName(QStringLiteral("rigOverviewBody"));
    m_body->setWidgetResizable(true);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll area takes Tab focus by default, which would add a second stop beside the row
    // chosen by makeTabStop; moveFocus does the scrolling for the keyboard.
    m_body->setFocusPolicy(Qt::NoFocus);
    m_body->setWidget(m_rowsWidget);
    m_body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(m_body, 1);

    // The toggle's checked state is the fold state, so setExpanded takes this path too. The body's
    // visibility has to change before fitBody, which reads it to choose the height limit.
    connect(m_toggle, &QToolButton::toggled, this, [this](bool expanded) {
        m_toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        m_body->setVisible(expanded);
        fitBody();
    });

    new RefreshGate(
        {&m_controller.roster(), &m_controller.editor(), &m_controller.frequencies()},
        [this] { refresh(); }, this);
    connect(m_actions, &RigActions::changed, this, &RigOverviewSection::refresh);
    // The first fill comes last because refresh uses the toggle, the summary, the body and both
    // rig buttons, all of which must exist by then.
    refresh();
}

// Sets the member pointers to the toggle, the summary and the two buttons that refresh enables.
// The constructor must add the returned widget first, since fitBody finds the header as item 0 of
// the layout.
QWidget *RigOverviewSection::headerLine()
{
    auto *line = new QWidget(this);
    m_toggle = foldToggle(line, QStringLiteral("rigOverviewToggle"), tr("RIG OVERVIEW"),
                          tr("Rig overview"),
                          tr("Show or hide every connected unit with its frequencies"));
    m_summary = foldSummary(line, QStringLiteral("rigOverviewSummary"));
    // Room for about 16 average characters remains when the buttons crowd the line: 112 pixels at
    // 7 pixels each.
    m_summary->setMinimumWidth(m_summary->fontMetrics().averageCharWidth() * 16);

    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toggle, 0, Qt::AlignVCenter);
    layout->addWidget(m_summary, 1, Qt::AlignVCenter);
    const auto button = [&](const char *name, const QString &text, const QString &tip,
                            void (RigActions::*action)()) {
        auto *b = new QPushButton(text, line);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(text);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        layout->addWidget(b, 0, Qt::AlignVCenter);
        // Queued: a dialog's loop must not run inside the press (see the button bar).
        connect(b, &QPushButton::clicked, m_actions, action, Qt::QueuedConnection);
        // Each call overwrites this, so it ends on the last button made, behind which orderRows
        // links the first row. A button added later in the line moves that link along with it.
        m_lastHeaderWidget = b;
        return b;
    };
    button("openRigButton", tr("Open rig\u2026"),
           tr("Compare every connected unit with a rig file"), &RigActions::openRig);
    button("saveRigButton", tr("Save rig\u2026"),
           tr("Save every connected unit as it was read to a rig file"), &RigActions::saveRig);
    button("coordinateButton", tr("Coordinate\u2026"),
           tr("Plan clean frequencies for every connected unit"), &RigActions::coordinate);
    button("reportButton", tr("Report\u2026"),
           tr("Write a coordination report of every connected unit to a PDF file"),
           &RigActions::report);
    m_writeRig =
        button("writeRigButton", tr("Write rig"),
               tr("Write each unit of the rig its own settings and name"), &RigActions::writeRig);
    m_closeRig = button("closeRigButton", tr("Close rig"), tr("Stop comparing with the rig file"),
                        &RigActions::closeRig);
    return line;
}

bool RigOverviewSection::isExpanded() const { return m_toggle->isChecked(); }

void RigOverviewSection::setExpanded(bool expanded) { m_toggle->setChecked(expanded); }

void RigOverviewSection::refresh()
{
    const UnitRoster &roster = m_controller.roster();
    const SettingsEditor &editor = m_controller.editor();
    const FrequencyModel &frequencies = m_controller.frequencies();
    const FrequencyReport &report = frequencies.report();
    // Rows made from other units, carriers or check, or none made yet, are made again.
    const Shown now{frequencies.checkRuns(), roster.revision(), editor.working().channels.size()};
    // A default m_madeFrom is all zeros and could equal the first state seen; m_shown > 0 keeps
    // that case on the full path.
    const bool sameRows = now == m_madeFrom && m_shown > 0;
    m_madeFrom = now;
    const RigFile *rig = m_actions->rig();
    m_writeRig->setEnabled(rig != nullptr);
    m_closeRig->setEnabled(rig != nullptr);
    if (rig) {
        // Any change of a unit may change how it stands against the rig: every row is redone.
        m_lastRows = rigOverviewRows(roster, editor, frequencies.carriers(), report);
        const std::vector<const UnitInfo *> units = roster.sortedUnits();
        // The edited units as the write would leave them, for a match the edits would end.
        const std::vector<const UnitInfo *> edited = roster.targetUnits();
        // Holds a copy of every unit in the order of units, with the working settings applied to
        // the edited ones. When all units are targeted the name edit is left out, as one name
        // would otherwise land on each of them.
        std::vector<UnitInfo> after;
        after.reserve(units.size());
        for (const UnitInfo *unit : units) {
            // Units are matched by address, which relies on sortedUnits and targetUnits pointing
            // at the same objects.
            const bool isEdited = std::find(edited.begin(), edited.end(), unit) != edited.end();
            after.push_back(
                isEdited ? unitAfterWrite(*unit, editor.working(),
                                          roster.isAllUnits() ? std::nullopt : editor.nameEdit())
                         : *unit);
        }
        // These pointers lead into after, so it must not grow from here on: a reallocation would
        // leave them dangling. That is why they are collected in a second loop.
        std::vector<const UnitInfo *> afterUnits;
        for (const UnitInfo &unit : after)
            afterUnits.push_back(&unit);
        showRigComparison(m_lastRows, *rig, compareRig(rig->entries, units, editor.showRfMode()),
                          units, compareRig(rig->entries, afterUnits, editor.showRfMode()));
        // With a rig file open the section shows whatever the number of units; the minimum of two
        // rows applies only without one.
        if (isHidden())
            show();
        showSummary();
        showRows();
        return;
    }
    // m_rows[i] shows m_lastRows[i], so one index serves both. Column widths, Tab stop and height
    // are left as they are on this path.
    if (sameRows) {
        // Neither the units nor the frequencies changed: only the editor's marks can have.
        for (const std::size_t i : updateRigRowEdits(m_lastRows, roster, editor))
            m_rows[i]->setRow(m_lastRows[i]);
        showSummary();
        return;
    }
    m_lastRows = rigOverviewRows(roster, editor, frequencies.carriers(), report);
    // A rig is two units or more; one unit is the editor itself.
    const bool show = m_lastRows.size() >= 2;
    // isHidden tells the section's own state; isVisible would also be false while the page around
    // it is not on screen.
    if (isHidden() == show)
        setVisible(show);
    showSummary();
    showRows();
}

void RigOverviewSection::showSummary()
{
    QString summary = QString::fromStdString(rigOverviewSummary(m_lastRows));
    if (m_actions->rig())
        summary += tr(" (compared with %1)").arg(m_actions->rigName());
    if (m_summary->text() == summary)
        return;
    m_summary->setText(summary);
    m_toggle->setAccessibleDescription(summary);
}

void RigOverviewSection::showRows()
{
    const std::vector<RigRow> &rows = m_lastRows;
    const std::size_t made = m_rows.size();
    while (m_rows.size() < rows.size())
        m_rows.push_back(createRow());
    // Only rows from index made on are new; the earlier ones already have their place in the Tab
    // order.
    if (m_rows.size() > made)
        orderRows(made);
    // One measurement over all rows gives each the same widths, so the columns line up.
    const RigOverviewRow::Columns columns = RigOverviewRow::measureColumns(this, rows);
    // rows.size() stands for "no edited row". Of several edited rows the first counts: with rows 1
    // and 2 of 4 edited this ends at 1, with none it stays 4.
    std::size_t edited = rows.size();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        RigOverviewRow *row = m_rows[i];
        if (row->isHidden() == (i < rows.size()))
            row->setVisible(i < rows.size());
        if (i >= rows.size())
            continue;
        row->setColumns(columns);
        row->setRow(rows[i]);
        if (rows[i].edited && edited == rows.size())
            edited = i;
    }
    m_shown = rows.size();
    // With no rows, m_shown - 1 below would wrap round to the largest size_t.
    if (m_shown == 0)
        return;
    // A focused Tab stop is left alone. Otherwise the first edited row takes over, or else the old
    // index clamped to the rows left: 3 becomes 1 when two remain.
    const bool focusInside = m_tabStop < m_shown && m_rows[m_tabStop]->hasFocus();
    if (!focusInside)
        makeTabStop(edited < m_shown ? edited : std::min(m_tabStop, m_shown - 1));
    fitBody();
}

RigOverviewRow *RigOverviewSection::createRow()
{
    auto *row = new RigOverviewRow(m_rowsWidget);
    row->setObjectName(QStringLiteral("rigOverviewRow"));
    auto *layout = static_cast<QVBoxLayout *>(m_rowsWidget->layout());
    layout->insertWidget(layout->count() - 1, row); // before the stretch
    // StrongFocus here would make each row a Tab stop of its own; makeTabStop grants it to one.
    row->setFocusPolicy(Qt::ClickFocus);
    // The row's index is looked up on the click, not stored. The row becomes the Tab stop even if
    // its unit is not connected.
    connect(row, &QAbstractButton::clicked, this, [this, row] {
        makeTabStop(static_cast<std::size_t>(std::find(m_rows.begin(), m_rows.end(), row) -
                                             m_rows.begin()));
        // An entry of the rig file whose unit is not connected has nothing to select.
        if (row->row().connected)
            m_controller.selectUnit(row->row().uuid);
    });
    connect(row, &RigOverviewRow::focusMoveRequested, this,
            [this, row](int step) { moveFocus(row, step); });
    return row;
}

void RigOverviewSection::orderRows(std::size_t from)
{
    // New widgets join the end of the window's Tab order; the rows belong after the toggle.
    QWidget *previous = from > 0 ? m_rows[from - 1] : m_lastHeaderWidget;
    // Growing from 2 rows to 4 links row 1 to 2, then 2 to 3, so the Tab order follows the order
    // on screen.
    for (std::size_t i = from; i < m_rows.size(); ++i) {
        setTabOrder(previous, m_rows[i]);
        previous = m_rows[i];
    }
}

void RigOverviewSection::moveFocus(RigOverviewRow *from, int step)
{
    const auto at =
        static_cast<std::size_t>(std::find(m_rows.begin(), m_rows.end(), from) - m_rows.begin());
    // Catches a hidden row as well as one not found, for which at equals m_rows.size().
    if (at >= m_shown)
        return;
    // At either end a single step leaves this unchanged, so the focus does not wrap around.
    std::size_t to = at;
    if (step == -2)
        to = 0;
    else if (step == 2)
        to = m_shown - 1;
    else if (step < 0 && at > 0)
        to = at - 1;
    else if (step > 0 && at + 1 < m_shown)
        to = at + 1;
    makeTabStop(to);
    m_rows[to]->setFocus(Qt::TabFocusReason);
    // Zero margins scroll no further than the row needs; the default would add 50 pixels.
    m_body->ensureWidgetVisible(m_rows[to], 0, 0);
}

void RigOverviewSection::makeTabStop(std::size_t index)
{
    m_tabStop = index;
    // Hidden rows are covered too, so none keeps StrongFocus from an earlier turn as the Tab stop.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Qt::FocusPolicy policy = i == index ? Qt::StrongFocus : Qt::ClickFocus;
        if (m_rows[i]->focusPolicy() != policy)
            m_rows[i]->setFocusPolicy(policy);
    }
}

void RigOverviewSection::fitBody()
{
    // The page gives the section the room it has to spare; the section stops growing where its
    // rows end, so what is left stays below the editor rather than inside the section.
    const int width = m_body->viewport()->width();
    // Rows can wrap, so their height depends on the width. Before the first layout there may be no
    // width yet, and the size hint stands in.
    const int content = m_rowsWidget->hasHeightForWidth() && width > 0
                            ? m_rowsWidget->heightForWidth(width)
                            : m_rowsWidget->sizeHint().height();
    // With 16-pixel lines the floor is 224 pixels; rows needing only 150 get 150.
    const int least = std::min(content, fontMetrics().height() * kBodyLines);
    // New limits bring another LayoutRequest, which event() answers with fitBody again; setting
    // them only on a difference lets this settle.
    if (m_body->minimumHeight() != least)
        m_body->setMinimumHeight(least);
    if (m_body->maximumHeight() != content)
        m_body->setMaximumHeight(content);
    QWidget *header = layout()->itemAt(0)->widget();
    const int headerHeight = header->hasHeightForWidth() ? header->heightForWidth(this->width())
                                                         : header->sizeHint().height();
    // For a 30-pixel header, spacing of 4 and 200 of rows the limit is 234 unfolded and 30 folded.
    const int most =
        m_body->isHidden() ? headerHeight : headerHeight + layout()->spacing() + content;
    if (maximumHeight() != most)
        setMaximumHeight(most);
}

bool RigOverviewSection::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The header's height follows its summary, which may wrap onto another line.
    if (event->type() == QEvent::LayoutRequest)
        fitBody();
    return handled;
}

void RigOverviewSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can change how the header and the rows wrap, and with it the heights the limits
    // come from.
    fitBody();
}

} // namespace ktl
