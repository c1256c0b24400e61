/*
 * Shows the air inputs and turns what the user does here into changes to the setting behind them.
 * Buttons, key presses and the two file loaders only change that setting; its changed signal runs
 * refresh(), which redraws the range list, the summaries, the button states and the threshold. The
 * list therefore mirrors the setting row for row, and removal relies on that. The panel holds the
 * setting by reference, so the setting has to outlive it.
 */
#include "air_inputs_panel.h"

#include "air_inputs_setting.h"
#include "enter_clicks.h"
#include "file_picker.h"
#include "info_dialog.h"
#include "labels.h"
#include "theme.h"
#include "tv_channels_field.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ktl {

namespace {

// Rows the range list is tall enough for; longer lists scroll.
constexpr int kShownRanges = 4;
// Limits of the spin box, which clamps to them: a stored level of 150 would show as 100.
constexpr int kLowestThresholdDbm = -200;
constexpr int kHighestThresholdDbm = 100;

QString text(const std::string &utf8) { return QString::fromStdString(utf8); }

QPushButton *button(const QString &caption, const QString &accessibleName, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAccessibleName(accessibleName);
    // Enter belongs to the dialog the panel sits in, never to one of these.
    b->setAutoDefault(false);
    return b;
}

// Two semicolons separate the entries of a Qt filter string, so "Frequency lists (*.csv *.txt)"
// becomes a choice of two, with all files second.
QString fileFilter(const QString &what) { return what + QObject::tr(";;All files (*)"); }

} // namespace

