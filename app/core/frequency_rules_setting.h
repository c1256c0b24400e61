// The distances the frequency check uses. They hold while the tool runs and are kept nowhere
// else; whoever shows the check follows their changes.
#pragma once

#include "change_notifier.h"
#include "frequency_check.h"

namespace ktl {

class FrequencyRulesSetting : public ChangeNotifier {
    Q_OBJECT

public:
    using ChangeNotifier::ChangeNotifier;

    const FrequencyRules &rules() const { return m_rules; }
    // Announces when the rules change.
    void setRules(const FrequencyRules &rules);

private:
    FrequencyRules m_rules;
};

} // namespace ktl
