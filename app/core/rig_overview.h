// The rig overview's rows: every connected unit with what identifies it and its enabled
// frequencies as the unit holds them; a unit being edited shows beside them what a write of the
// working copy would set, each frequency with the conflicts of what the write would leave on the
// air, in words. Built from the frequency check's carriers and report, so that the overview and
// the channel table always agree.
#pragma once

#include "frequency_carriers.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

class SettingsEditor;
class UnitRoster;

// A channel enabled on the unit or by the working copy.
struct RigFrequency {
    std::size_t channel = 0;               // index in the unit's channel table
    std::optional<std::uint32_t> nowKhz;   // as the unit holds it; none: off on the unit
    std::optional<std::uint32_t> afterKhz; // after a write of the working copy; none: off then
    bool unwritten = false;                // a write would change it (now != after)
    // Of the carrier the check weighs (the after value), in words, one a line; none when clean.
    std::vector<std::string> conflicts;

    bool operator==(const RigFrequency &) const = default;
};

struct RigRow {
    std::size_t number = 0; // as the unit selector and the command line count the units
    std::string uuid;
    std::string name; // the rename while one is typed for this unit; else as the window names it
    bool settingsKnown = false;
    std::uint32_t serial = 0;
    std::uint32_t frequencyMin = 0;
    std::uint32_t frequencyMax = 0;
    std::size_t channelCount = 0;
    bool edited = false;    // the editor works on this unit (alone or with all units)
    bool unwritten = false; // a write would change something on this unit
    std::vector<RigFrequency> frequencies; // enabled channels, in channel order
    // Against a rig file, when one is open: "matches", "matches until written", "differs: 3
    // settings", "rig entry 3 unusable", "not connected", "not in the rig"; empty without one. What
    // differs is listed in rigDetails.
    std::string rigState;
    std::vector<std::string> rigDetails;
    bool rigDiffers = false;       // the unit differs from its entry, or the write would
    bool rigEntryUnusable = false; // its entry was left out of the rig: rigDetails say why
    bool connected = true;         // false: a rig file's entry whose unit is not connected

    bool inConflict() const;
    bool operator==(const RigRow &) const = default;
};

// One row per connected unit, in uuid order. carriers and report are one check's input and
// result (frequencyCarriers, checkCarriers).
std::vector<RigRow> rigOverviewRows(const UnitRoster &roster, const SettingsEditor &editor,
                                    const std::vector<TunedChannel> &carriers,
                                    const FrequencyReport &report);

// Brings rows from rigOverviewRows up to the editor after a change that left the roster and the
// working channels as they were: which rows are edited, their names and unwritten marks. Gives
// the indices of the rows that changed.
std::vector<std::size_t> updateRigRowEdits(std::vector<RigRow> &rows, const UnitRoster &roster,
                                           const SettingsEditor &editor);

// What a screen reader says for a row: the unit, its state and every frequency with its marks.
std::string rigRowSpokenText(const RigRow &row);
// "Stage Left channel 3, 494.000 MHz, in frequency conflict"; a change a write would make:
// "Stage Left channel 3, 494.000 MHz to be written as 495.125 MHz, in frequency conflict".
std::string rigFrequencySpokenText(const RigRow &row, const RigFrequency &frequency);
// What the overview shows for a frequency: "486.000", and a change "486.000 → 487.125",
// "off → 487.125", "486.000 → off".
std::string rigFrequencyText(const RigFrequency &frequency);
// "4 units, 1 in frequency conflict, 1 with unwritten changes". While a unit's settings are not
// read, what it waits for ("12 units, waiting for the settings of 9 units", "… of all 12"), never
// an all-clear; conflicts among the units read are real ones and are counted "so far" once the
// units being edited are read.
std::string rigOverviewSummary(const std::vector<RigRow> &rows);

// How many connected units' settings are not read yet: until they are, what the frequency check
// says of the rig is not known.
std::size_t unitsAwaitingSettings(const UnitRoster &roster);
// Whether every unit being edited has its settings read, so that the working copy is the user's,
// not factory defaults.
bool editedUnitsRead(const UnitRoster &roster);
// "waiting for the settings of 9 units", "waiting for the settings of 1 unit".
std::string awaitingSettingsText(std::size_t units);

} // namespace ktl
