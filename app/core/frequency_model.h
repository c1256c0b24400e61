// What is on the air as the window sees it: the carriers of every connected unit (the working copy
// for the units being edited), the rules with what else is on the air, the spares kept ready, and
// the frequency check's report over them. Every view that shows the air reads it here, so the
// check, the costliest thing a refresh does, runs once per change however many views read it: on
// the first read after a change of what it runs over, and not at all for a change that leaves the
// carriers, the rules and the air as they were (a delay, a channel's delay switch).
#pragma once

#include "change_notifier.h"
#include "frequency_carriers.h"
#include "frequency_rules_setting.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ktl {

class SettingsEditor;
class UnitRoster;

class FrequencyModel : public ChangeNotifier {
    Q_OBJECT

public:
    // Follows both; they must outlive the model.
    FrequencyModel(const UnitRoster &roster, const SettingsEditor &editor,
                   QObject *parent = nullptr);

    // The check's distances and what else is on the air (rules().air()).
    FrequencyRulesSetting &rules() { return m_rules; }
    const FrequencyRulesSetting &rules() const { return m_rules; }

    // frequencyCarriers() of the roster and the working copy as they are now. References stay
    // valid until the next change of the roster, the working copy, the rules or the air.
    const std::vector<TunedChannel> &carriers() const;
    // checkCarriers() over carriers(), the working copy's channels and the rules' air.
    const FrequencyReport &report() const;

    // Frequencies kept ready for a channel that is hit, in kHz. Not part of the check.
    const std::vector<std::uint32_t> &spares() const { return m_spares; }
    // Announces when they change.
    void setSpares(std::vector<std::uint32_t> kHz);

    // Rises with every run of the check.
    std::uint64_t checkRuns() const { return m_checkRuns; }

private:
    void onInputChanged();
    // Brings the carriers, then the report, up to the inputs.
    void gatherCarriers() const;
    void runCheck() const;

    const UnitRoster &m_roster;
    const SettingsEditor &m_editor;
    FrequencyRulesSetting m_rules;
    std::vector<std::uint32_t> m_spares;

    // What the last gathering and the last check saw; filled on the first read.
    mutable bool m_gathered = false;
    mutable std::uint64_t m_rosterSeen = 0;
    mutable std::uint64_t m_editorSeen = 0;
    mutable std::vector<TunedChannel> m_carriers;
    // The report is of other carriers than those gathered.
    mutable bool m_carriersChanged = true;
    mutable bool m_checked = false;
    mutable std::size_t m_checkedChannelCount = 0;
    mutable FrequencyRules m_checkedRules;
    mutable AirContext m_checkedAir;
    mutable FrequencyReport m_report;
    mutable std::uint64_t m_checkRuns = 0;
};

} // namespace ktl
