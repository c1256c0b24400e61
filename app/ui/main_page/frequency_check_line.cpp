#include "frequency_check_line.h"

#include "frequency_carriers.h"
#include "frequency_fill.h"
#include "frequency_rules_dialog.h"
#include "frequency_rules_setting.h"
#include "info_dialog.h"
#include "labels.h"
#include "settings_editor.h"
#include "theme.h"
#include "unit_roster.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace ktl {

FrequencyCheckLine::FrequencyCheckLine(SettingsEditor &editor, const UnitRoster &roster,
                                       FrequencyRulesSetting &rules, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_roster(roster), m_rules(rules),
      m_summary(plainLabel(QString(), this)), m_find(new QPushButton(tr("Find frequencies"), this)),
      m_rulesButton(new QPushButton(tr("Rules\u2026"), this))
{
    setObjectName(QStringLiteral("frequencyCheck"));
    m_summary->setObjectName(QStringLiteral("frequencySummary"));
    m_summary->setWordWrap(true);
    m_find->setObjectName(QStringLiteral("findFrequenciesButton"));
    m_rulesButton->setObjectName(QStringLiteral("frequencyRulesButton"));
    m_find->setAccessibleName(m_find->text());
    m_rulesButton->setAccessibleName(tr("Frequency check rules"));
    m_find->setAutoDefault(false);
    m_rulesButton->setAutoDefault(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_summary, 1);
    layout->addWidget(m_find);
    layout->addWidget(m_rulesButton);

    connect(m_find, &QPushButton::clicked, this, &FrequencyCheckLine::findFrequencies);
    connect(m_rulesButton, &QPushButton::clicked, this, &FrequencyCheckLine::editRules);
}

void FrequencyCheckLine::showReport(const FrequencyReport &report)
{
    const QString text = QString::fromStdString(frequencyReportLine(report));
    if (m_summary->text() != text)
        m_summary->setText(text);
    const QColor colour = report.carriersInConflict > 0 ? QColor::fromRgb(kWarningColour)
                                                        : QColor::fromRgb(kMutedColour);
    setTextColour(m_summary, colour);
}

void FrequencyCheckLine::findFrequencies()
{
    const FrequencyFill fill = planFrequencyFill(m_roster, m_editor.working(), m_rules.rules());
    if (!fill.found.empty())
        m_editor.update([&](WorkingSettings &w) { applyFrequencyFill(fill, w); });
    showInfoDialog(this, tr("Find frequencies"),
                   {QString::fromStdString(frequencyFillMessage(fill))});
}

void FrequencyCheckLine::editRules()
{
    QPointer<FrequencyCheckLine> alive(this);
    const std::optional<FrequencyRules> rules = FrequencyRulesDialog::ask(this, m_rules.rules());
    if (alive && rules)
        m_rules.setRules(*rules);
}

} // namespace ktl
