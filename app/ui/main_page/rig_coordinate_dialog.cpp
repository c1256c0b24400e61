/*
 * Plans frequencies for a set of rig entries and shows the result, planning again when an input
 * changes. makePlan computes the channel plan from the entries, the air inputs and the rules,
 * planSpares then looks for spares against that plan, and showPlan fills the table and sets the
 * buttons; a new spare count runs only the last two. m_plan is empty while nothing can be planned,
 * and the later steps take that as their sign to show nothing. finish closes the dialog with the
 * user's choice, after which the caller reads plan() and spares() from it.
 */
#include "rig_coordinate_dialog.h"

#include "air_inputs_panel.h"
#include "air_inputs_setting.h"
#include "labels.h"
#include "mhz_text.h"
#include "rig_file_error.h"
#include "rig_spares.h"
#include "theme.h"
#include "tv_channels_field.h"
#include "typed_frequency.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ktl {

namespace {

// Used for the table's minimum height, which is half of it: 12 / 2 = 6 text lines.
constexpr int kShownRows = 12;
// Upper end of the spin box. A larger count passed in by the caller is cut to it, so 250 becomes
// 100.
constexpr int kMostSpares = 100;

QTableWidgetItem *cell(const QString &text, bool warning)
{
    // The item has no owner until the caller hands it to the table with setItem. The flags leave
    // out ItemIsEditable.
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (warning)
        item->setForeground(QColor::fromRgba(kWarningColour));
    return item;
}

QString mhz(std::uint32_t kHz) { return formatMhz(kHz) + QStringLiteral(" MHz"); }

QString entryName(const RigEntry &entry)
{
    return QString::fromStdString(entry.name.empty() ? entry.uuid : entry.name);
}

// From the lowest tuning range's low end to the highest's high end: what the scan is measured in.
FrequencyRange tuningSpan(const std::vector<RigEntry> &entries)
{
    // Starts inverted so that the first limit met replaces each end. Units tuning 470000 to 526000
    // and 606000 to 614000 kHz, if within the typed limits, give 470000 to 614000, gap included.
    // Without any limits the span stays inverted and the whole typed range is returned instead.
    FrequencyRange span{kHighestTypedKhz, kLowestTypedKhz};
    for (const RigEntry &entry : entries) {
        if (entry.frequencyMin)
            span.lowKhz = std::min(span.lowKhz, *entry.frequencyMin);
        if (entry.frequencyMax)
            span.highKhz = std::max(span.highKhz, *entry.frequencyMax);
    }
    return span.lowKhz <= span.highKhz ? span : FrequencyRange{kLowestTypedKhz, kHighestTypedKhz};
}

} // namespace

