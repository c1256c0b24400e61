#include "main_page.h"

#include "app_controller.h"
#include "button_bar.h"
#include "channel_table.h"
#include "connection_panel.h"
#include "flow_texts.h"
#include "frequency_cell.h"
#include "general_settings_panel.h"
#include "info_dialog.h"
#include "preset_dialog.h"
#include "read_button_handler.h"
#include "rig_overview_section.h"
#include "spectrum_section.h"
#include "status_banner.h"
#include "theme.h"
#include "write_button_handler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace ktl {

namespace {

constexpr qreal kLogoScale = 2.0;
constexpr qreal kLogoSpacingPercent = 135;

} // namespace

MainPage::MainPage(AppController &controller, PresetLibrary &presets, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_presets(presets)
{
    setObjectName("mainPage");
    setAutoFillBackground(true);
    m_buttonBar = new ButtonBar(m_controller.roster(), m_controller.batch());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header());
    layout->addWidget(scrollingColumn(), 1);
    layout->addWidget(m_buttonBar);

    // Queued: the dialog's loop must not run inside the press, so that an accessibility client
    // that pressed "Presets" gets its answer while the dialog is open.
    connect(m_buttonBar, &ButtonBar::presetsPressed, this, &MainPage::openPresetDialog,
            Qt::QueuedConnection);
    connect(m_buttonBar, &ButtonBar::readPressed, this,
            [this] { handleReadButton(this, m_controller); });
    connect(m_buttonBar, &ButtonBar::writePressed, this,
            [this] { handleWriteButton(this, m_controller); });
    connect(&m_controller.roster(), &UnitRoster::changed, this, &MainPage::refresh);
    refresh();
}

QWidget *MainPage::header()
{
    auto *header = new QWidget;
    header->setObjectName("header");
    auto *layout = new QHBoxLayout(header);
    const int margin = fontMetrics().height();
    layout->setContentsMargins(margin, margin * 3 / 4, margin, margin / 2);
    layout->setSpacing(fontMetrics().averageCharWidth() * 2);

    auto *morvel = new QLabel(QStringLiteral("MORVEL"));
    morvel->setObjectName("logoMorvel");
    QFont heavy = scaledFont(font(), kLogoScale);
    heavy.setWeight(QFont::Black);
    heavy.setLetterSpacing(QFont::PercentageSpacing, kLogoSpacingPercent);
    morvel->setFont(heavy);

    auto *ktl = new QLabel(QStringLiteral("KTL"));
    ktl->setObjectName("logoKtl");
    QFont light = scaledFont(font(), kLogoScale);
    light.setWeight(QFont::Light);
    ktl->setFont(light);
    setTextColour(ktl, QColor::fromRgb(kAccentColour));

    layout->addWidget(morvel, 0, Qt::AlignBaseline);
    layout->addWidget(ktl, 0, Qt::AlignBaseline);
    layout->addStretch(1);
    header->setAccessibleName(QStringLiteral("Morvel KTL"));
    return header;
}

QWidget *MainPage::scrollingColumn()
{
    auto *content = new QWidget;
    content->setObjectName("column");
    auto *column = new QVBoxLayout(content);
    const int margin = fontMetrics().height();
    column->setContentsMargins(margin, margin / 2, margin, margin);
    column->setSpacing(margin);

    auto *scroll = new QScrollArea;
    scroll->setObjectName("columnScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll area is a Tab stop of its own, drawn without a focus ring, where the focus also
    // lands when "Write KTL" gives it up: the column's controls are the stops, and Tab scrolls
    // to them.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Given to the scroll area while it is still empty: the scroll area measures the column it
    // is given, and measured full the whole page would be laid out once more before it is
    // first drawn.
    scroll->setWidget(content);
    // The page fills its background once; the scroll area's viewport and the column would
    // fill the same colour over it again, a window-sized fill each on every frame.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);

    // Each part is made inside the column: a widget without a parent that shows itself (the
    // banner does when it has something to say) would open as a window of its own.
    m_connectionPanel =
        new ConnectionPanel(m_controller.roster(), m_controller.editor(), m_controller, content);
    m_banner = new StatusBanner(m_controller.roster(), content);
    column->addWidget(m_connectionPanel);
    column->addWidget(m_banner);
    // Above the channel table, so the whole rig is in view while its channels are edited; the
    // room the column has to spare goes to its rows first, then below the settings.
    column->addWidget(new RigOverviewSection(m_controller, content), 1);
    // Between the rig and the channels, so an edit is seen moving its carrier.
    auto *spectrum = new SpectrumSection(m_controller, content);
    column->addWidget(spectrum);
    auto *table = new ChannelTable(m_controller.editor(), m_controller.roster(),
                                   m_controller.frequencies(), content);
    column->addWidget(table);
    // A carrier chosen in the spectrum: its channel's frequency takes the focus, in view.
    connect(spectrum, &SpectrumSection::channelChosen, table, [table, scroll](std::size_t channel) {
        if (channel >= static_cast<std::size_t>(table->rowCount()))
            return;
        QWidget *cell = table->row(static_cast<int>(channel))->frequencyCell();
        scroll->ensureWidgetVisible(cell);
        cell->setFocus(Qt::OtherFocusReason);
    });
    column->addWidget(new GeneralSettingsPanel(
        m_controller.editor(), m_controller.roster(),
        [&controller = m_controller] { return controller.settingOptions(); }, content));
    column->addStretch(0);
    return scroll;
}

void MainPage::refresh() { m_banner->refresh(); }

void MainPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_subscribed)
        return;
    m_subscribed = true;
    connect(&m_controller.batch(), &WriteBatch::finished, this,
            [this](const WriteBatchResult &result) {
                // Opened from the event loop, not from inside the controller's event handling,
                // which must finish before a dialog's own event loop runs.
                QTimer::singleShot(0, this, [this, result] { showBatchResult(result); });
            });
}

void MainPage::showBatchResult(const WriteBatchResult &result)
{
    // A result that arrives while the page is not shown is dropped.
    if (!isVisible())
        return;
    QStringList lines;
    for (const std::string &line : result.lines)
        lines.append(QString::fromStdString(line));
    showInfoDialog(this, QString::fromUtf8(writeBatchTitle(result.allOk)), lines);
}

void MainPage::openPresetDialog() { ktl::openPresetDialog(this, m_controller.editor(), m_presets); }

} // namespace ktl