// Builds the widgets first, then the layouts, then the connections, and fills in the state last
// through refresh(). The connections use the panel as their context, so they end with it.
AirInputsPanel::AirInputsPanel(AirInputsSetting &air, QWidget *parent) : QWidget(parent), m_air(air)
{
    setObjectName(QStringLiteral("airInputs"));
    // Created in reading order: that is the order Tab goes through them.
    QLabel *rangesCaption = captionLabel(tr("Excluded ranges"), this);
    m_ranges = new QListWidget(this);
    m_ranges->setObjectName(QStringLiteral("excludedRanges"));
    m_ranges->setAccessibleName(tr("Excluded ranges"));
    m_ranges->setSelectionMode(QAbstractItemView::SingleSelection);
    // With a line spacing and a text height of 16 and a frame of 1, this is 64 + 2 + 8 = 74
    // pixels: four rows and half a line to spare.
    m_ranges->setFixedHeight(m_ranges->fontMetrics().lineSpacing() * kShownRanges +
                             2 * m_ranges->frameWidth() + m_ranges->fontMetrics().height() / 2);
    // Lets eventFilter() see Delete before the list does.
    m_ranges->installEventFilter(this);
    rangesCaption->setBuddy(m_ranges);

    m_rangeEdit = new QLineEdit(this);
    m_rangeEdit->setObjectName(QStringLiteral("excludedRangeEdit"));
    m_rangeEdit->setAccessibleName(tr("Range to exclude"));
    m_rangeEdit->setPlaceholderText(tr("Range in MHz, e.g. 482-488"));
    m_rangeEdit->installEventFilter(this);
    m_add = button(tr("Add"), tr("Add the excluded range"), this);
    m_remove = button(tr("Remove"), tr("Remove the selected excluded range"), this);
    m_rangeProblem = plainLabel(QString(), this);
    m_rangeProblem->setObjectName(QStringLiteral("rangeProblem"));
    m_rangeProblem->setWordWrap(true);
    setTextColour(m_rangeProblem, QColor::fromRgb(kInvalidColour));
    m_rangeProblem->hide();

    m_tv = new TvChannelsField(m_air, this);

    m_otherLabel = plainLabel(QString(), this);
    m_otherLabel->setObjectName(QStringLiteral("otherSystems"));
    m_otherLabel->setWordWrap(true);
    m_chooseOther =
        button(tr("Other systems\u2026"), tr("Choose a list of other systems' frequencies"), this);
    m_clearOther = button(tr("Clear"), tr("Clear the other systems' frequencies"), this);

    m_scanLabel = plainLabel(QString(), this);
    m_scanLabel->setObjectName(QStringLiteral("scan"));
    m_scanLabel->setWordWrap(true);
    QLabel *thresholdCaption = plainLabel(tr("Scan threshold"), this);
    m_threshold = new QSpinBox(this);
    m_threshold->setObjectName(QStringLiteral("scanThreshold"));
    m_threshold->setAccessibleName(tr("Scan threshold"));
    m_threshold->setRange(kLowestThresholdDbm, kHighestThresholdDbm);
    m_threshold->setSingleStep(1);
    // A level typed digit by digit is taken once, not at every digit.
    m_threshold->setKeyboardTracking(false);
    m_threshold->setSuffix(QStringLiteral(" dBm"));
    // Set before valueChanged is connected, so showing the stored level does not write it back.
    // Halves round away from zero: -95.5 shows as -96.
    m_threshold->setValue(static_cast<int>(std::lround(m_air.scanThresholdDbm())));
    thresholdCaption->setBuddy(m_threshold);
    m_chooseScan = button(tr("Scan file\u2026"), tr("Choose a scan file"), this);
    m_clearScan = button(tr("Clear"), tr("Clear the scan"), this);

    auto *typeLine = new QHBoxLayout;
    typeLine->addWidget(m_rangeEdit, 1);
    typeLine->addWidget(m_add);
    typeLine->addWidget(m_remove);
    auto *otherLine = new QHBoxLayout;
    otherLine->addWidget(m_otherLabel, 1);
    otherLine->addWidget(m_chooseOther);
    otherLine->addWidget(m_clearOther);
    auto *thresholdLine = new QHBoxLayout;
    thresholdLine->addWidget(thresholdCaption);
    thresholdLine->addWidget(m_threshold);
    thresholdLine->addStretch(1);
    thresholdLine->addWidget(m_chooseScan);
    thresholdLine->addWidget(m_clearScan);

    // No margins of its own, so the panel lines up with whatever surrounds it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rangesCaption);
    layout->addWidget(m_ranges);
    layout->addLayout(typeLine);
    layout->addWidget(m_rangeProblem);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(m_tv);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(otherLine);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(m_scanLabel);
    layout->addLayout(thresholdLine);

    // eventFilter() gives Enter to a button only if the filter is installed on it, so a new button
    // has to join this list.
    for (QPushButton *b : {m_add, m_remove, m_chooseOther, m_clearOther, m_chooseScan, m_clearScan})
        b->installEventFilter(this);
    connect(m_add, &QPushButton::clicked, this, &AirInputsPanel::addTypedRange);
    connect(m_remove, &QPushButton::clicked, this, &AirInputsPanel::removeSelectedRange);
    // textEdited comes from the user's typing only; the clear() in addTypedRange() does not set it
    // off.
    connect(m_rangeEdit, &QLineEdit::textEdited, this, [this] { showRangeProblem({}); });
    // The row is -1 when nothing is current, for instance after the list is cleared.
    connect(m_ranges, &QListWidget::currentRowChanged, this,
            [this](int row) { m_remove->setEnabled(row >= 0); });
    connect(m_chooseOther, &QPushButton::clicked, this, &AirInputsPanel::chooseOtherSystems);
    connect(m_clearOther, &QPushButton::clicked, this, [this] { m_air.clearOtherSystems(); });
    connect(m_chooseScan, &QPushButton::clicked, this, &AirInputsPanel::chooseScan);
    connect(m_clearScan, &QPushButton::clicked, this, [this] { m_air.clearScan(); });
    connect(m_threshold, &QSpinBox::valueChanged, this, [this](int dBm) {
        // A threshold that is not whole (from elsewhere) stays until the user changes it here.
        if (std::lround(m_air.scanThresholdDbm()) != dBm)
            m_air.setScanThresholdDbm(dBm);
    });
    connect(&m_air, &ChangeNotifier::changed, this, &AirInputsPanel::refresh);
    // The signal reports later changes only, so the first fill is asked for here.
    refresh();
}

