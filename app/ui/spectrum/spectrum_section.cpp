#include "spectrum_section.h"

#include "app_controller.h"
#include "fold_title.h"
#include "frequency_model.h"
#include "labels.h"
#include "spectrum_view.h"
#include "theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ktl {

namespace {

// The picture's height: this share of the window's, and never fewer or more text lines than
// these, so that a small window keeps the editor in reach and a tall one does not give the
// picture room it cannot use.
constexpr double kWindowShare = 0.3;
constexpr int kLeastLines = 11;
constexpr int kMostLines = 30;

} // namespace

bool SpectrumSection::SceneInputs::operator==(const SceneInputs &other) const
{
    const auto sameUnit = [](const SpectrumUnitInput &a, const SpectrumUnitInput &b) {
        return a.uuid == b.uuid && a.name == b.name && a.range == b.range;
    };
    return checkRuns == other.checkRuns && rulesRevision == other.rulesRevision &&
           spares == other.spares &&
           std::equal(units.begin(), units.end(), other.units.begin(), other.units.end(), sameUnit);
}

SpectrumSection::SpectrumSection(AppController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("spectrumSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(fontMetrics().height() / 4);
    layout->addWidget(headerLine());
    m_view = new SpectrumView(this);
    m_view->setObjectName(QStringLiteral("spectrumView"));
    layout->addWidget(m_view);

    connect(m_toggle, &QToolButton::toggled, this, [this](bool expanded) {
        m_toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        m_view->setVisible(expanded);
    });
    connect(m_view, &SpectrumView::carrierChosen, this, &SpectrumSection::chooseCarrier);
    connect(&m_controller.frequencies(), &ChangeNotifier::changed, this, &SpectrumSection::refresh);
    fitView();
    refresh();
}

QWidget *SpectrumSection::headerLine()
{
    auto *line = new QWidget(this);
    m_toggle = foldToggle(line, QStringLiteral("spectrumToggle"), tr("SPECTRUM"), tr("Spectrum"),
                          tr("Show or hide the spectrum of every carrier on the air"));
    m_summary = foldSummary(line, QStringLiteral("spectrumSummary"));

    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toggle, 0, Qt::AlignVCenter);
    layout->addWidget(m_summary, 1, Qt::AlignVCenter);
    return line;
}

bool SpectrumSection::isExpanded() const { return m_toggle->isChecked(); }

void SpectrumSection::setExpanded(bool expanded) { m_toggle->setChecked(expanded); }

void SpectrumSection::refresh()
{
    const FrequencyModel &model = m_controller.frequencies();
    const UnitRoster &roster = m_controller.roster();
    // The legend's units: those whose range is known, in the carriers' order.
    std::vector<SpectrumUnitInput> units;
    for (const UnitInfo *unit : roster.sortedUnits())
        if (unit->settings)
            units.push_back({unit->uuid,
                             roster.displayName(unit->uuid),
                             {unit->settings->frequencyMin, unit->settings->frequencyMax}});
    // What the scene is made of changes far less often than the model announces (a delay, a
    // switch, a name typed): the check's runs, the rules' and the air's changes, the units and
    // the spares tell when it is worth building again.
    model.report(); // brings the check up to date, if it is not yet
    SceneInputs inputs{model.checkRuns(), model.rules().revision(), units, model.spares()};
    if (m_scenesBuilt > 0 && inputs == m_lastInputs)
        return;
    ++m_scenesBuilt;
    m_lastInputs = std::move(inputs);

    const AirInputsSetting &air = model.rules().air();
    SpectrumInput input;
    input.units = units;
    input.carriers = model.carriers();
    input.report = &model.report();
    input.air = model.rules().airContext(); // with its TV channels
    input.scan = air.scanReadings();
    input.scanThresholdDbm = air.scanThresholdDbm();
    input.spares = model.spares();
    input.rules = model.rules().rules();
    // Until a unit is read, the working copy is drawn over the range the editor allows.
    if (units.empty())
        input.band = FrequencyRange{roster.commonFrequencyMin(), roster.commonFrequencyMax()};
    m_view->setScene(spectrumScene(input));

    const QString summary = m_view->summaryText();
    if (m_summary->text() != summary) {
        m_summary->setText(summary);
        m_toggle->setAccessibleDescription(summary);
    }
}

void SpectrumSection::chooseCarrier(std::size_t index)
{
    const std::vector<SpectrumCarrier> &shown = m_view->scene().carriers;
    const std::vector<TunedChannel> &carriers = m_controller.frequencies().carriers();
    if (index >= shown.size() || shown[index].input >= carriers.size())
        return;
    // Copied: selecting the unit rebuilds the scene.
    const TunedChannel chosen = carriers[shown[index].input];
    if (chosen.kHz != shown[index].kHz)
        return; // the scene is not of these carriers
    // A channel of the working copy is in the editor already: under "All units" the selection
    // stays, so what is edited together stays together.
    if (!chosen.workingChannel && chosen.unit && !chosen.unit->empty()) {
        m_controller.selectUnit(*chosen.unit);
        const std::vector<const UnitInfo *> edited = m_controller.roster().targetUnits();
        if (std::none_of(edited.begin(), edited.end(),
                         [&](const UnitInfo *unit) { return unit->uuid == *chosen.unit; }))
            return;
    }
    // The unit is in the editor now: its channel is the working copy's.
    emit channelChosen(chosen.workingChannel.value_or(chosen.channel));
}

void SpectrumSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page may be put into its window after it was made.
    QWidget *top = window();
    if (top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
    fitView();
}

bool SpectrumSection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        fitView();
    return QWidget::eventFilter(watched, event);
}

void SpectrumSection::fitView()
{
    const int line = fontMetrics().height();
    const int windowHeight = window() == this ? 0 : window()->height();
    const int height = std::clamp(static_cast<int>(std::lround(windowHeight * kWindowShare)),
                                  line * kLeastLines, line * kMostLines);
    if (m_view->minimumHeight() != height || m_view->maximumHeight() != height)
        m_view->setFixedHeight(height);
}

} // namespace ktl
