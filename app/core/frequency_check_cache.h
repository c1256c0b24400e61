// The frequency check's last input and result. The check costs far more than anything else a
// refresh does, and most changes of the working copy (a delay, a switch) leave what it runs over
// as it was: the carriers are gathered and checked again only when the roster, the working
// channels or the rules changed.
#pragma once

#include "frequency_carriers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ktl {

class FrequencyCheckCache {
public:
    // frequencyCarriers(roster, working) and checkCarriers over them, from the last run when
    // their input was the same. Valid until the next call of update().
    void update(const UnitRoster &roster, const WorkingSettings &working,
                const FrequencyRules &rules, const AirContext &air = {});

    const std::vector<FrequencyCarrier> &carriers() const { return m_carriers; }
    const FrequencyReport &report() const { return m_report; }
    // Rises with every run of the check.
    std::uint64_t runs() const { return m_runs; }

private:
    std::uint64_t m_rosterRevision = 0;
    const UnitRoster *m_roster = nullptr;
    std::vector<ChannelSettings> m_channels;
    FrequencyRules m_rules;
    AirContext m_air;
    std::vector<FrequencyCarrier> m_carriers;
    FrequencyReport m_report;
    std::uint64_t m_runs = 0;
};

} // namespace ktl
