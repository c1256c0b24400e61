// What the command line asks for: the command, its arguments and the global options, checked
// for everything that can be checked before the device library is started. A request that
// cannot be understood is a UsageError with the reason.
#pragma once

#include "frequency_check.h"
#include "scan_file.h"
#include "tv_channels.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ktl {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class CliCommand {
    Units,
    Read,
    Write,
    PresetsList,
    PresetsShow,
    PresetsExport,
    PresetsImport,
    FrequenciesCheck,
    FrequenciesFind,
    FrequenciesPlot,
    FrequenciesSpares,
    RigSave,
    RigVerify,
    RigWrite,
    RigCoordinate,
};

struct CliRequest {
    CliCommand command = CliCommand::Units;

    // Global options.
    bool simulate = false;
    int timeoutMs = 30'000;
    bool json = false;

    // read and write: the unit as typed, or all units (write only).
    std::string unit;
    bool allUnits = false;

    // write: where the values come from, applied in this order, and whether only to show them.
    std::optional<std::string> preset;
    std::optional<QString> file;
    std::vector<std::string> assignments; // KEY=VALUE, as typed
    bool dryRun = false;
    // Whether a write goes ahead although some unit cannot take enabled channels of it.
    bool allowDroppedChannels = false;

    // presets show, export and import.
    std::string presetName;
    QString presetsFile;
    std::vector<std::string> presetNames;
    bool replace = false;

    // rig save, verify and write: the rig file. rig coordinate: the rig to coordinate (empty:
    // the connected units), other systems' frequencies, whether every enabled channel is placed
    // anew, how many spares to plan with it, and where the plan goes. rig write also takes
    // dryRun. frequencies spares: the rig whose spares are found (empty: the connected units).
    QString rigFile;
    std::optional<QString> fixedFile;
    bool coordinateAll = false;
    std::size_t spareCount = 0;
    QString outFile;

    // frequencies check and find: the rules, and what find looks for. A frequency file is `file`
    // (for find: fixedFile, as for rig coordinate).
    FrequencyRules rules;
    // frequencies check, find and rig coordinate: what is already on the air (readAirInputs).
    // Ranges and TV channels never to use, and a scanner's file whose readings above the
    // threshold are kept clear of.
    std::vector<FrequencyRange> excluded;
    TvExclusion tv; // --tv-region with --exclude-tv
    std::optional<QString> scanFile;
    double scanThresholdDbm = kDefaultScanThresholdDbm;
    // find and spares: how many, and where (spares: without a range, where every unit tunes).
    std::size_t count = 0;
    bool rangeGiven = false;
    std::uint32_t lowKhz = 0;
    std::uint32_t highKhz = 0;
    std::uint32_t stepKhz = 25;

    // frequencies plot: the picture's size in pixels, the file it goes to (outFile), its band
    // (lowKhz, highKhz; both 0 for the units' ranges) and its carriers (file, rigFile or the
    // connected units).
    int plotWidth = 1600;
    int plotHeight = 600;
};

// Whether the command draws a picture, so that the run needs a GUI application object (fonts,
// images) while it shows no window.
bool commandDraws(CliCommand command);

// Either a request to carry out, or a text to print and leave (help, version).
struct CommandLine {
    std::optional<CliRequest> request;
    std::string text;
};

// arguments: without the program's name. Throws UsageError.
CommandLine parseCommandLine(const QStringList &arguments);

// The help text: every command and option.
std::string cliHelpText();

} // namespace ktl