// Until this is first called, the summary covers the span of the scan itself. Calling it again
// with the same values costs nothing.
void AirInputsPanel::setScanBand(const FrequencyRange &band, std::uint32_t spacingKhz)
{
    // An empty m_band equals no band, so the first call gets past this test.
    if (m_band == band && m_spacingKhz == spacingKhz)
        return;
    m_band = band;
    m_spacingKhz = spacingKhz;
    refresh();
}

// Redraws everything from the setting and can run at any time; it serves the constructor,
// setScanBand() and each change of the setting.
void AirInputsPanel::refresh()
{
    QStringList ranges;
    for (const FrequencyRange &range : m_air.excluded())
        ranges.append(text(rangeText(range)));
    QStringList shown;
    for (int i = 0; i < m_ranges->count(); ++i)
        shown.append(m_ranges->item(i)->text());
    // Rebuilt only when the texts differ: a change of the threshold alone must not disturb the
    // selection or the scroll position.
    if (shown != ranges) {
        // Read before clear(), which resets it. With row 2 of three ranges removed, two are left
        // and min(2, 1) selects row 1.
        const int row = m_ranges->currentRow();
        m_ranges->clear();
        m_ranges->addItems(ranges);
        // The range below a removed one is selected next, so that Delete can go on removing.
        if (row >= 0 && !ranges.isEmpty())
            m_ranges->setCurrentRow(std::min(row, static_cast<int>(ranges.size()) - 1));
    }
    m_ranges->setAccessibleDescription(ranges.isEmpty() ? tr("None") : ranges.join(tr(", ")));
    // Needed besides the currentRowChanged handler, which stays silent when the list starts out
    // empty.
    m_remove->setEnabled(m_ranges->currentRow() >= 0);

    const auto others = static_cast<int>(m_air.otherKhz().size());
    // The plural form of tr() puts the count in place of %n; an empty list has its own wording,
    // without a source.
    m_otherLabel->setText(others == 0
                              ? tr("Other systems' frequencies: none")
                              : tr("Other systems' frequencies: %n from %1", nullptr, others)
                                    .arg(m_air.otherSource()));
    m_clearOther->setEnabled(others > 0);

    const std::vector<ScanReading> &scan = m_air.scanReadings();
    if (scan.empty()) {
        m_scanLabel->setText(tr("Scan: none"));
    } else {
        // The band set by setScanBand() wins. Otherwise the lowest and highest readings bound it,
        // in whatever order they come: 520000, 470000 and 694000 kHz give 470000 to 694000. The
        // scan is not empty here, so both iterators can be read.
        FrequencyRange band{};
        if (m_band) {
            band = *m_band;
        } else {
            const auto [low, high] = std::minmax_element(
                scan.begin(), scan.end(),
                [](const ScanReading &a, const ScanReading &b) { return a.kHz < b.kHz; });
            band = {low->kHz, high->kHz};
        }
        // Both values go in with one arg() call, so a "%2" inside a file name is not taken for a
        // placeholder.
        m_scanLabel->setText(
            tr("Scan %1: %2.")
                .arg(m_air.scanSource(), text(m_air.scanSummary(band, m_spacingKhz))));
    }
    m_clearScan->setEnabled(!scan.empty());
    // Rounded as in the constructor. For a level within the limits, the valueChanged this causes
    // finds the same rounded level in the setting and writes nothing, which keeps the two from
    // calling each other in a loop.
    const int threshold = static_cast<int>(std::lround(m_air.scanThresholdDbm()));
    if (m_threshold->value() != threshold)
        m_threshold->setValue(threshold);
}

// Handles both states: a text shows the problem, an empty one hides the label, clears the
// description and restores the colour.
void AirInputsPanel::showRangeProblem(const QString &problem)
{
    m_rangeProblem->setText(problem);
    m_rangeProblem->setVisible(!problem.isEmpty());
    // A screen reader hears why with the field the focus stays in.
    m_rangeEdit->setAccessibleDescription(problem);
    // The normal colour comes from the panel's palette, because the line edit may still have the
    // problem colour.
    setTextColour(m_rangeEdit, problem.isEmpty() ? palette().color(QPalette::Text)
                                                 : QColor::fromRgb(kInvalidColour));
}

