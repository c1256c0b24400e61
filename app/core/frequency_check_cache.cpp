#include "frequency_check_cache.h"

namespace ktl {

void FrequencyCheckCache::update(const UnitRoster &roster, const WorkingSettings &working,
                                 const FrequencyRules &rules, const AirContext &air)
{
    // The carriers depend on the roster (units, names, selection) and the working channels only.
    if (m_runs > 0 && &roster == m_roster && roster.revision() == m_rosterRevision &&
        working.channels == m_channels && rules == m_rules && air == m_air)
        return;
    m_roster = &roster;
    m_rosterRevision = roster.revision();
    m_channels = working.channels;
    m_rules = rules;
    m_air = air;
    m_carriers = frequencyCarriers(roster, working);
    m_report = checkCarriers(m_carriers, working.channels.size(), rules, air);
    ++m_runs;
}

} // namespace ktl
