// The connected units as the library last listed them, the units that could not be opened, the
// selection (one unit, or all of them) with its rules, and the window after start-up in which a
// unit's settings are loaded into the editor automatically. Lists are numbered, so that a late
// answer never replaces a newer list. It announces changes of what it shows; the auto-load window
// is not shown and changes silently.
#pragma once

#include "change_notifier.h"
#include "unit_info.h"
#include "unit_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

// The selection key that stands for all connected units.
inline constexpr const char kAllUnitsKey[] = "*";

class UnitRoster : public ChangeNotifier {
    Q_OBJECT

public:
    // factoryDefaults: what differences are shown against while no unit's settings are known.
    explicit UnitRoster(UnitSettings factoryDefaults, QObject *parent = nullptr);

    // State. References and pointers stay valid until the roster next changes.
    const std::vector<UnitInfo> &units() const { return m_units; } // in the library's order
    const std::optional<std::string> &selectedKey() const { return m_selectedKey; }
    const std::vector<std::string> &openProblems() const { return m_openProblems; }
    bool autoLoadPending() const { return m_autoLoadPending; }
    qint64 startedAt() const { return m_startedAt; }

    // Queries.
    bool isAllUnits() const;
    const UnitInfo *unit(const std::string &uuid) const;
    std::vector<const UnitInfo *> sortedUnits() const; // by uuid, plain byte order
    // The unit selected, or with all units the first by uuid whose settings are known.
    const UnitInfo *selectedUnit() const;
    bool hasUnitSettings() const;
    // What every difference is shown against: the selected unit's settings, else the defaults.
    const UnitSettings &referenceSettings() const;
    std::vector<const UnitInfo *> targetUnits() const;
    std::uint32_t commonFrequencyMin() const;
    std::uint32_t commonFrequencyMax() const;
    std::optional<std::size_t> smallestChannelCount() const;
    // The unit's own name, else its uuid.
    std::string displayName(const std::string &uuid) const;

    // Changes; none announces, the controller does once its step is complete.
    // Selects a key the connection panel would offer (a connected uuid, or "*" with at least two
    // units) and tells whether the selection changed.
    bool select(const std::string &key);
    // Restores the selection rules after the units changed; true when the selected unit is gone.
    bool reconcile();
    void setOpenProblems(std::vector<std::string> problems);
    // Removes a unit that went away, and drops every list asked for before, which may still hold
    // it.
    void removeUnit(const std::string &uuid);
    // The number of a list about to be asked for.
    std::uint64_t nextListNumber() { return ++m_listsRequested; }
    // Takes the list with this number unless a newer one is applied; a later duplicate replaces
    // the earlier one in its place.
    void applyList(std::uint64_t number, std::vector<UnitInfo> listed);
    // Start-up starts the window again; whether the load is still pending stays as it is.
    void restartAutoLoadWindow(qint64 now) { m_startedAt = now; }
    void endAutoLoad() { m_autoLoadPending = false; }

private:
    UnitSettings m_factoryDefaults;
    std::vector<UnitInfo> m_units;
    std::optional<std::string> m_selectedKey;
    std::vector<std::string> m_openProblems;
    bool m_autoLoadPending = true;
    qint64 m_startedAt = 0;
    std::uint64_t m_listsRequested = 0;
    std::uint64_t m_listApplied = 0;
};

} // namespace ktl
