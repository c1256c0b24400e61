// The distances the frequency check uses, and beside them what is already on the air, which the
// find and the coordination keep clear of. They hold while the tool runs; whoever shows the check
// follows their changes.
#pragma once

#include "air_inputs_setting.h"
#include "change_notifier.h"
#include "frequency_check.h"

namespace ktl {

class FrequencyRulesSetting : public ChangeNotifier {
    Q_OBJECT

public:
    explicit FrequencyRulesSetting(QObject *parent = nullptr)
        : ChangeNotifier(parent), m_air(new AirInputsSetting(this))
    {
        // What is on the air changes the check as the rules do.
        connect(m_air, &ChangeNotifier::changed, this, [this] {
            touch();
            announce();
        });
    }

    const FrequencyRules &rules() const { return m_rules; }
    // Announces when the rules change.
    void setRules(const FrequencyRules &rules);

    AirInputsSetting &air() const { return *m_air; }
    // What the check weighs beside the units' channels, under these rules.
    const AirContext &airContext() const { return m_air->context(m_rules.spacingKhz); }

private:
    FrequencyRules m_rules;
    AirInputsSetting *m_air;
};

} // namespace ktl
