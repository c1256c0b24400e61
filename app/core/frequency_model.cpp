/*
 * Fills two caches on demand, the carriers and the check's report over them. A change of an input
 * only touches and announces; the work waits for the next read. report() must gather before it
 * checks, because gatherCarriers() sets the flag by which runCheck() knows that its report is of
 * older carriers.
 */
#include "frequency_model.h"

#include "refresh_gate.h"
#include "settings_editor.h"
#include "unit_roster.h"

#include <utility>

namespace ktl {

FrequencyModel::FrequencyModel(const UnitRoster &roster, const SettingsEditor &editor,
                               QObject *parent)
    : ChangeNotifier(parent), m_roster(roster), m_editor(editor)
{
    // Once per step however many of the inputs announce it.
    new RefreshGate(
        {&m_roster, &m_editor, &m_rules}, [this] { onInputChanged(); }, this);
}

void FrequencyModel::onInputChanged()
{
    touch();
    announce();
}

void FrequencyModel::setSpares(std::vector<std::uint32_t> kHz)
{
    if (kHz == m_spares)
        return;
    m_spares = std::move(kHz);
    touch();
    announce();
}

const std::vector<TunedChannel> &FrequencyModel::carriers() const
{
    gatherCarriers();
    return m_carriers;
}

const FrequencyReport &FrequencyModel::report() const
{
    gatherCarriers();
    runCheck();
    return m_report;
}

void FrequencyModel::gatherCarriers() const
{
    // The revisions rise with every change, announced or not yet, so a read in the middle of a
    // step sees what the step has done so far.
    if (m_gathered && m_roster.revision() == m_rosterSeen && m_editor.revision() == m_editorSeen)
        return;
    m_gathered = true;
    m_rosterSeen = m_roster.revision();
    m_editorSeen = m_editor.revision();
    std::vector<TunedChannel> carriers = frequencyCarriers(m_roster, m_editor.working());
    // Equal carriers leave m_carriersChanged as it stands instead of clearing it: an earlier
    // gathering for carriers() alone may have set it, and the check has yet to run over those
    // carriers.
    if (carriers == m_carriers)
        return;
    m_carriers = std::move(carriers);
    m_carriersChanged = true;
}

void FrequencyModel::runCheck() const
{
    const std::size_t channelCount = m_editor.working().channels.size();
    const FrequencyRules &rules = m_rules.rules();
    const AirContext &air = m_rules.airContext();
    // The channel count is an input of the check in its own right, so it is compared too: equal
    // carriers with another count still need a new run.
    if (m_checked && !m_carriersChanged && channelCount == m_checkedChannelCount &&
        rules == m_checkedRules && air == m_checkedAir)
        return;
    m_report = checkCarriers(m_carriers, channelCount, rules, air);
    m_checked = true;
    m_carriersChanged = false;
    m_checkedChannelCount = channelCount;
    m_checkedRules = rules;
    m_checkedAir = air;
    ++m_checkRuns;
}

} // namespace ktl
