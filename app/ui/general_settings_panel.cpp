/*
 * Shows the general settings as rows in a grid whose column count follows the panel's width. Each
 * row pairs an editor with a refresher that copies the working and reference values into it. An
 * edit goes from the editor's callback to the controller's update; refresh brings values back to
 * the editors, after fetching the option lists and before rearranging the rows. Rows are built
 * once and afterwards only hidden, shown or moved.
 */
#include "general_settings_panel.h"

#include "failure_report.h"
#include "hex_key_field.h"
#include "number_field.h"
#include "refresh_gate.h"
#include "setting_dropdown.h"
#include "setting_row.h"
#include "setting_switch.h"
#include "settings_editor.h"
#include "unit_roster.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

namespace ktl {

namespace {

constexpr int kColumnWidth = 300;
constexpr int kMaxColumns = 4;
constexpr int kDelayMin = 0;
constexpr int kDelayMax = 400;

QString qs(const std::string &text) { return QString::fromStdString(text); }

} // namespace

GeneralSettingsPanel::GeneralSettingsPanel(SettingsEditor &editor, const UnitRoster &roster,
                                           OptionsSource options, QWidget *parent)
    : QWidget(parent), m_controller(editor), m_roster(roster), m_optionsSource(std::move(options)),
      m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("generalSettingsPanel"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(fontMetrics().averageCharWidth() * 4);
    m_grid->setVerticalSpacing(fontMetrics().height() / 2);
    buildRows();
    // The gate gets the panel as its parent, which owns it, so no pointer is kept. The rows must
    // exist before any refresh, which uses m_rfModeRow unconditionally.
    new RefreshGate(
        {&m_controller, &m_roster}, [this] { refresh(); }, this);
    refresh();
}

int GeneralSettingsPanel::columnsForWidth(int width)
{
    // Whole columns that fit, but at least one and at most four: 250 pixels give 1, 650 give 2 and
    // 1500 give 4 instead of 5.
    return std::clamp(width / kColumnWidth, 1, kMaxColumns);
}

// The order of the calls is the order of the rows on screen, since arrangeRows walks m_rows from
// front to back.
void GeneralSettingsPanel::buildRows()
{
    using W = WorkingSettings;
    using U = UnitSettings;
    using O = SettingOptions;
    // Wraps a list member in a function that reads it at each refresh, so a dropdown gets newly
    // fetched options instead of those present when the row was built.
    const auto options = [this](std::vector<std::string> O::*list) {
        return [this, list] { return optionsOf(list); };
    };
    addChoice(tr("Voice Prompts"), &W::voicePromptsEnable, &U::voicePromptsEnable,
              options(&O::voicePromptsOptions));
    addSwitch(tr("Boot Announce"), &W::bootAnnounce, &U::bootAnnounce);
    addSwitch(tr("Gain Boost"), &W::gainBoost, &U::gainBoost);
    addDelay();
    addChoice(tr("Headphone Mode"), &W::hphMode, &U::hphMode, options(&O::hphModeOptions));
    addChoice(tr("LED"), &W::led, &U::led, options(&O::ledOptions));
    // Offered whatever the library lists for it.
    addChoice(tr("Squelch"), &W::squelch, &U::squelch, [] {
        return QStringList{QStringLiteral("LOW"), QStringLiteral("MED"), QStringLiteral("HIGH")};
    });
    addChoice(tr("A/B Button"), &W::abButton, &U::abButton, options(&O::buttonOptions));
    addChoice(tr("* Button"), &W::starButton, &U::starButton, options(&O::buttonOptions));
    addChoice(tr("RF Mode"), &W::rfMode, &U::rfMode, options(&O::rfModeOptions));
    // Has to stay directly after the RF Mode row is added, as it takes whichever row came last.
    m_rfModeRow = m_rows.back();
    addChoice(tr("Compander"), &W::compander, &U::compander, options(&O::companderOptions));
    addChoice(tr("Battery Type"), &W::batteryType, &U::batteryType,
              options(&O::batteryTypeOptions));
    addEncryption();
    addChoice(tr("Bass Boost"), &W::audioEq, &U::audioEq, options(&O::audioEqOptions));
}

SettingRow *GeneralSettingsPanel::addRow(const QString &caption, QWidget *editor,
                                         Refresher refresher)
{
    auto *row = new SettingRow(caption, editor, this);
    m_rows.push_back(row);
    m_refreshers.push_back(std::move(refresher));
    return row;
}

// Pointers to members name the setting in both structures, so one function serves every text
// setting. They are captured by value because the callbacks outlive this call.
void GeneralSettingsPanel::addChoice(const QString &caption, std::string WorkingSettings::*value,
                                     std::string UnitSettings::*reference, Choices choices)
{
    auto *dropdown = new SettingDropdown(caption, [this, value](const QString &chosen) {
        m_controller.update([&](WorkingSettings &w) { w.*value = chosen.toStdString(); });
    });
    addRow(caption, dropdown,
           [dropdown, value, reference, choices = std::move(choices)](const WorkingSettings &w,
                                                                      const UnitSettings &u) {
               dropdown->setState(qs(w.*value), qs(u.*reference), choices());
           });
}

void GeneralSettingsPanel::addSwitch(const QString &caption, bool WorkingSettings::*value,
                                     bool UnitSettings::*reference)
{
    auto *toggle = new SettingSwitch(caption, [this, value](bool on) {
        m_controller.update([&](WorkingSettings &w) { w.*value = on; });
    });
    addRow(caption, toggle,
           [toggle, value, reference](const WorkingSettings &w, const UnitSettings &u) {
               toggle->setState(w.*value, u.*reference);
           });
}

void GeneralSettingsPanel::addDelay()
{
    auto *delay = new NumberField(
        tr("Delay (ms)"), kDelayMin, kDelayMax,
        [this](int ms) {
            // NumberField reports only numbers within its bounds, here 0 to 400, so the value fits
            // in 16 bits. A text such as "999" goes to the error reporter instead and leaves the
            // working delay alone.
            m_controller.update(
                [ms](WorkingSettings &w) { w.delayMs = static_cast<std::uint16_t>(ms); });
        },
        errorReporter("Delay"));
    addRow(tr("Delay (ms)"), delay, [this, delay](const WorkingSettings &w, const UnitSettings &u) {
        // The generation number makes the identity: while it stays at 3 the identity is "delay-3"
        // and a half-typed text survives refreshes; a new generation restarts the text from the
        // working value.
        delay->setState(w.delayMs, u.delayMs,
                        QStringLiteral("delay-%1").arg(m_controller.generation()));
    });
}

void GeneralSettingsPanel::addEncryption()
{
    auto *key = new HexKeyField(
        tr("Encryption (hex)"),
        [this](const QString &text) {
            m_controller.update([&](WorkingSettings &w) { w.encryption = text.toStdString(); });
        },
        errorReporter("Encryption"));
    addRow(tr("Encryption (hex)"), key,
           [this, key](const WorkingSettings &w, const UnitSettings &u) {
               // Follows the same identity scheme as the delay, so an incomplete key stays in the
               // field until the generation changes.
               key->setState(qs(w.encryption), qs(u.encryption),
                             QStringLiteral("enc-%1").arg(m_controller.generation()));
           });
}

QStringList GeneralSettingsPanel::optionsOf(std::vector<std::string> SettingOptions::*list) const
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>((m_options.*list).size()));
    for (const std::string &option : m_options.*list)
        texts.append(qs(option));
    return texts;
}

