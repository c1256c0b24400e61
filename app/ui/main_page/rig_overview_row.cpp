/*
 * Shows one unit of the rig overview as a clickable row: identity labels in columns, a flow of
 * frequencies and an unwritten tag. setRow keeps a copy of the data and has showIdentity, which
 * ends with showRigState, and showFrequencies put it on the labels. Each row has its own grid, so
 * rows line up only when they are given the same widths, measured over the list by measureColumns
 * and applied by setColumns. Texts and tips are touched only when their value changes. The row
 * paints its edited background, accent bar and focus frame itself, and sends requests to move the
 * focus out as a signal.
 */
#include "rig_overview_row.h"

#include "enter_clicks.h"
#include "flow_layout.h"
#include "labels.h"
#include "mhz_text.h"
#include "theme.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>

namespace ktl {

namespace {

constexpr QRgb kEditedRow = 0xFF2E3338;
constexpr char16_t kWarningSign = u'\u26A0';
constexpr qreal kTagScale = 0.8;
// Widest the name column gets, in average characters; longer names are cut with an ellipsis.
constexpr int kNameColumnChars = 22;

// The values are grid column numbers, so their order is the order on screen. kRest comes last and
// takes the width left over.
enum Column {
    kNumberColumn,
    kNameColumn,
    kSerialColumn,
    kRangeColumn,
    kChannelsColumn,
    kRigColumn,
    kRest
};

QString qs(const std::string &text) { return QString::fromStdString(text); }

void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

void setToolTipIfChanged(QWidget *widget, const QString &tip)
{
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
}

// A rig file's entry without its unit shows the range and count the file gives.
bool factsKnown(const RigRow &row)
{
    // A connected unit counts only once its settings are read. For an entry without its unit, a
    // frequencyMax of zero means there is no range to show.
    return row.settingsKnown || (!row.connected && row.frequencyMax);
}

QString rangeText(const RigRow &row)
{
    return factsKnown(row) ? QStringLiteral("%1–%2 MHz")
                                 .arg(formatMhz(row.frequencyMin), formatMhz(row.frequencyMax))
                           : QString();
}

QString channelsText(const RigRow &row)
{
    // An entry without its unit shows a count when it has one and stays blank at zero. A connected
    // unit that is not read yet says so instead of showing a count.
    if (!row.connected)
        return row.channelCount ? RigOverviewRow::tr("%n ch", nullptr, int(row.channelCount))
                                : QString();
    return row.settingsKnown ? RigOverviewRow::tr("%n ch", nullptr, int(row.channelCount))
                             : RigOverviewRow::tr("settings not read yet");
}

} // namespace

RigOverviewRow::RigOverviewRow(QWidget *parent)
    : QAbstractButton(parent), m_grid(new QGridLayout(this)), m_number(plainLabel(QString(), this)),
      m_name(plainLabel(QString(), this)), m_serial(plainLabel(QString(), this)),
      m_range(plainLabel(QString(), this)), m_channels(plainLabel(QString(), this)),
      m_rigState(plainLabel(QString(), this)), m_unwritten(plainLabel(tr("UNWRITTEN"), this)),
      m_frequencyArea(new QWidget(this)), m_frequencyFlow(new FlowLayout(m_frequencyArea))
{
    // StrongFocus lets the row be reached by Tab as well as by a click; keyPressEvent depends on
    // the row having the focus.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // paintEvent fills the background itself, and only for the row being edited.
    setAutoFillBackground(false);
    m_number->setObjectName(QStringLiteral("number"));
    m_name->setObjectName(QStringLiteral("name"));
    m_serial->setObjectName(QStringLiteral("serial"));
    m_range->setObjectName(QStringLiteral("range"));
    m_channels->setObjectName(QStringLiteral("channels"));
    m_rigState->setObjectName(QStringLiteral("rigState"));
    m_unwritten->setObjectName(QStringLiteral("unwritten"));
    m_frequencyArea->setObjectName(QStringLiteral("frequencies"));
    for (QLabel *muted : {m_serial, m_range, m_channels})
        setTextColour(muted, QColor::fromRgb(kMutedColour));
    QFont tag = scaledFont(m_unwritten->font(), kTagScale);
    tag.setBold(true);
    m_unwritten->setFont(tag);
    setTextColour(m_unwritten, QColor::fromRgb(kDifferentColour));
    m_unwritten->setToolTip(tr("The editor holds changes for this unit that are not written yet"));
    // Starts hidden; showIdentity compares this state with the row's flag and shows the tag when
    // it is needed.
    m_unwritten->hide();
    // The frequencies are read with the row; the parts inside are read on their own.
    for (QLabel *part : {m_number, m_name, m_serial, m_range, m_channels, m_rigState, m_unwritten})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    const QFontMetrics metrics = fontMetrics();
    const int horizontal = metrics.averageCharWidth();
    const int vertical = metrics.height() / 6;
    m_grid->setContentsMargins(horizontal, vertical, horizontal, vertical);
    m_grid->setHorizontalSpacing(horizontal * 2);
    m_grid->setVerticalSpacing(0);
    m_frequencyFlow->setContentsMargins(0, 0, 0, 0);
    m_grid->addWidget(m_number, 0, kNumberColumn, Qt::AlignLeft | Qt::AlignTop);
    m_grid->addWidget(m_name, 0, kNameColumn, Qt::AlignLeft | Qt::AlignTop);
    m_grid->addWidget(m_serial, 0, kSerialColumn, Qt::AlignLeft | Qt::AlignTop);
    m_grid->addWidget(m_range, 0, kRangeColumn, Qt::AlignLeft | Qt::AlignTop);
    m_grid->addWidget(m_channels, 0, kChannelsColumn, Qt::AlignLeft | Qt::AlignTop);
    m_grid->addWidget(m_rigState, 0, kRigColumn, Qt::AlignLeft | Qt::AlignTop);
    auto *rest = new QHBoxLayout;
    rest->setContentsMargins(0, 0, 0, 0);
    rest->setSpacing(horizontal * 2);
    // The frequency area takes the stretch, which keeps the tag at the right edge.
    rest->addWidget(m_frequencyArea, 1);
    rest->addWidget(m_unwritten, 0, Qt::AlignRight | Qt::AlignTop);
    m_grid->addLayout(rest, 0, kRest);
    m_grid->setColumnStretch(kRest, 1);
}

RigOverviewRow::Columns RigOverviewRow::measureColumns(const QWidget *measure,
                                                       const std::vector<RigRow> &rows)
{
    const QFontMetrics metrics = measure->fontMetrics();
    int name = 0;
    int rig = 0;
    for (const RigRow &row : rows) {
        // The widest name and rig state of the whole list decide these two columns, so a long one
        // moves the later columns of each row alike.
        name = std::max(name, metrics.horizontalAdvance(qs(row.name)));
        rig = std::max(rig, metrics.horizontalAdvance(qs(row.rigState)));
    }
    Columns columns;
    // The number, serial, range and channel columns are sized by samples of eights and not by the
    // rows, so their widths do not shift when the data changes.
    columns.number = metrics.horizontalAdvance(QStringLiteral("88"));
    // With an average character of 8 pixels the cap is 22 * 8 = 176: a widest name of 90 gives a
    // column of 90, one of 300 gives 176.
    columns.name = std::min(name, metrics.averageCharWidth() * kNameColumnChars);
    columns.serial = metrics.horizontalAdvance(QStringLiteral("888888"));
    columns.range = metrics.horizontalAdvance(QStringLiteral("888.888–888.888 MHz"));
    columns.channels = std::max(metrics.horizontalAdvance(tr("%n ch", nullptr, 88)),
                                metrics.horizontalAdvance(QStringLiteral("88 ch")));
    columns.rig = rig;
    return columns;
}

void RigOverviewRow::setColumns(const Columns &columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    m_grid->setColumnMinimumWidth(kNumberColumn, columns.number);
    m_grid->setColumnMinimumWidth(kNameColumn, columns.name);
    m_grid->setColumnMinimumWidth(kSerialColumn, columns.serial);
    m_grid->setColumnMinimumWidth(kRangeColumn, columns.range);
    m_grid->setColumnMinimumWidth(kChannelsColumn, columns.channels);
    m_grid->setColumnMinimumWidth(kRigColumn, columns.rig);
    m_name->setMaximumWidth(columns.name);
    // The name is shortened as text to fit its column, so a new width means working out the shown
    // name again.
    showIdentity();
}

void RigOverviewRow::setRow(const RigRow &row)
{
    // m_shown covers the first call: a row equal to a default RigRow would otherwise be taken for
    // one already on screen and its labels never filled.
    if (m_shown && row == m_row)
        return;
    // Worked out before m_row is overwritten. The edited flag is the only part of the data that
    // paintEvent reads; the labels repaint themselves when their text changes.
    const bool lookChanged = !m_shown || row.edited != m_row.edited;
    m_row = row;
    m_shown = true;
    showIdentity();
    showFrequencies();
    setAccessibleName(qs(rigRowSpokenText(m_row)));
    if (lookChanged)
        update();
}

void RigOverviewRow::showIdentity()
{
    // An entry without a connected unit has no number to show.
    setTextIfChanged(m_number, m_row.connected ? QString::number(m_row.number) : QString());
    const QString name = qs(m_row.name);
    // A width of 0 means no columns have been set yet, and the full name is shown. Otherwise it is
    // measured in the label's own font and cut at the end, so a name 300 pixels wide in a column
    // of 176 ends in an ellipsis.
    const QString shown =
        m_columns.name > 0 ? m_name->fontMetrics().elidedText(name, Qt::ElideRight, m_columns.name)
                           : name;
    setTextIfChanged(m_name, shown);
    setToolTipIfChanged(m_name, shown == name ? QString() : name);
    // The serial follows a rule like the range's: a connected unit's is shown once its settings
    // are read, an absent unit's when it is not zero.
    setTextIfChanged(m_serial, m_row.settingsKnown || (!m_row.connected && m_row.serial)
                                   ? QString::number(m_row.serial)
                                   : QString());
    setTextIfChanged(m_range, rangeText(m_row));
    setTextIfChanged(m_channels, channelsText(m_row));
    // isHidden() tells the label's own state, not whether the window is on screen, so the test
    // also works before the window is shown. Hidden and wanted, or shown and not wanted, are the
    // two cases that need a change.
    if (m_unwritten->isHidden() == m_row.unwritten)
        m_unwritten->setVisible(m_row.unwritten);
    showRigState();
}

void RigOverviewRow::showRigState()
{
    setTextIfChanged(m_rigState, qs(m_row.rigState));
    const bool shown = !m_row.rigState.empty();
    if (m_rigState->isHidden() == shown)
        m_rigState->setVisible(shown);
    // A difference is a warning; the rest is told in muted text.
    setTextColour(m_rigState, QColor::fromRgb(m_row.rigDiffers ? kWarningColour : kMutedColour));
    QString tip;
    if (!m_row.rigDetails.empty()) {
        // The heading follows rigEntryUnusable: the details are then reasons why the entry cannot
        // be used, not differences between unit and rig.
        QStringList lines{m_row.rigEntryUnusable
                              ? tr("The rig file's entry for this unit cannot be used:")
                              : tr("Differences from the rig file (unit → rig):")};
        for (const std::string &line : m_row.rigDetails)
            lines.append(qs(line));
        // WhiteSpacePre keeps each detail on a line of its own, without wrapping.
        tip = Qt::convertFromPlainText(lines.join(QLatin1Char('\n')), Qt::WhiteSpacePre);
    }
    setToolTipIfChanged(this, tip);
    setToolTipIfChanged(m_rigState, tip);
    // The details are read with the row: a screen reader has no tip.
    QStringList details;
    for (const std::string &line : m_row.rigDetails)
        details.append(qs(line));
    const QString description = details.join(QStringLiteral("; "));
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

RigOverviewRow::FrequencyWidgets RigOverviewRow::makeFrequency()
{
    // The widgets are made without a value, which showFrequencies fills in. The value label lets
    // the mouse through to what lies below it, while the mark keeps mouse events so that its tip
    // can appear.
    FrequencyWidgets made;
    made.box = new QWidget(m_frequencyArea);
    made.value = plainLabel(QString(), made.box);
    made.value->setObjectName(QStringLiteral("frequency"));
    made.value->setAttribute(Qt::WA_TransparentForMouseEvents);
    made.mark = plainLabel(QString(QChar(kWarningSign)), made.box);
    made.mark->setObjectName(QStringLiteral("conflict"));
    setTextColour(made.mark, QColor::fromRgb(kWarningColour));
    made.mark->hide();
    auto *line = new QHBoxLayout(made.box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(fontMetrics().averageCharWidth() / 2);
    line->addWidget(made.value);
    line->addWidget(made.mark);
    m_frequencyFlow->addWidget(made.box);
    return made;
}

void RigOverviewRow::showFrequencies()
{
    const std::size_t count = m_row.frequencies.size();
    // The set of boxes only grows. Going from four frequencies to two hides the last two boxes and
    // keeps them for later; going on to five then makes one more.
    while (m_frequencies.size() < count)
        m_frequencies.push_back(makeFrequency());
    // Needed for boxes used again: a value coloured as unwritten before gets its plain colour
    // back.
    const QColor normal = QApplication::palette().color(QPalette::WindowText);
    for (std::size_t i = 0; i < m_frequencies.size(); ++i) {
        const FrequencyWidgets &widgets = m_frequencies[i];
        if (widgets.box->isHidden() == (i < count))
            widgets.box->setVisible(i < count);
        // Past count there is no frequency in m_row to read, so a surplus box is only hidden.
        if (i >= count)
            continue;
        const RigFrequency &frequency = m_row.frequencies[i];
        setTextIfChanged(widgets.value, qs(rigFrequencyText(frequency)));
        setTextColour(widgets.value,
                      frequency.unwritten ? QColor::fromRgb(kDifferentColour) : normal);
        const QString spoken = qs(rigFrequencySpokenText(m_row, frequency));
        if (widgets.value->accessibleName() != spoken)
            widgets.value->setAccessibleName(spoken);
        QStringList lines;
        for (const std::string &line : frequency.conflicts)
            lines.append(qs(line));
        const QString plain = lines.join(QLatin1Char('\n'));
        // Tool tips read markup; unit names are plain text.
        setToolTipIfChanged(widgets.mark, plain.isEmpty()
                                              ? QString()
                                              : Qt::convertFromPlainText(plain, Qt::WhiteSpacePre));
        // The mark's name says which frequency it belongs to, as the sign alone would tell a
        // screen reader nothing.
        const QString markName = tr("Frequency conflict: %1").arg(spoken);
        if (widgets.mark->accessibleName() != markName)
            widgets.mark->setAccessibleName(markName);
        if (widgets.mark->accessibleDescription() != plain)
            widgets.mark->setAccessibleDescription(plain);
        // One conflict line is enough to show the mark; with none it is hidden again.
        if (widgets.mark->isHidden() == !plain.isEmpty())
            widgets.mark->setVisible(!plain.isEmpty());
    }
}

std::vector<RigOverviewRow::FrequencyWidgets> RigOverviewRow::frequencies() const
{
    // Returns only the boxes in use, not the hidden ones kept for later. Taking the smaller of the
    // two sizes keeps the end inside m_frequencies.
    return {m_frequencies.begin(),
            m_frequencies.begin() + static_cast<std::ptrdiff_t>(
                                        std::min(m_frequencies.size(), m_row.frequencies.size()))};
}

void RigOverviewRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A tenth of the text height, but at least one pixel: a height of 20 gives a line of 2 and an
    // accent bar of 4.
    const int line = std::max(1, fontMetrics().height() / 10);
    if (m_row.edited) {
        painter.fillRect(rect(), QColor::fromRgb(kEditedRow));
        // The accent bar at the left edge says "in the editor" without relying on the shade.
        painter.fillRect(QRect(0, 0, line * 2, height()), QColor::fromRgb(kAccentColour));
    }
    if (hasFocus()) {
        QPen pen(QColor::fromRgb(kAccentColour), line);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the outline, so the rectangle is moved inwards to keep the frame
        // within the row. A line of 2 insets each side by 1. A line of 3 insets left and top by 2
        // but right and bottom by 3, because drawRect draws the far edges one pixel beyond the
        // rectangle's width and height.
        const int inset = line / 2 + (line % 2);
        painter.drawRect(rect().adjusted(inset, inset, -inset - (line % 2), -inset - (line % 2)));
    }
}

void RigOverviewRow::keyPressEvent(QKeyEvent *event)
{
    // Asked first; when it answers true the key has been dealt with and goes no further.
    if (clickOnEnter(this, event))
        return;
    // The sign of the request gives the direction: 1 is a single step for the arrow keys, 2 stands
    // for Home and End. Returning without the base call keeps QAbstractButton from moving the
    // focus on Up and Down in its own way.
    switch (event->key()) {
    case Qt::Key_Up:
        emit focusMoveRequested(-1);
        return;
    case Qt::Key_Down:
        emit focusMoveRequested(1);
        return;
    case Qt::Key_Home:
        emit focusMoveRequested(-2);
        return;
    case Qt::Key_End:
        emit focusMoveRequested(2);
        return;
    default:
        // Other keys, Space included, keep the usual button behaviour.
        QAbstractButton::keyPressEvent(event);
    }
}

void RigOverviewRow::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // paintEvent draws the frame according to hasFocus(), so the row is repainted when the focus
    // arrives.
    update();
}

void RigOverviewRow::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    // Repainted again so that the frame goes when the focus does.
    update();
}

} // namespace ktl
