#include "rig_coordinate_dialog.h"

#include "file_picker.h"
#include "frequency_list.h"
#include "info_dialog.h"
#include "labels.h"
#include "mhz_text.h"
#include "rig_file_error.h"
#include "theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktl {

namespace {

constexpr int kShownRows = 12;

QTableWidgetItem *cell(const QString &text, bool warning)
{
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

} // namespace

RigCoordinateDialog::RigCoordinateDialog(QWidget *host, std::vector<RigEntry> entries,
                                         const FrequencyRules &rules)
    : OverlayDialog(host, tr("Coordinate the rig")), m_entries(std::move(entries)), m_rules(rules)
{
    QLabel *intro = plainLabel(
        tr("New clean frequencies for the enabled channels in conflict, each inside its own "
           "unit's range. Clean frequencies stay where they are; units that share a frequency "
           "keep sharing it."));
    intro->setWordWrap(true);

    m_all = new QCheckBox(tr("Move every enabled channel"));
    m_all->setAccessibleName(m_all->text());
    connect(m_all, &QCheckBox::toggled, this, [this] { makePlan(); });

    m_fixedLabel = plainLabel(tr("Other systems' frequencies: none"));
    m_fixedLabel->setObjectName(QStringLiteral("fixedList"));
    auto *choose = new QPushButton(tr("Other systems…"));
    choose->setAccessibleName(tr("Choose a list of other systems' frequencies"));
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &RigCoordinateDialog::chooseFixedList);
    auto *fixedLine = new QHBoxLayout;
    fixedLine->addWidget(m_fixedLabel, 1);
    fixedLine->addWidget(choose);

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
    connect(save, &QPushButton::clicked, this, [this] { done(SaveRig); });
    connect(write, &QPushButton::clicked, this, [this] { done(WriteRig); });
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
    layout->addLayout(fixedLine);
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
    makePlan();
}

void RigCoordinateDialog::makePlan()
{
    // Bounded work (about a second for a large rig): the wait is shown, not hidden.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_plan = coordinateRigEntries(m_entries, m_fixedKhz, {}, m_rules, m_all->isChecked());
        QApplication::restoreOverrideCursor();
    } catch (const RigFileError &e) {
        QApplication::restoreOverrideCursor();
        m_plan.reset();
        m_summary->setText(tr("Nothing can be planned: %1").arg(QString::fromStdString(e.what())));
    }
    showPlan();
}

void RigCoordinateDialog::showPlan()
{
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
    QString text = plan.moved() == 0 && plan.unplaced.empty()
                       ? tr("Every enabled channel is clean where it is; nothing moves.")
                       : tr("Moves %1 of %2 enabled channels.").arg(plan.moved()).arg(channels);
    if (!plan.unplaced.empty())
        text += QLatin1Char(' ') + tr("%n channel(s) found no clean frequency and keep theirs.",
                                      nullptr, static_cast<int>(plan.unplaced.size()));
    m_summary->setText(text);
    m_table->setAccessibleDescription(text);
}

bool RigCoordinateDialog::useFixedList(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const auto refuse = [&](const QString &why) {
        showInfoDialog(this, tr("Other systems' frequencies"),
                       {tr("%1 was not used: %2").arg(shown, why)});
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    const QByteArray bytes = file.read(static_cast<qint64>(kMaxFrequencyListBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    if (static_cast<std::size_t>(bytes.size()) > kMaxFrequencyListBytes)
        return refuse(tr("the file is larger than 1 MB, far more than a frequency list"));
    const FrequencyList list = parseFrequencyList(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // A line that is not read would be a transmitter planned over.
    if (!list.problems.empty())
        return refuse(QString::fromStdString(list.problems.front()));
    if (list.frequencies.empty())
        return refuse(tr("it holds no frequency"));
    m_fixedKhz.clear();
    for (const ListedFrequency &f : list.frequencies)
        m_fixedKhz.push_back(f.kHz);
    m_fixedLabel->setText(
        tr("Other systems' frequencies: %n from %1", nullptr, static_cast<int>(m_fixedKhz.size()))
            .arg(QFileInfo(path).fileName()));
    makePlan();
    return true;
}

void RigCoordinateDialog::chooseFixedList()
{
    QPointer<RigCoordinateDialog> alive(this);
    const QString path = pickFile(this, {FileRequest::Purpose::Open,
                                         tr("Other systems' frequencies"),
                                         {},
                                         tr("Frequency lists (*.csv *.txt);;All files (*)")});
    if (alive && !path.isEmpty())
        useFixedList(path);
}

} // namespace ktl