// Makes the handler that files a field's message under its label, or clears it when there is none.
// Only the pointer to label is captured, so it must outlive the field; the callers pass string
// literals. The labels are not translated, unlike the captions.
std::function<void(const std::optional<QString> &)>
GeneralSettingsPanel::errorReporter(const char *label)
{
    return [this, label](const std::optional<QString> &message) {
        m_controller.setFieldError(label,
                                   message ? std::optional(message->toStdString()) : std::nullopt);
    };
}

void GeneralSettingsPanel::fetchOptions()
{
    try {
        // If the source throws, the assignment never happens and m_options keeps its earlier
        // lists. A success resets the flag, so a later failure is reported again.
        m_options = m_optionsSource();
        m_optionsFailing = false;
    } catch (...) {
        // The rows keep the lists they had. A library that keeps failing is reported once, not
        // on every change.
        if (!m_optionsFailing)
            reportFailure("fetching the setting options", std::current_exception());
        m_optionsFailing = true;
    }
}

// Options are fetched first because the refreshers read them, and the RF Mode row is shown or
// hidden before arrangeRows, which places only rows that are not hidden.
void GeneralSettingsPanel::refresh()
{
    fetchOptions();
    const WorkingSettings &working = m_controller.working();
    const UnitSettings &reference = m_roster.referenceSettings();
    for (const Refresher &refresher : m_refreshers)
        refresher(working, reference);
    // True exactly when the row's state is out of step: hidden though it should show, or shown
    // though it should not. Otherwise setVisible is not called.
    if (m_rfModeRow->isHidden() == m_controller.showRfMode())
        m_rfModeRow->setVisible(m_controller.showRfMode());
    arrangeRows();
}

void GeneralSettingsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeRows();
}

// Places the rows that are not hidden from left to right, then top to bottom, and remembers the
// result in m_columns and m_arranged so that an unchanged arrangement costs no layout work.
void GeneralSettingsPanel::arrangeRows()
{
    std::vector<SettingRow *> shown;
    for (SettingRow *row : m_rows)
        if (!row->isHidden())
            shown.push_back(row);
    const int columns = columnsForWidth(contentsRect().width());
    if (columns == m_columns && shown == m_arranged)
        return;
    // Taking a row out of the grid neither deletes nor hides it. All are removed first, so none
    // keeps a cell from the earlier arrangement.
    for (SettingRow *row : m_rows)
        m_grid->removeWidget(row);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int index = static_cast<int>(i);
        // With 4 columns, index 5 lands in grid row 1, column 1, both counted from zero.
        m_grid->addWidget(shown[i], index / columns, index % columns);
    }
    // Covers all four possible columns, not just those in use: after going from 4 to 2, the last
    // two must drop to stretch 0 or they would still claim width while empty.
    for (int column = 0; column < kMaxColumns; ++column)
        m_grid->setColumnStretch(column, column < columns ? 1 : 0);
    m_columns = columns;
    m_arranged = std::move(shown);
}

} // namespace ktl
