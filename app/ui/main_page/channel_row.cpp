/*
 * Lays out one channel's widgets and redraws them from what the caller passes in; nothing here
 * changes a channel. setState() covers the number, the frequency, the flags and the shading, while
 * setConflicts() covers the warning mark and the spare button, and neither depends on the other
 * having run. Both can be called repeatedly, since much of the work is skipped when nothing
 * differs. The column widths come from outside through setUpGrid(), so that separate grids line
 * up.
 */
#include "channel_row.h"

#include "channel_notes.h"
#include "channel_switch.h"
#include "frequency_cell.h"
#include "labels.h"
#include "theme.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTextDocument>

namespace ktl {

namespace {

constexpr QRgb kDisabledRow = 0xFF282828;
constexpr char16_t kWarningSign = u'\u26A0';

// Grid column numbers, used both by setUpGrid() for the widths and by the constructor for placing
// the widgets; a new column needs both.
enum Column { kNumberColumn, kFrequencyColumn, kDelayColumn, kVotingColumn, kEnableColumn };

} // namespace

// Object names and spoken names count from 1: index 0 becomes "channel-1" and "Channel 1
// frequency".
ChannelRow::ChannelRow(int index, const Columns &columns, QWidget *parent)
    : QWidget(parent), m_index(index), m_number(plainLabel(QString(), this)),
      m_conflict(plainLabel(QString(QChar(kWarningSign)), this)),
      m_spare(new QPushButton(tr("Use a spare"), this))
{
    const QString channel = QString::number(index + 1);
    setObjectName(QStringLiteral("channel-") + channel);
    m_frequency = new FrequencyCell(tr("Channel %1 frequency").arg(channel), this);
    m_delay = new ChannelSwitch(tr("Channel %1 delay").arg(channel), this);
    m_voting = new ChannelSwitch(tr("Channel %1 voting").arg(channel), this);
    m_enable = new ChannelSwitch(tr("Channel %1 enable").arg(channel), this);
    m_number->setObjectName(QStringLiteral("number"));
    m_frequency->setObjectName(QStringLiteral("frequency"));
    m_delay->setObjectName(QStringLiteral("delay"));
    m_voting->setObjectName(QStringLiteral("voting"));
    m_enable->setObjectName(QStringLiteral("enable"));
    makeValueFont(m_number);
    m_conflict->setObjectName(QStringLiteral("conflict"));
    m_conflict->setAccessibleName(tr("Frequency conflict"));
    makeValueFont(m_conflict);
    setTextColour(m_conflict, QColor::fromRgb(kWarningColour));
    // Rows keep one height whether or not the mark shows.
    QSizePolicy keepSpace = m_conflict->sizePolicy();
    // The hidden mark keeps its place in the layout, so the row does not shift when a conflict
    // comes or goes.
    keepSpace.setRetainSizeWhenHidden(true);
    m_conflict->setSizePolicy(keepSpace);
    m_conflict->hide();
    m_spare->setObjectName(QStringLiteral("useSpare"));
    m_spare->setAccessibleName(tr("Channel %1: use a spare").arg(channel));
    m_spare->setToolTip(
        tr("Moves channel %1 to the first spare that stays clean for it").arg(channel));
    // Keeps Enter in a surrounding dialog from pressing this button as the default.
    m_spare->setAutoDefault(false);
    m_spare->hide();
    // The mark sits right of the frequency, so the frequencies stay in one column.
    auto *frequency = new QWidget(this);
    auto *frequencyLine = new QHBoxLayout(frequency);
    frequencyLine->setContentsMargins(0, 0, 0, 0);
    frequencyLine->addWidget(m_frequency, 0, Qt::AlignVCenter);
    frequencyLine->addWidget(m_conflict, 0, Qt::AlignVCenter);
    frequencyLine->addWidget(m_spare, 0, Qt::AlignVCenter);
    frequencyLine->addStretch(1);

    // The shade is set once but stays unseen until setState() turns on autoFillBackground for a
    // disabled channel.
    QPalette shaded = palette();
    shaded.setColor(QPalette::Window, QColor::fromRgb(kDisabledRow));
    setPalette(shaded);

    auto *grid = new QGridLayout(this);
    setUpGrid(grid, columns, this);
    grid->addWidget(m_number, 0, kNumberColumn, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(frequency, 0, kFrequencyColumn);
    grid->addWidget(m_delay, 0, kDelayColumn, Qt::AlignCenter);
    grid->addWidget(m_voting, 0, kVotingColumn, Qt::AlignCenter);
    grid->addWidget(m_enable, 0, kEnableColumn, Qt::AlignCenter);
}

// Margins scale with the font of the measured widget: an average character of 8 pixels and a
// height of 16 give 8 at the sides and 2 above and below. Grids line up only if their measured
// fonts match.
void ChannelRow::setUpGrid(QGridLayout *grid, const Columns &columns, const QWidget *measure)
{
    const QFontMetrics metrics = measure->fontMetrics();
    const int horizontal = metrics.averageCharWidth();
    const int vertical = metrics.height() / 8;
    grid->setContentsMargins(horizontal, vertical, horizontal, vertical);
    grid->setHorizontalSpacing(horizontal);
    grid->setColumnMinimumWidth(kNumberColumn, columns.number);
    // The frequency column takes all the width left over; the others stay at their minimum or
    // their content's size.
    grid->setColumnStretch(kFrequencyColumn, 1);
    for (int column : {kDelayColumn, kVotingColumn, kEnableColumn})
        grid->setColumnMinimumWidth(column, columns.flag);
}

// Without a comparison channel each cell gets an empty optional, which tells it there is nothing
// to compare with.
void ChannelRow::setState(const ChannelSettings &channel, const Context &context)
{
    const ChannelSettings *unit = context.comparison;
    QString notWritten;
    if (!context.written) {
        std::string reason;
        if (context.targets)
            reason = notWrittenReason(static_cast<std::size_t>(m_index), *context.targets,
                                      context.allUnits);
        // Without the targets, or while their counts are unknown, the count alone explains it.
        notWritten = reason.empty() ? tr("This unit has %1 channels; channel %2 is not written")
                                          .arg(QString::number(context.writtenCount),
                                               QString::number(m_index + 1))
                                    : QString::fromStdString(reason);
    }
    // For a written channel the reason is empty, which also clears a tip left from before.
    setNumber(context.written, notWritten);
    m_frequency->setState(channel.frequency, unit ? std::optional(unit->frequency) : std::nullopt,
                          context.written, context.lower, context.upper);
    m_frequency->setReason(context.written ? QString() : notWritten, context.allUnits);
    m_delay->setState(channel.delayEnable, unit ? std::optional(unit->delayEnable) : std::nullopt);
    m_voting->setState(channel.votingEnable,
                       unit ? std::optional(unit->votingEnable) : std::nullopt);
    m_enable->setState(channel.channelEnable,
                       unit ? std::optional(unit->channelEnable) : std::nullopt);
    // The fill is on for a disabled channel, so the two being equal means the shading is out of
    // date: an enabled channel that is still filled gives true == true, and the fill goes off.
    if (autoFillBackground() == channel.channelEnable)
        setAutoFillBackground(!channel.channelEnable);
}

void ChannelRow::setConflicts(const std::vector<std::string> &lines, bool spares)
{
    // Settled before the early return below, because spares can appear or run out while the
    // conflict lines stay the same.
    const bool offered = spares && !lines.empty();
    // isHidden() tells what was asked of the button itself; isVisible() would also be false
    // whenever the whole table is hidden. Being equal to offered means the button has to change.
    if (m_spare->isHidden() == offered)
        m_spare->setVisible(offered);
    // The stored lines start empty, which matches the mark hidden by the constructor.
    if (lines == m_conflictLines)
        return;
    m_conflictLines = lines;
    QStringList text;
    for (const std::string &line : lines)
        text.append(QString::fromStdString(line));
    const QString plain = text.join(QLatin1Char('\n'));
    // Tool tips read markup; unit names are plain text.
    m_conflict->setToolTip(plain.isEmpty() ? QString()
                                           : Qt::convertFromPlainText(plain, Qt::WhiteSpacePre));
    m_conflict->setAccessibleDescription(plain);
    m_conflict->setVisible(!lines.empty());
}

void ChannelRow::setNumber(bool written, const QString &reason)
{
    const QString channel = QString::number(m_index + 1);
    // A channel that is not written is marked with an asterisk, such as "17*", so that the colour
    // is not the only sign.
    m_number->setText(written ? channel : channel + QStringLiteral("*"));
    // Taken from the application's palette, as the label's own may still hold the muted colour.
    setTextColour(m_number, written ? QApplication::palette().color(QPalette::WindowText)
                                    : QColor::fromRgb(kMutedColour));
    if (m_number->toolTip() != reason)
        m_number->setToolTip(reason);
}

std::vector<QWidget *> ChannelRow::controls() const
{
    // The spare button is listed even while hidden; Tab passes over hidden widgets, so the order
    // holds in both states.
    return {m_frequency, m_spare, m_delay, m_voting, m_enable};
}

} // namespace ktl
