/*
 * Edits the excluded TV channels of an AirInputsSetting in place, keeping no copy of them. Changes
 * of the setting come in through refresh(), which rewrites the drop-down, the field and the
 * summary. The user's edits go out through applyTyped() and regionChosen(), which both read the
 * text with typedNumbers() and call setTv() only when that succeeds. The line edit's modified flag
 * tells whose text the field holds: while it is set, refresh() leaves the text alone, so both ways
 * out clear it before handing the numbers over.
 */
#include "tv_channels_field.h"

#include "air_inputs_setting.h"
#include "labels.h"
#include "page_dropdown.h"
#include "theme.h"
#include "tv_channels.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <iterator>

namespace ktl {

namespace {

QString text(const std::string &utf8) { return QString::fromStdString(utf8); }

QString regionCaption(TvRegion region)
{
    // A width of 8000 kHz, for instance, is captioned as 8 MHz.
    const TvTable table = tvTable(region);
    const QString name = region == TvRegion::Us   ? QObject::tr("US")
                         : region == TvRegion::Eu ? QObject::tr("Europe")
                                                  : QObject::tr("Japan");
    return QObject::tr("%1 (%2 MHz, channels %3\u2013%4)")
        .arg(name)
        .arg(table.widthKhz / 1000)
        .arg(table.firstNumber)
        .arg(table.lastNumber);
}

// The drop-down is filled in the order of kTvRegions, so the index found here is also the entry's
// index there. A region missing from the array falls back to the first entry.
int regionIndex(TvRegion region)
{
    for (int i = 0; i < static_cast<int>(std::size(kTvRegions)); ++i)
        if (kTvRegions[i] == region)
            return i;
    return 0;
}

} // namespace

TvChannelsField::TvChannelsField(AirInputsSetting &air, QWidget *parent)
    : QWidget(parent), m_air(air)
{
    setObjectName(QStringLiteral("tvChannels"));
    QLabel *caption = captionLabel(tr("Excluded TV channels"), this);
    m_region = new PageDropdown(tr("TV channel table"), this);
    m_region->setObjectName(QStringLiteral("tvRegion"));
    for (const TvRegion region : kTvRegions)
        m_region->addItem(regionCaption(region), text(tvRegionName(region)));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("tvChannelsEdit"));
    m_edit->setAccessibleName(tr("Excluded TV channels"));
    m_edit->setPlaceholderText(tr("Channel numbers, e.g. 21-24, 30"));
    // The filter sees the field's key presses and focus changes before the field does; typed
    // numbers are taken there.
    m_edit->installEventFilter(this);
    caption->setBuddy(m_edit);
    m_problem = plainLabel(QString(), this);
    m_problem->setObjectName(QStringLiteral("tvProblem"));
    m_problem->setWordWrap(true);
    setTextColour(m_problem, QColor::fromRgb(kInvalidColour));
    m_problem->hide();
    m_summary = plainLabel(QString(), this);
    m_summary->setObjectName(QStringLiteral("tvSummary"));
    m_summary->setWordWrap(true);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption, 0, 0, 1, 2);
    layout->addWidget(m_region, 1, 0);
    layout->addWidget(m_edit, 1, 1);
    layout->addWidget(m_problem, 2, 0, 1, 2);
    layout->addWidget(m_summary, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    // Connected only after the entries are added: the first addItem() makes an entry current, and
    // regionChosen() would then run before the edit field exists.
    connect(m_region, &QComboBox::currentIndexChanged, this, &TvChannelsField::regionChosen);
    // textEdited reports the user's typing but not setText(), so a refresh does not wipe a reason
    // that is still shown.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { showProblem({}); });
    connect(&m_air, &ChangeNotifier::changed, this, &TvChannelsField::refresh);
    refresh();
}

void TvChannelsField::refresh()
{
    const TvExclusion &tv = m_air.tv();
    {
        // Without the blocker, setting the index would run regionChosen() and write back to the
        // setting being shown.
        const QSignalBlocker blocker(m_region);
        m_region->setCurrentIndex(regionIndex(tv.region));
    }
    // What the user is typing stays until it is taken.
    if (!m_edit->isModified())
        m_edit->setText(text(tvNumbersText(tv.numbers)));
    QStringList ranges;
    for (const FrequencyRange &range : mergedRanges(tvRanges(tv.channels())))
        ranges.append(text(rangeText(range)));
    m_summary->setText(ranges.isEmpty() ? QString()
                                        : tr("Kept out of: %1").arg(ranges.join(tr(", "))));
    m_summary->setVisible(!ranges.isEmpty());
    // While a reason is shown, the description stays the one showProblem() gave it. isHidden() is
    // asked because isVisible() is also false while the parent is not on screen.
    if (m_problem->isHidden())
        m_edit->setAccessibleDescription(m_summary->text());
}

// Reads the text in the table at index, not in the setting's own, so that regionChosen() can try a
// new table before anything changes. Blank text is a valid empty list; no value means refused,
// with the reason in problem. The index must be within kTvRegions.
std::optional<std::vector<unsigned>> TvChannelsField::typedNumbers(int index,
                                                                   std::string &problem) const
{
    if (m_edit->text().trimmed().isEmpty())
        return std::vector<unsigned>{};
    return readTvChannelNumbers(kTvRegions[index], m_edit->text().toStdString(), problem);
}

bool TvChannelsField::applyTyped()
{
    std::string problem;
    const std::optional<std::vector<unsigned>> numbers =
        typedNumbers(regionIndex(m_air.tv().region), problem);
    if (!numbers) {
        showProblem(text(problem));
        return false;
    }
    showProblem({});
    // Cleared before setTv(), so that a refresh it triggers already replaces the typed text.
    m_edit->setModified(false);
    m_air.setTv({m_air.tv().region, *numbers});
    refresh(); // the numbers as the setting keeps them: "21-24, 30"
    return true;
}

void TvChannelsField::regionChosen(int index)
{
    // QComboBox reports -1 when no entry is current, and the index goes straight into kTvRegions
    // below.
    if (index < 0 || index >= static_cast<int>(std::size(kTvRegions)))
        return;
    // The numbers shown are read in the new table; when it lacks one of them, the table stays.
    std::string problem;
    const std::optional<std::vector<unsigned>> numbers = typedNumbers(index, problem);
    if (!numbers) {
        showProblem(
            tr("%1 The table stays %2.").arg(text(problem), regionCaption(m_air.tv().region)));
        // Puts the drop-down back to the setting's table. It runs after showProblem(), so it finds
        // the reason visible and leaves the description alone.
        refresh();
        return;
    }
    showProblem({});
    m_edit->setModified(false);
    m_air.setTv({kTvRegions[index], *numbers});
    refresh();
}

void TvChannelsField::showProblem(const QString &problem)
{
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    // A screen reader hears why with the field the focus is in.
    m_edit->setAccessibleDescription(problem.isEmpty() ? m_summary->text() : problem);
    setTextColour(m_edit, problem.isEmpty() ? palette().color(QPalette::Text)
                                            : QColor::fromRgb(kInvalidColour));
}

bool TvChannelsField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Taken here: passed on, Enter would also press the dialog's default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            applyTyped();
            return true;
        }
    }
    // An unmodified field is left without writing the setting again. A popup, such as the field's
    // context menu, takes the focus only for a while, so the text is not taken then.
    if (watched == m_edit && event->type() == QEvent::FocusOut && m_edit->isModified() &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        applyTyped();
    return QWidget::eventFilter(watched, event);
}

} // namespace ktl
