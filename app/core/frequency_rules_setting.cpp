/*
 * Swaps in new rules and announces them; equal rules stay silent.
 */
#include "frequency_rules_setting.h"

namespace ktl {

void FrequencyRulesSetting::setRules(const FrequencyRules &rules)
{
    if (rules == m_rules)
        return;
    m_rules = rules;
    touch();
    announce();
}

} // namespace ktl