RigCoordinateDialog::RigCoordinateDialog(QWidget *host, std::vector<RigEntry> entries,
                                         const FrequencyRules &rules, AirInputsSetting &air,
                                         int spares)
    : OverlayDialog(host, tr("Coordinate the rig")), m_entries(std::move(entries)), m_rules(rules),
      m_air(air)
{
    QLabel *intro = plainLabel(
        tr("New clean frequencies for the enabled channels in conflict, each inside its own "
           "unit's range. Clean frequencies stay where they are; units that share a frequency "
           "keep sharing it."));
    intro->setWordWrap(true);

    m_all = new QCheckBox(tr("Move every enabled channel"));
    m_all->setAccessibleName(m_all->text());
    connect(m_all, &QCheckBox::toggled, this, [this] { makePlan(); });

    QLabel *sparesCaption = plainLabel(tr("Spares to plan:"));
    m_spareCount = new QSpinBox;
    m_spareCount->setObjectName(QStringLiteral("spareCount"));
    m_spareCount->setRange(0, kMostSpares);
    // Set before valueChanged is connected: planSpares writes to m_spareSummary, which does not
    // exist yet at this point.
    m_spareCount->setValue(std::clamp(spares, 0, kMostSpares));
    m_spareCount->setAccessibleName(tr("Spares to plan"));
    // A search per value typed would keep the user waiting at every digit.
    m_spareCount->setKeyboardTracking(false);
    sparesCaption->setBuddy(m_spareCount);
    // Only the spares are planned again: the channels' plan does not depend on them.
    connect(m_spareCount, &QSpinBox::valueChanged, this, [this] {
        planSpares();
        showPlan();
    });
    m_spareSummary = plainLabel();
    m_spareSummary->setObjectName(QStringLiteral("spareSummary"));
    m_spareSummary->setWordWrap(true);
    auto *sparesLine = new QHBoxLayout;
    sparesLine->addWidget(sparesCaption);
    sparesLine->addWidget(m_spareCount);
    sparesLine->addWidget(m_spareSummary, 1);

    m_airPanel = new AirInputsPanel(air);
    // The dialog works on its own copies of the entries and the rules, so the scan band is set
    // once here.
    m_airPanel->setScanBand(tuningSpan(m_entries), m_rules.spacingKhz);
    // A range added, a list or a scan read: the plan is made again around them.
    connect(&m_air, &ChangeNotifier::changed, this, [this] { makePlan(); });

    m_summary = plainLabel();
    m_summary->setObjectName(QStringLiteral("planSummary"));
    m_summary->setWordWrap(true);

    m_table = new QTableWidget(0, 4);
    m_table->setObjectName(QStringLiteral("planTable"));
    m_table->setAccessibleName(tr("Planned frequencies per unit"));
    m_table->setHorizontalHeaderLabels({tr("Unit"), tr("Channel"), tr("Now"), tr("Planned")});
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideNone);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setTabKeyNavigation(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumHeight(m_table->fontMetrics().lineSpacing() * (kShownRows / 2));

    auto *cancel = new QPushButton(tr("Cancel"));
    auto *save = new QPushButton(tr("Save rig…"));
    auto *write = new QPushButton(tr("Write rig"));
    for (QPushButton *button : {cancel, save, write})
        button->setAccessibleName(button->text());
    applyPrimaryStyle(write);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Saving and writing go through finish, which may keep the dialog open; Cancel goes straight
    // to reject() and takes no typed channels.
    connect(save, &QPushButton::clicked, this, [this] { finish(SaveRig); });
    connect(write, &QPushButton::clicked, this, [this] { finish(WriteRig); });
    // Kept as members so that showPlan can switch them on and off with the plan.
    m_save = save;
    m_write = write;
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    buttons->addWidget(write);

    auto *layout = new QVBoxLayout(card());
    layout->addWidget(headingLabel(windowTitle()));
    layout->addWidget(intro);
    layout->addWidget(m_all);
    layout->addLayout(sparesLine);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(m_airPanel);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    const int width = fontMetrics().averageCharWidth() * 80;
    card()->setMinimumWidth(width);
    // A reflexive Enter writes nothing.
    save->setAutoDefault(false);
    write->setAutoDefault(false);
    cancel->setDefault(true);
    cancel->setFocus();
    // Comes last because showPlan uses the table, the summary and both buttons, which must all
    // exist by then.
    makePlan();
}

void RigCoordinateDialog::finish(int choice)
{
    // TV channels typed and not yet taken are taken first; a plan they change is shown before
    // it is saved or written.
    const TvExclusion before = m_air.tv();
    // Text that cannot be taken, or a changed set of channels, keeps the dialog open with the
    // focus in the field. A second press with nothing newly typed finds both values equal and
    // closes.
    if (!m_airPanel->tvChannels()->applyTyped() || m_air.tv() != before) {
        m_airPanel->tvChannels()->edit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The choice is 2 or 3, clear of QDialog's Rejected (0) and Accepted (1), so exec() returns
    // which button it was.
    done(choice);
}

void RigCoordinateDialog::makePlan()
{
    // Bounded work (about a second for a large rig): the wait is shown, not hidden.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Planning starts from the original entries and not from the last plan, so ticking and
        // unticking the box does not pile up moves.
        m_plan = coordinateRigEntries(m_entries, m_air.otherKhz(),
                                      m_air.rangesToAvoid(m_rules.spacingKhz), m_rules,
                                      m_all->isChecked());
        QApplication::restoreOverrideCursor();
    } catch (const RigFileError &e) {
        QApplication::restoreOverrideCursor();
        // The old plan is dropped so that it cannot be saved or written for inputs it was not made
        // with. showPlan then disables both buttons and returns before it would overwrite the
        // reason set here.
        m_plan.reset();
        m_summary->setText(tr("Nothing can be planned: %1").arg(QString::fromStdString(e.what())));
    }
    // The order matters: spares are searched against the new plan. Without a plan, both calls
    // clear what was shown before.
    planSpares();
    showPlan();
}

