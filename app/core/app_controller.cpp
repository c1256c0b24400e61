#include "app_controller.h"

#include <algorithm>
#include <chrono>

namespace ktl {

qint64 AppController::monotonicMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

AppController::AppController(DeviceLibrary &library, Clock clock, QObject *parent)
    : QObject(parent), m_library(library), m_clock(std::move(clock))
{
    m_showRfMode = m_library.featureFlags().showRfMode;
    m_startedAt = m_clock();
    m_factoryDefaults = m_library.defaultSettings();
    // The defaults are compared in full, whatever the library says about showing RF mode.
    m_working = WorkingSettings::fromUnitSettings(m_factoryDefaults);
}

// ---- Queries ----

bool AppController::isAllUnits() const { return m_selectedKey == kAllUnitsKey; }

const UnitInfo *AppController::unit(const std::string &uuid) const
{
    auto it = std::find_if(m_units.begin(), m_units.end(),
                           [&](const UnitInfo &u) { return u.uuid == uuid; });
    return it == m_units.end() ? nullptr : &*it;
}

std::vector<const UnitInfo *> AppController::sortedUnits() const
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

const UnitInfo *AppController::selectedUnit() const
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

bool AppController::hasUnitSettings() const
{
    const UnitInfo *u = selectedUnit();
    return u && u->settings;
}

const UnitSettings &AppController::referenceSettings() const
{
    const UnitInfo *u = selectedUnit();
    return u && u->settings ? *u->settings : m_factoryDefaults;
}

std::vector<const UnitInfo *> AppController::targetUnits() const
{
    if (isAllUnits())
        return sortedUnits();
    const UnitInfo *u = m_selectedKey ? unit(*m_selectedKey) : nullptr;
    return u ? std::vector<const UnitInfo *>{u} : std::vector<const UnitInfo *>{};
}

std::uint32_t AppController::commonFrequencyMin() const
{
    if (!hasUnitSettings())
        return m_factoryDefaults.frequencyMin;
    if (!isAllUnits())
        return referenceSettings().frequencyMin;
    std::uint32_t lowest = 0;
    for (const UnitInfo &u : m_units)
        if (u.settings)
            lowest = std::max(lowest, u.settings->frequencyMin);
    return lowest;
}

std::uint32_t AppController::commonFrequencyMax() const
{
    if (!hasUnitSettings())
        return m_factoryDefaults.frequencyMax;
    if (!isAllUnits())
        return referenceSettings().frequencyMax;
    std::optional<std::uint32_t> highest;
    for (const UnitInfo &u : m_units)
        if (u.settings)
            highest =
                std::min(highest.value_or(u.settings->frequencyMax), u.settings->frequencyMax);
    return *highest; // hasUnitSettings: at least one unit has settings
}

std::optional<std::size_t> AppController::smallestChannelCount() const
{
    std::optional<std::size_t> smallest;
    for (const UnitInfo *u : targetUnits())
        if (u->settings)
            smallest = std::min(smallest.value_or(u->settings->channels.size()),
                                u->settings->channels.size());
    return smallest;
}

std::string AppController::effectiveName() const
{
    if (m_nameEdit)
        return *m_nameEdit;
    const UnitInfo *u = selectedUnit();
    return u && u->settings ? u->settings->name : std::string();
}

std::string AppController::displayName(const std::string &uuid) const
{
    const UnitInfo *u = unit(uuid);
    if (u && u->settings && !u->settings->name.empty())
        return u->settings->name;
    return uuid;
}

bool AppController::hasUnwrittenChanges() const
{
    const UnitSettings &reference = referenceSettings();
    return m_working.differsFrom(reference) || m_nameEdit.has_value() ||
           (m_working.chargeSet && m_working.charge != reference.charge);
}

ChannelNotes AppController::channelNotes() const
{
    return channelNotesFor(m_working, targetUnits());
}

// ---- Commands ----

void AppController::selectUnit(const std::string &key)
{
    if (m_selectedKey == key)
        return;
    // Only keys the connection panel offers keep the selection rules; anything else is stale.
    const bool offered = key == kAllUnitsKey ? m_units.size() >= 2 : unit(key) != nullptr;
    if (!offered)
        return;
    m_selectedKey = key;
    m_nameEdit.reset();
    emit changed();
}

void AppController::setName(const std::string &name)
{
    const UnitInfo *u = selectedUnit();
    if (u && u->settings && u->settings->name == name)
        m_nameEdit.reset();
    else
        m_nameEdit = name;
    m_autoLoadPending = false;
    emit changed();
}

void AppController::update(const std::function<void(WorkingSettings &)> &change)
{
    change(m_working);
    m_autoLoadPending = false;
    emit changed();
}

void AppController::setFieldError(const std::string &label,
                                  const std::optional<std::string> &message)
{
    auto it = std::find_if(m_fieldErrors.begin(), m_fieldErrors.end(),
                           [&](const auto &entry) { return entry.first == label; });
    if (!message) {
        if (it == m_fieldErrors.end())
            return;
        m_fieldErrors.erase(it);
    } else if (it == m_fieldErrors.end()) {
        m_fieldErrors.emplace_back(label, *message);
    } else if (it->second != *message) {
        it->second = *message; // keeps its place
    } else {
        return;
    }
    emit changed();
}

void AppController::loadWorking(const UnitSettings &settings)
{
    m_working = WorkingSettings::fromUnitSettings(settings, m_showRfMode);
    m_nameEdit.reset();
    m_autoLoadPending = false;
    m_fieldErrors.clear();
    ++m_generation;
}

std::vector<std::string>
AppController::applyPreset(const std::function<std::vector<std::string>(WorkingSettings &)> &apply)
{
    std::vector<std::string> unusable = apply(m_working);
    m_autoLoadPending = false;
    m_fieldErrors.clear();
    ++m_generation;
    emit changed();
    return unusable;
}

void AppController::reconcileSelection()
{
    if (m_selectedKey && !isAllUnits() && !unit(*m_selectedKey)) {
        m_selectedKey.reset();
        m_nameEdit.reset();
    }
    if (isAllUnits() && m_units.size() < 2)
        m_selectedKey.reset();
    if (!m_selectedKey && !m_units.empty())
        m_selectedKey = sortedUnits().front()->uuid;

    if (!m_autoLoadPending || m_clock() - m_startedAt >= kAutoLoadWindowUs)
        return;
    if (const UnitInfo *u = selectedUnit(); u && u->settings)
        loadWorking(*u->settings);
}

} // namespace ktl
