// A rig file: every unit of a rig with what identifies it (serial number, uuid, name), the model
// facts read from it (channel count, tuning range) and its settings in the presets file's "ktl"
// form, so that the rig can later be checked against the connected units or written back to them.
// Frequencies are whole kHz throughout, as in the "ktl" object.
#pragma once

#include "frequency_range.h"
#include "preset_values.h"
#include "tv_channels.h"
#include "unit_info.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ktl {

inline constexpr char kRigFormat[] = "morvel-ktl-rig";
inline constexpr int kRigVersion = 1;

struct RigEntry {
    std::size_t position = 0; // in the file's "units" list, from 1
    std::uint32_t serial = 0;
    std::string uuid;
    std::string name; // UTF-8, as the unit reported it
    // The model facts as saved; absent when the file leaves them out.
    std::optional<std::size_t> channelCount;
    std::optional<std::uint32_t> frequencyMin; // kHz
    std::optional<std::uint32_t> frequencyMax; // kHz
    PresetValues ktl;

    // "Unit 3 (Stage Left)", as reports name the entry.
    std::string label() const;

    bool operator==(const RigEntry &) const = default;
};

// An entry left out, with what identifies it as far as it could be read, so that its unit can be
// told why it is not compared.
struct UnusableRigEntry {
    std::size_t position = 0;
    std::optional<std::uint32_t> serial;
    std::string uuid;                  // empty when it could not be read
    std::vector<std::string> problems; // "serial: missing"

    bool operator==(const UnusableRigEntry &) const = default;
};

// What a reader can use of a rig file.
struct RigFile {
    std::vector<RigEntry> entries; // the usable ones, in file order
    // One line for each problem of an entry left out: "Unit 3 (Stage Left): serial: missing".
    std::vector<std::string> refused;
    std::string savedAt; // as written, empty when absent
    // Ranges the rig's frequencies keep out of (a TV station in the venue), merged.
    std::vector<FrequencyRange> excluded;
    std::vector<UnusableRigEntry> unusable; // the entries left out, in file order
    TvExclusion tv = {};                    // the TV channels it keeps out of
    // Spare frequencies kept ready beside the rig (kHz), in the file's order: the first is the
    // first a channel in conflict takes.
    std::vector<std::uint32_t> spares = {};
};

// A connected unit whose settings have been read, as the rig file keeps it; rfMode only while
// the device library shows it.
RigEntry rigEntryOf(const UnitInfo &unit, bool showRfMode);

// The file's text: "format", "version", "units", "savedAt", "excluded" when there are
// excluded ranges ([{"frequencyMin": 482000, "frequencyMax": 488000}], kHz), "tv" when there are
// TV channels ({"region": "eu", "channels": [21, 22, 23]}) and "spares" when there are spares
// ([{"frequency": 512125}], kHz), indented by two spaces.
std::string encodeRigFile(const std::vector<RigEntry> &entries, std::string_view savedAt,
                          const std::vector<FrequencyRange> &excluded = {},
                          const TvExclusion &tv = {},
                          const std::vector<std::uint32_t> &spares = {});

// The rig file of a text; source names it in messages. Throws RigFileError when the text is not
// a rig file of a known version, when its "excluded" list holds a range that cannot be read or
// lies outside the frequencies the tool reads (1,000 to 10,000,000 kHz), or when its "tv" member
// is not a known region with whole channel numbers of its table: dropping either would let a
// frequency into a range the rig keeps out of; the same (RigSpareError) for a spare that is not
// a whole kHz "frequency" inside those frequencies and on the units' 5 kHz grid. Entries that
// cannot be used are left out and named in refused: a serial or uuid missing or of the wrong
// type, a model fact that is not a whole number, a tuning range end outside those frequencies, a
// serial already taken by an earlier entry, and every value of "ktl" that unusablePresetValues
// names (with rfModeShown: whether the device library offers rfMode).
RigFile decodeRigFile(std::string_view text, const std::string &source, bool rfModeShown);
// The same for a file, which must be a regular file; throws RigFileError naming it when it
// cannot be read.
RigFile readRigFile(const QString &path, bool rfModeShown);

// The rig file at path, whose excluded ranges and TV channels a save over it keeps unless it is
// given others: an empty one when there is no file there or it is no rig file. Throws
// RigFileError naming the file when it cannot be read, or is a rig file whose excluded ranges, TV
// channels or spares cannot be read.
RigFile rigFileToKeep(const QString &path);
// The spares of the file at path, which a save over it keeps: none when there is no file there
// or it is no rig file. Throws RigFileError naming the file when it cannot be read, or is a rig
// file whose spares cannot be read (whatever else of it can).
std::vector<std::uint32_t> sparesToKeep(const QString &path);

// Writes the entries to path through the presets file's safe save (lock, temporary file,
// flush, rename; a link stays a link), with the current time, creating missing folders. Throws
// SaveTargetError when path is no place for a rig (see checkedUserFileTarget), PresetStoreError
// naming the step that failed; the file at path is then unchanged.
void writeRigFile(const QString &path, const std::vector<RigEntry> &entries,
                  const std::vector<FrequencyRange> &excluded = {}, const TvExclusion &tv = {},
                  const std::vector<std::uint32_t> &spares = {});

} // namespace ktl