void RigCoordinateDialog::planSpares()
{
    // Cleared first, so that the early return leaves no spares of an earlier plan for the caller
    // to take.
    m_spares.clear();
    const int count = m_spareCount->value();
    if (!m_plan || count == 0) {
        // Zero asked reads "none"; a missing plan leaves the line empty, because the plan summary
        // already gives the reason.
        m_spareSummary->setText(count == 0 ? tr("none") : QString());
        m_spareCount->setAccessibleDescription(m_spareSummary->text());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<TunedChannel> others;
    // Other systems on the air are known here by frequency alone, so the remaining fields stay
    // empty, absent or zero.
    for (const std::uint32_t kHz : m_air.otherKhz())
        others.push_back({kHz, {}, std::nullopt, 0});
    RigSpares spares;
    try {
        // Searched against the planned entries rather than the present ones, so that the spares
        // fit the rig as it will be once the units have moved.
        spares = planRigSpares(
            rigSpareAir(m_plan->planned, others, m_air.rangesToAvoid(m_rules.spacingKhz), m_rules),
            static_cast<std::size_t>(count));
    } catch (const RigFileError &e) {
        // The failure becomes the shortfall text; no spares are found, but the channel plan stays
        // usable.
        spares.shortfall = e.what();
    }
    QApplication::restoreOverrideCursor();
    m_spares = spares.foundKhz;
    QStringList listed;
    for (const std::uint32_t kHz : m_spares)
        listed.append(formatMhz(kHz));
    // Two spares found of five asked give both frequencies, the unit, a full stop and the
    // shortfall text. With none found the shortfall stands alone, without the full stop.
    QString text = listed.isEmpty() ? QString() : listed.join(QStringLiteral(", ")) + tr(" MHz");
    if (!spares.shortfall.empty())
        text += (text.isEmpty() ? QString() : QStringLiteral(". ")) +
                QString::fromStdString(spares.shortfall);
    m_spareSummary->setText(text);
    m_spareCount->setAccessibleDescription(text);
}

void RigCoordinateDialog::showPlan()
{
    // A plan that moves nothing can still be saved, but writing needs at least one move.
    m_save->setEnabled(m_plan.has_value());
    m_write->setEnabled(m_plan && m_plan->moved() > 0);
    m_table->setRowCount(0);
    if (!m_plan)
        return;
    const RigEntryCoordination &plan = *m_plan;
    int row = 0;
    const auto addRow = [&](const QStringList &texts, bool warning) {
        m_table->insertRow(row);
        for (int c = 0; c < texts.size(); ++c)
            m_table->setItem(row, c, cell(texts[c], warning));
        ++row;
    };
    // moves and planned run in parallel, one element per unit, and left.unit below indexes the
    // same list. Channels count from 0 inside and from 1 on screen, so channel 0 is shown as 1.
    for (std::size_t unit = 0; unit < plan.moves.size(); ++unit)
        for (const ChannelPlan &move : plan.moves[unit])
            addRow({entryName(plan.planned[unit]), QString::number(move.channel + 1),
                    mhz(move.oldKhz), mhz(move.newKhz)},
                   false);
    for (const ChannelPlan &left : plan.plan.unplaced)
        addRow({entryName(plan.planned[left.unit]), QString::number(left.channel + 1),
                mhz(left.oldKhz), tr("no clean frequency")},
               true);

    const std::size_t channels = plan.plan.channels.size();
    // With 3 moves among 8 enabled channels and 1 unplaced, the text says that 3 of 8 move and
    // that 1 channel keeps its own. The sentence that nothing moves needs no moves and no unplaced
    // channel, since an unplaced one is not clean where it is.
    QString text = plan.moved() == 0 && plan.unplaced.empty()
                       ? tr("Every enabled channel is clean where it is; nothing moves.")
                       : tr("Moves %1 of %2 enabled channels.").arg(plan.moved()).arg(channels);
    if (!plan.unplaced.empty())
        text +=
            QLatin1Char(' ') + (plan.unplaced.size() == 1
                                    ? tr("1 channel found no clean frequency and keeps its own.")
                                    : tr("%1 channels found no clean frequency and keep theirs.")
                                          .arg(plan.unplaced.size()));
    m_summary->setText(text);
    m_table->setAccessibleDescription(text);
}

} // namespace ktl
