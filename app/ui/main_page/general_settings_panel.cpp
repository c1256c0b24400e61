/*
 * Builds the panel's rows from the settings table and keeps them in step with the working settings
 * and the roster's reference settings. Each row pairs an editor widget with a refresher, a
 * function that pushes both values into that widget, so refresh() need not know the kinds of
 * setting. Edits go the other way: a widget's callback writes one member of the working settings
 * through the editor. The rows must exist before the first refresh(), which fetches the option
 * lists first and arranges the grid last.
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
#include "settings_table.h"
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

QString qs(const std::string &text) { return QString::fromStdString(text); }

} // namespace

GeneralSettingsPanel::GeneralSettingsPanel(SettingsEditor &editor, const UnitRoster &roster,
                                           OptionsSource options, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_roster(roster), m_optionsSource(std::move(options)),
      m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("generalSettingsPanel"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(fontMetrics().averageCharWidth() * 4);
    m_grid->setVerticalSpacing(fontMetrics().height() / 2);
    buildRows();
    new RefreshGate(
        {&m_editor, &m_roster}, [this] { refresh(); }, this);
    refresh();
}

int GeneralSettingsPanel::columnsForWidth(int width)
{
    // The whole columns that fit, kept in range: 250 pixels divide to 0 and give 1, 650 give 2,
    // 1500 divide to 5 and give 4. arrangeRows() divides by the result, so it must not be 0.
    return std::clamp(width / kColumnWidth, 1, kMaxColumns);
}

void GeneralSettingsPanel::buildRows()
{
    std::vector<const GeneralSetting *> shown;
    for (const GeneralSetting &setting : generalSettings())
        if (setting.panelRow != GeneralSetting::kNoRow)
            shown.push_back(&setting);
    // Only pointers are sorted, so the table keeps its own order. Two settings with the same
    // panelRow would come out in no fixed order.
    std::sort(shown.begin(), shown.end(),
              [](const auto *a, const auto *b) { return a->panelRow < b->panelRow; });
    for (const GeneralSetting *setting : shown) {
        switch (setting->kind) {
        case SettingKind::Choice:
            addChoice(*setting);
            break;
        case SettingKind::Switch:
            addSwitch(*setting);
            break;
        case SettingKind::Number:
            addNumber(*setting);
            break;
        case SettingKind::HexKey:
            addHexKey(*setting);
            break;
        }
        // addRow() appends, so back() is the row just made. refresh() uses m_rfModeRow without a
        // null check, so the table needs a shown setting with this presence.
        if (setting->presence == SettingPresence::WhileShown)
            m_rfModeRow = m_rows.back();
    }
}

SettingRow *GeneralSettingsPanel::addRow(const QString &caption, QWidget *editor,
                                         Refresher refresher)
{
    auto *row = new SettingRow(caption, editor, this);
    m_rows.push_back(row);
    m_refreshers.push_back(std::move(refresher));
    return row;
}

void GeneralSettingsPanel::addChoice(const GeneralSetting &setting)
{
    // std::get throws when the member pointer has another type, so a setting's kind and its
    // member's type must agree in the table.
    const auto member = std::get<std::string UnitSettings::*>(setting.member);
    const QString caption = tr(setting.caption);
    auto *dropdown = new SettingDropdown(caption, [this, member](const QString &chosen) {
        m_editor.update([&](WorkingSettings &w) { w.*member = chosen.toStdString(); });
    });
    // Called on each refresh, so the dropdown gets the lists fetched last. The setting is held by
    // reference and must outlive the rows.
    Choices choices = [this, &setting] { return optionsOf(setting.options); };
    if (!setting.fixedChoices.empty()) {
        QStringList fixed;
        for (const std::string &value : setting.fixedChoices)
            fixed.append(qs(value));
        choices = [fixed] { return fixed; };
    }
    addRow(caption, dropdown,
           [dropdown, member, choices = std::move(choices)](const WorkingSettings &w,
                                                            const UnitSettings &u) {
               dropdown->setState(qs(w.*member), qs(u.*member), choices());
           });
}

void GeneralSettingsPanel::addSwitch(const GeneralSetting &setting)
{
    const auto member = std::get<bool UnitSettings::*>(setting.member);
    const QString caption = tr(setting.caption);
    auto *toggle = new SettingSwitch(caption, [this, member](bool on) {
        m_editor.update([&](WorkingSettings &w) { w.*member = on; });
    });
    addRow(caption, toggle, [toggle, member](const WorkingSettings &w, const UnitSettings &u) {
        toggle->setState(w.*member, u.*member);
    });
}

void GeneralSettingsPanel::addNumber(const GeneralSetting &setting)
{
    const auto member = std::get<std::uint16_t UnitSettings::*>(setting.member);
    const QString caption = tr(setting.caption);
    auto *number = new NumberField(
        caption, setting.minimum, setting.maximum,
        [this, member](int value) {
            // The value is narrowed to 16 bits, so the table's range must stay within 0 to 65535:
            // 70000 would be stored as 4464.
            m_editor.update(
                [&](WorkingSettings &w) { w.*member = static_cast<std::uint16_t>(value); });
        },
        errorReporter(setting.label));
    addRow(caption, number,
           [this, number, member](const WorkingSettings &w, const UnitSettings &u) {
               // The last argument changes with the editor's generation, for example from delay-7
               // to delay-8, so the field can tell a new generation from a plain refresh.
               number->setState(w.*member, u.*member,
                                QStringLiteral("delay-%1").arg(m_editor.generation()));
           });
}

void GeneralSettingsPanel::addHexKey(const GeneralSetting &setting)
{
    const auto member = std::get<std::string UnitSettings::*>(setting.member);
    const QString caption = tr(setting.caption);
    auto *key = new HexKeyField(
        caption,
        [this, member](const QString &text) {
            m_editor.update([&](WorkingSettings &w) { w.*member = text.toStdString(); });
        },
        errorReporter(setting.label));
    addRow(caption, key, [this, key, member](const WorkingSettings &w, const UnitSettings &u) {
        key->setState(qs(w.*member), qs(u.*member),
                      QStringLiteral("enc-%1").arg(m_editor.generation()));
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

std::function<void(const std::optional<QString> &)>
GeneralSettingsPanel::errorReporter(const char *label)
{
    // Keeps the label's pointer, not a copy, so the text must live as long as the field that
    // reports through it.
    return [this, label](const std::optional<QString> &message) {
        m_editor.setFieldError(label,
                               message ? std::optional(message->toStdString()) : std::nullopt);
    };
}

void GeneralSettingsPanel::fetchOptions()
{
    try {
        m_options = m_optionsSource();
        // A success rearms the report: two failures, a success and another failure are reported
        // twice.
        m_optionsFailing = false;
    } catch (...) {
        // The rows keep the lists they had. A library that keeps failing is reported once, not
        // on every change.
        if (!m_optionsFailing)
            reportFailure("fetching the setting options", std::current_exception());
        m_optionsFailing = true;
    }
}

void GeneralSettingsPanel::refresh()
{
    fetchOptions();
    const WorkingSettings &working = m_editor.working();
    const UnitSettings &reference = m_roster.referenceSettings();
    for (const Refresher &refresher : m_refreshers)
        refresher(working, reference);
    // The two are equal just when the row is in the wrong state: hidden while it should show, or
    // the reverse. isVisible() would not do here, as it is also false while the panel itself is
    // not shown.
    if (m_rfModeRow->isHidden() == m_editor.showRfMode())
        m_rfModeRow->setVisible(m_editor.showRfMode());
    arrangeRows();
}

void GeneralSettingsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeRows();
}

void GeneralSettingsPanel::arrangeRows()
{
    std::vector<SettingRow *> shown;
    for (SettingRow *row : m_rows)
        if (!row->isHidden())
            shown.push_back(row);
    const int columns = columnsForWidth(contentsRect().width());
    // m_columns starts at 0, so the first call goes on. Later ones, such as the many resize events
    // of a dragged window edge, stop here unless the column count or the shown rows changed.
    if (columns == m_columns && shown == m_arranged)
        return;
    for (SettingRow *row : m_rows)
        m_grid->removeWidget(row);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int index = static_cast<int>(i);
        m_grid->addWidget(shown[i], index / columns, index % columns);
    }
    // Covers all four possible columns, because one no longer used would keep its stretch and with
    // it a share of the width.
    for (int column = 0; column < kMaxColumns; ++column)
        m_grid->setColumnStretch(column, column < columns ? 1 : 0);
    m_columns = columns;
    m_arranged = std::move(shown);
}

} // namespace ktl
