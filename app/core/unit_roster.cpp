/*
 * Holds the unit list and the selection and answers questions about both. The selection is stored
 * as a key, not a pointer, and is looked up on each query, so it survives a list being replaced.
 * applyList() and removeUnit() change the units but leave the key alone, so reconcile() has to
 * follow them before the selection can be relied on. Changes call touch() and leave the
 * announcement to the caller.
 */
#include "unit_roster.h"

#include <algorithm>
#include <utility>

namespace ktl {

UnitRoster::UnitRoster(UnitSettings factoryDefaults, QObject *parent)
    : ChangeNotifier(parent), m_factoryDefaults(std::move(factoryDefaults))
{
}

// ---- Queries ----

bool UnitRoster::isAllUnits() const { return m_selectedKey == kAllUnitsKey; }

const UnitInfo *UnitRoster::unit(const std::string &uuid) const
{
    auto it = std::find_if(m_units.begin(), m_units.end(),
                           [&](const UnitInfo &u) { return u.uuid == uuid; });
    return it == m_units.end() ? nullptr : &*it;
}

std::vector<const UnitInfo *> UnitRoster::sortedUnits() const
{
    std::vector<const UnitInfo *> sorted;
    sorted.reserve(m_units.size());
    for (const UnitInfo &u : m_units)
        sorted.push_back(&u);
    // std::string compares by unsigned byte value, which is the plain character-code order.
    std::sort(sorted.begin(), sorted.end(),
              [](const UnitInfo *a, const UnitInfo *b) { return a->uuid < b->uuid; });
    return sorted;
}

// Null when nothing is selected, when the selected uuid is no longer listed, or when all units are
// selected and none has settings. A single selected unit is returned even without settings, so
// callers check those separately.
const UnitInfo *UnitRoster::selectedUnit() const
{
    if (!m_selectedKey)
        return nullptr;
    if (!isAllUnits())
        return unit(*m_selectedKey);
    for (const UnitInfo *u : sortedUnits())
        if (u->settings)
            return u;
    return nullptr;
}

bool UnitRoster::hasUnitSettings() const
{
    const UnitInfo *u = selectedUnit();
    return u && u->settings;
}

const UnitSettings &UnitRoster::referenceSettings() const
{
    const UnitInfo *u = selectedUnit();
    return u && u->settings ? *u->settings : m_factoryDefaults;
}

std::vector<const UnitInfo *> UnitRoster::targetUnits() const
{
    if (isAllUnits())
        return sortedUnits();
    const UnitInfo *u = m_selectedKey ? unit(*m_selectedKey) : nullptr;
    return u ? std::vector<const UnitInfo *>{u} : std::vector<const UnitInfo *>{};
}

std::uint32_t UnitRoster::commonFrequencyMin() const
{
    if (!hasUnitSettings())
        return m_factoryDefaults.frequencyMin;
    if (!isAllUnits())
        return referenceSettings().frequencyMin;
    // The common range is the overlap of the units' ranges, so its lower end is the highest
    // minimum. Units tuning 400 to 430 and 410 to 450 give 410 here and 430 in
    // commonFrequencyMax(). Units without settings are passed over, and ranges that do not overlap
    // give a minimum above the maximum.
    std::uint32_t lowest = 0;
    for (const UnitInfo &u : m_units)
        if (u.settings)
            lowest = std::max(lowest, u.settings->frequencyMin);
    return lowest;
}

std::uint32_t UnitRoster::commonFrequencyMax() const
{
    if (!hasUnitSettings())
        return m_factoryDefaults.frequencyMax;
    if (!isAllUnits())
        return referenceSettings().frequencyMax;
    // Starts empty rather than at 0, which would win every std::min; value_or() lets the first
    // unit with settings supply the starting value.
    std::optional<std::uint32_t> highest;
    for (const UnitInfo &u : m_units)
        if (u.settings)
            highest =
                std::min(highest.value_or(u.settings->frequencyMax), u.settings->frequencyMax);
    return *highest; // hasUnitSettings: at least one unit has settings
}

// Empty when no target unit has settings, which differs from 0, the answer when a unit reports an
// empty channel list.
std::optional<std::size_t> UnitRoster::smallestChannelCount() const
{
    std::optional<std::size_t> smallest;
    for (const UnitInfo *u : targetUnits())
        if (u->settings)
            smallest = std::min(smallest.value_or(u->settings->channels.size()),
                                u->settings->channels.size());
    return smallest;
}

std::string UnitRoster::displayName(const std::string &uuid) const
{
    const UnitInfo *u = unit(uuid);
    if (u && u->settings && !u->settings->name.empty())
        return u->settings->name;
    return uuid;
}

// ---- Changes ----

bool UnitRoster::select(const std::string &key)
{
    if (m_selectedKey == key)
        return false;
    // Only keys the connection panel offers keep the selection rules; anything else is stale.
    const bool offered = key == kAllUnitsKey ? m_units.size() >= 2 : unit(key) != nullptr;
    if (!offered)
        return false;
    m_selectedKey = key;
    touch();
    return true;
}

bool UnitRoster::reconcile()
{
    const std::optional<std::string> before = m_selectedKey;
    // Taken before the key is reset below. Only a single unit that has gone counts as lost: when
    // all units were selected and fewer than two remain, the selection changes but the result is
    // false.
    const bool lost = m_selectedKey && !isAllUnits() && !unit(*m_selectedKey);
    if (lost)
        m_selectedKey.reset();
    if (isAllUnits() && m_units.size() < 2)
        m_selectedKey.reset();
    // Also picks a replacement for a selection reset above, so the key ends up empty only when
    // there are no units.
    if (!m_selectedKey && !m_units.empty())
        m_selectedKey = sortedUnits().front()->uuid;
    if (m_selectedKey != before)
        touch();
    return lost;
}

void UnitRoster::setOpenProblems(std::vector<std::string> problems)
{
    m_openProblems = std::move(problems);
    touch();
}

void UnitRoster::removeUnit(const std::string &uuid)
{
    std::erase_if(m_units, [&](const UnitInfo &u) { return u.uuid == uuid; });
    // A list asked for before this may still hold the unit; applying it would bring the unit
    // back, and a write could then wait for a confirmation that can never come.
    m_listApplied = m_listsRequested;
    touch();
}

void UnitRoster::applyList(std::uint64_t number, std::vector<UnitInfo> listed)
{
    // Numbers start at 1, so the first list passes. If lists 1 and 2 were asked for when
    // removeUnit() ran, both are dropped here on arrival and list 3 is the first to be applied.
    if (number <= m_listApplied)
        return;
    m_listApplied = number;
    m_units.clear();
    for (UnitInfo &u : listed) {
        // Listed units A, B and then A again end as the second A followed by B, so unit() never
        // has two entries to choose from.
        auto it = std::find_if(m_units.begin(), m_units.end(),
                               [&](const UnitInfo &e) { return e.uuid == u.uuid; });
        if (it == m_units.end())
            m_units.push_back(std::move(u));
        else
            *it = std::move(u);
    }
    touch();
}

} // namespace ktl