// On failure the typed text stays, with the focus in the field, so that it can be corrected. On
// success the field is emptied for the next range, and the new row appears through refresh().
bool AirInputsPanel::addTypedRange()
{
    std::string problem;
    const std::optional<FrequencyRange> range =
        readFrequencyRange(m_rangeEdit->text().toStdString(), problem);
    if (!range) {
        showRangeProblem(text(problem));
        m_rangeEdit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    showRangeProblem({});
    m_rangeEdit->clear();
    m_air.addExcluded({*range});
    return true;
}

void AirInputsPanel::removeSelectedRange()
{
    const int row = m_ranges->currentRow();
    // The row is -1 when nothing is selected; the second test keeps erase() within the setting's
    // list.
    if (row < 0 || static_cast<std::size_t>(row) >= m_air.excluded().size())
        return;
    // Row n of the list is entry n of the setting, since refresh() adds them in that order. The
    // entry is taken out of a copy, and the setting receives the finished list.
    std::vector<FrequencyRange> ranges = m_air.excluded();
    ranges.erase(ranges.begin() + row);
    m_air.setExcluded(std::move(ranges));
    // An empty list leaves nothing to remove, so the focus moves to where a new range is typed.
    if (m_air.excluded().empty())
        m_rangeEdit->setFocus(Qt::OtherFocusReason);
}

// Returning true ends the event here; the watched widget then never sees the key.
bool AirInputsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Taken here: passed on, Enter would also press the dialog's default button.
        if (watched == m_rangeEdit && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // The result is not needed: the key is used up whether or not the range could be read.
            addTypedRange();
            return true;
        }
        // A focused button of the panel takes Enter as Space, rather than the dialog finding.
        if (auto *focused = qobject_cast<QAbstractButton *>(watched))
            return clickOnEnter(focused, static_cast<QKeyEvent *>(event));
        // Same path as the Remove button; with no row selected the key is taken but nothing
        // changes.
        if (watched == m_ranges && key == Qt::Key_Delete) {
            removeSelectedRange();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Turns a loader's optional problem into a yes or no, and tells the user on the way. No problem
// means the file was accepted, so the loaders return the opposite of this.
bool AirInputsPanel::refused(const QString &title, const QString &path,
                             const std::optional<std::string> &problem)
{
    if (!problem)
        return false;
    showInfoDialog(this, title,
                   {tr("%1 was not used: %2").arg(QDir::toNativeSeparators(path), text(*problem))});
    return true;
}

bool AirInputsPanel::loadOtherSystems(const QString &path)
{
    return !refused(tr("Other systems' frequencies"), path, m_air.loadOtherSystems(path));
}

bool AirInputsPanel::loadScan(const QString &path)
{
    // A wide scan is a few hundred thousand lines: the wait is shown, not hidden.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<std::string> problem = m_air.loadScan(path);
    // Override cursors stack, so the one set above needs exactly one restore. It comes before
    // refused(), whose dialog would otherwise open under the wait cursor.
    QApplication::restoreOverrideCursor();
    return !refused(tr("Scan file"), path, problem);
}

void AirInputsPanel::chooseOtherSystems()
{
    // Becomes null if the panel is destroyed while the picker is open, so nothing is loaded into a
    // panel that is gone. An empty path means no file was chosen.
    QPointer<AirInputsPanel> alive(this);
    const QString path = pickFile(this, {FileRequest::Purpose::Open,
                                         tr("Other systems' frequencies"),
                                         {},
                                         fileFilter(tr("Frequency lists (*.csv *.txt)"))});
    if (alive && !path.isEmpty())
        loadOtherSystems(path);
}

void AirInputsPanel::chooseScan()
{
    // Guards against the panel going away during the pick, as in chooseOtherSystems().
    QPointer<AirInputsPanel> alive(this);
    const QString path = pickFile(this, {FileRequest::Purpose::Open,
                                         tr("Scan file"),
                                         {},
                                         fileFilter(tr("Scan files (*.csv *.txt)"))});
    if (alive && !path.isEmpty())
        loadScan(path);
}

} // namespace ktl
