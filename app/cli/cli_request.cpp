/*
 * Turns the words of the command line into one CliRequest, or into a text to print for --help and
 * --version, and refuses what it cannot accept with a UsageError. parseCommandLine parses the
 * options, rejects those that do not go with the command and then fills the request, handing the
 * rig and frequencies commands to readRigRequest and readFrequencyRequest. Small readers such as
 * khzOption and fileOption check one option each and name it in the error. The rejection has to
 * come first, because the later readers count on it. No file is opened here: names are judged as
 * text only.
 */
#include "cli_request.h"

#include "frequency_check.h"
#include "frequency_grid.h"
#include "frequency_range.h"
#include "typed_frequency.h"

#include <QCommandLineParser>

#include <cmath>
#include <limits>
#include <utility>

#ifndef KTL_VERSION
// Used when the build gives no version: --version then prints "morvel-ktl-cli unknown".
#define KTL_VERSION "unknown"
#endif

namespace ktl {

namespace {

// Stands in usage lines and errors, and goes to the parser as the program's name, which it expects
// before the arguments.
constexpr const char *kProgram = "morvel-ktl-cli";

// The result is UTF-8, which the messages and the std::string fields of the request carry.
std::string text(const QString &s) { return s.toStdString(); }

// Seconds, with a fraction if wanted, to whole milliseconds, rounded up so that a tiny wait never
// becomes 0: 0.0001 gives 1 ms and 2.5 gives 2500. The upper limit of a day, 86,400,000 ms, fits
// an int.
int timeoutMsOf(const QString &value)
{
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    // NaN is neither below nor above a limit, so only the isfinite test refuses it.
    if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > 86'400)
        throw UsageError("--timeout takes a number of seconds above 0 (at most 86400), not \"" +
                         text(value) + "\".");
    return static_cast<int>(std::ceil(seconds * 1000));
}

// Options that belong to one command only are refused elsewhere, so a mistyped command line
// never does something other than what was meant.
void refuseOption(const QCommandLineParser &parser, const char *name, const char *belongsTo)
{
    // The name has to be one that parseCommandLine declares: a misspelt one is never set, and the
    // option that was meant would pass unrefused.
    if (parser.isSet(QString::fromLatin1(name)))
        throw UsageError(std::string("--") + name + " only goes with " + belongsTo + ".");
}

// Both limits are included, and equal ones ask for an exact number. usage is the part after the
// program's name.
void expectArguments(const QStringList &positional, qsizetype least, qsizetype most,
                     const std::string &usage)
{
    if (positional.size() < least || positional.size() > most)
        throw UsageError("Usage: " + std::string(kProgram) + " " + usage);
}

// A whole number of kHz, at most max.
std::uint32_t khzOption(const QCommandLineParser &parser, const char *name, std::uint32_t fallback,
                        std::uint32_t max = 1'000'000)
{
    // Callers pass the value that the request already holds as fallback, so its defaults stay in
    // one place. An option given twice counts with its last value.
    if (!parser.isSet(QString::fromLatin1(name)))
        return fallback;
    const QString value = parser.value(QString::fromLatin1(name));
    bool ok = false;
    // toUInt refuses a minus sign, a fraction and a number too large for it, so "-5" and "12.5"
    // end here. 0 passes: for the rules it means off, and the reader of --step refuses it itself.
    const uint number = value.toUInt(&ok);
    if (!ok || number > max)
        throw UsageError(std::string("--") + name + " takes a whole number of kHz up to " +
                         std::to_string(max) + ", not \"" + text(value) + "\".");
    return number;
}

// Only a blank name is refused. Any other goes back as typed, spaces around it included, since
// they may belong to the file's name.
QString presetsFileArgument(const QString &argument, const char *command)
{
    if (argument.trimmed().isEmpty())
        throw UsageError(std::string("presets ") + command + " needs a file name, not \"" +
                         text(argument) + "\".");
    return argument;
}

// "470-608" or "470.125-476" in MHz, each end read as every typed frequency is.
void readRange(const QString &value, CliRequest &request)
{
    // "470-608" gives two pieces; "470" gives one and "470-500-608" three, and both then fail
    // below because low and high stay empty.
    const QStringList ends = value.split('-');
    const auto mhz = [](const QString &end) { return readTypedFrequency(end.toStdString()).kHz; };
    const auto low = ends.size() == 2 ? mhz(ends[0]) : std::nullopt;
    const auto high = ends.size() == 2 ? mhz(ends[1]) : std::nullopt;
    // Equal ends are refused too, so a stored range has highKhz above lowKhz; requestedSpectrum
    // tells by that whether a range was given.
    if (!low || !high || *low >= *high)
        throw UsageError("--range takes LOW-HIGH in MHz with LOW below HIGH, e.g. 470-608, not \"" +
                         text(value) + "\".");
    // From here on the ends are in kHz: "470-608" is stored as 470000 and 608000.
    request.lowKhz = *low;
    request.highKhz = *high;
    request.rangeGiven = true;
}

// --count N, or --spares N for rig coordinate: from 1 to 1000.
std::size_t countOption(const QCommandLineParser &parser, const char *name)
{
    if (parser.values(QString::fromLatin1(name)).size() > 1)
        throw UsageError(std::string("--") + name + " can be given once.");
    // Callers test first that the option is set; if it were not, its empty value would be refused
    // below as not a number.
    const QString value = parser.value(QString::fromLatin1(name));
    bool ok = false;
    const uint count = value.toUInt(&ok);
    if (!ok || count < 1 || count > 1000)
        throw UsageError(std::string("--") + name + " takes a number from 1 to 1000, not \"" +
                         text(value) + "\".");
    return count;
}

// Each fallback is the rule already in the request, so a rule that is not given keeps its default.
// separateUnits has no fallback: without its option it is set to false.
void readRules(const QCommandLineParser &parser, CliRequest &request)
{
    request.rules.spacingKhz = khzOption(parser, "spacing", request.rules.spacingKhz);
    request.rules.im3Khz = khzOption(parser, "im3", request.rules.im3Khz);
    request.rules.im5Khz = khzOption(parser, "im5", request.rules.im5Khz);
    request.rules.im3x3Khz = khzOption(parser, "im3x3", request.rules.im3x3Khz);
    request.rules.separateUnits = parser.isSet("separate-units");
}

// Declared ahead because readAirInputs and readPlotRequest use it before its definition further
// down.
QString fileOption(const QCommandLineParser &parser, const char *name);

// --tv-region us|eu|jp with --exclude-tv LIST (repeatable): the numbers are of the region's
// table, so neither goes without the other.
void readTvChannels(const QCommandLineParser &parser, CliRequest &request)
{
    // values gives every occurrence in the order typed, value only the last one. The lists may be
    // repeated, the region may not.
    const QStringList regions = parser.values("tv-region");
    const QStringList lists = parser.values("exclude-tv");
    // With neither option given, the request's tv stays as it was made.
    if (regions.isEmpty() && lists.isEmpty())
        return;
    if (regions.isEmpty())
        throw UsageError("--exclude-tv goes with --tv-region us, eu or jp: the table its channel "
                         "numbers are of.");
    if (regions.size() > 1)
        throw UsageError("--tv-region can be given once.");
    // Case and spaces around the name do not matter: " EU" is read as eu. The refusal below quotes
    // it as typed.
    const std::optional<TvRegion> region =
        tvRegionNamed(regions.front().trimmed().toLower().toStdString());
    if (!region)
        throw UsageError("--tv-region takes us, eu or jp, not \"" + text(regions.front()) + "\".");
    if (lists.isEmpty())
        throw UsageError("--tv-region goes with --exclude-tv LIST: the TV channels to exclude, "
                         "e.g. 21-24.");
    // The region is set, with no channels, before any list is joined, so that each join finds the
    // same table on both sides. Two lists such as 21-24 and 30 end in one exclusion.
    request.tv = {*region, {}};
    for (const QString &list : lists) {
        std::string problem;
        const std::optional<std::vector<unsigned>> numbers =
            readTvChannelNumbers(*region, list.toStdString(), problem);
        // A refused list ends the command with the reader's own reason, put behind the list as it
        // was typed.
        if (!numbers)
            throw UsageError("--exclude-tv \"" + text(list) + "\": " + problem);
        joinTvExclusions(request.tv, {*region, *numbers}); // one region: never refused
    }
}

// What is already on the air: --exclude LOW-HIGH (repeatable, MHz), --tv-region with
// --exclude-tv, --scan FILE and --scan-threshold DBM. Every command that weighs what is on the
// air reads it here.
void readAirInputs(const QCommandLineParser &parser, CliRequest &request)
{
    // Each range is checked and kept as an entry of its own in the order typed; overlaps are not
    // looked for here.
    for (const QString &value : parser.values("exclude")) {
        std::string problem;
        const std::optional<FrequencyRange> range =
            readFrequencyRange(value.toStdString(), problem);
        if (!range)
            throw UsageError("--exclude \"" + text(value) + "\": " + problem);
        request.excluded.push_back(*range);
    }
    readTvChannels(parser, request);
    // Read before the threshold, which is refused when the request has no scan file.
    if (parser.isSet("scan"))
        request.scanFile = fileOption(parser, "scan");
    // Without this option scanThresholdDbm keeps the request's own default.
    if (parser.isSet("scan-threshold")) {
        if (!request.scanFile)
            throw UsageError("--scan-threshold goes with --scan FILE.");
        if (parser.values("scan-threshold").size() > 1)
            throw UsageError("--scan-threshold can be given once.");
        bool ok = false;
        const double dBm = parser.value("scan-threshold").trimmed().toDouble(&ok);
        // The limits themselves are allowed. As with --timeout, NaN passes both comparisons and
        // needs the isfinite test.
        if (!ok || !std::isfinite(dBm) || dBm < -200 || dBm > 100)
            throw UsageError("--scan-threshold takes a level in dBm from -200 to 100, e.g. -80, "
                             "not \"" +
                             text(parser.value("scan-threshold")) + "\".");
        request.scanThresholdDbm = dBm;
    }
}

// A whole number of pixels from least to most.
int pixelOption(const QCommandLineParser &parser, const char *name, int fallback, int least,
                int most)
{
    const QString option = QString::fromLatin1(name);
    if (!parser.isSet(option))
        return fallback;
    // Unlike a kHz option, a repeated one is refused and not decided by its last value.
    if (parser.values(option).size() > 1)
        throw UsageError(std::string("--") + name + " can be given once.");
    bool ok = false;
    // Spaces around the number are allowed, a unit is not: "1600" passes and "1600px" is refused.
    // Both limits are included.
    const int value = parser.value(option).trimmed().toInt(&ok);
    if (!ok || value < least || value > most)
        throw UsageError(std::string("--") + name + " takes a whole number of pixels from " +
                         std::to_string(least) + " to " + std::to_string(most) + ", not \"" +
                         text(parser.value(option)) + "\".");
    return value;
}

// frequencies plot --out FILE.png [--file FILE | --rig FILE] [--range LOW-HIGH] [--width W]
// [--height H]; the rules and the air are read with every frequencies command.
void readPlotRequest(const QCommandLineParser &parser, CliRequest &request)
{
    request.command = CliCommand::FrequenciesPlot;
    if (!parser.isSet("out"))
        throw UsageError("frequencies plot needs --out FILE.png for the picture.");
    // Only the name is judged here; plotFrequencies asks refuseSaveTarget about the file itself.
    request.outFile = fileOption(parser, "out");
    // The file is always a PNG; a name that says otherwise would mislead whoever opens it.
    if (!request.outFile.endsWith(".png", Qt::CaseInsensitive))
        throw UsageError("frequencies plot writes a PNG picture: --out takes a name ending in "
                         ".png, not \"" +
                         text(request.outFile) + "\".");
    if (parser.isSet("rig"))
        request.rigFile = fileOption(parser, "rig");
    // request.file was filled by readFrequencyRequest, which has to read --file before it calls
    // this method. An empty rigFile means no --rig, since fileOption lets no blank name through.
    if (request.file && !request.rigFile.isEmpty())
        throw UsageError("frequencies plot draws the frequencies of --file or the units of --rig, "
                         "not both.");
    // Left out, requestedSpectrum passes no band on and the choice is left to spectrumScene.
    if (parser.isSet("range"))
        readRange(parser.value("range"), request);
    // The largest picture is 8000 x 4000, which is 32 million pixels, and plotFrequencies holds
    // the whole image in memory. The help text repeats these limits.
    request.plotWidth = pixelOption(parser, "width", request.plotWidth, 200, 8000);
    request.plotHeight = pixelOption(parser, "height", request.plotHeight, 150, 4000);
}

// Reads the options that the four commands share first and then branches by name; each branch sets
// the command and adds its own options. check, spares and plot return early, so what follows them
// is for find.
void readFrequencyRequest(const QCommandLineParser &parser, const QStringList &rest,
                          CliRequest &request)
{
    // front must not be called on an empty list, so a missing name becomes an empty string here
    // and the next check refuses it by the count.
    const QString what = rest.isEmpty() ? QString() : rest.front();
    expectArguments(rest, 1, 1,
                    "frequencies check [--file FILE] | find --count N --range LOW-HIGH | spares "
                    "--count N [--rig FILE] [--range LOW-HIGH] | plot --out FILE.png");
    readRules(parser, request);
    readAirInputs(parser, request);
    // The name means something different to each command: the list to check or to draw, for find
    // the frequencies to avoid, and spares refuses it.
    if (parser.isSet("file"))
        request.file = parser.value("file");
    if (parser.isSet("fixed"))
        request.fixedFile = fileOption(parser, "fixed");
    if (what == "check") {
        request.command = CliCommand::FrequenciesCheck;
        return;
    }
    if (what == "spares") {
        request.command = CliCommand::FrequenciesSpares;
        // parseCommandLine lets --file through for the whole frequencies group, so this command
        // has to refuse it itself.
        if (request.file)
            throw UsageError("frequencies spares takes no --file: the carriers are the connected "
                             "units' or those of --rig FILE, other systems' come from --fixed "
                             "FILE.");
        // Asked before countOption, whose message would otherwise quote an empty number.
        if (!parser.isSet("count"))
            throw UsageError("frequencies spares needs --count N.");
        request.count = countOption(parser, "count");
        // Optional here and for plot, while find below insists on it.
        if (parser.isSet("range"))
            readRange(parser.value("range"), request);
        if (parser.isSet("rig"))
            request.rigFile = fileOption(parser, "rig");
        return;
    }
    if (what == "plot") {
        readPlotRequest(parser, request);
        return;
    }
    // An unknown name is found only after the shared options were read, so a bad value in one of
    // those is reported first.
    if (what != "find")
        throw UsageError("Unknown frequencies command \"" + text(what) +
                         "\": use check, find, spares or plot.");
    request.command = CliCommand::FrequenciesFind;
    // For find, --file has always named the frequencies to keep clear of, as --fixed does.
    if (request.file && request.fixedFile)
        throw UsageError("frequencies find takes the other systems' frequencies from --fixed or "
                         "--file, not both.");
    // Moves the name over and leaves file empty, so that later code finds the other systems in one
    // field: find --file X and find --fixed X then make the same request.
    if (request.file)
        request.fixedFile = std::exchange(request.file, std::nullopt);
    // Both are tested together, so that a bare find names everything it lacks in one message.
    if (!parser.isSet("count") || !parser.isSet("range"))
        throw UsageError("frequencies find needs --count N and --range LOW-HIGH.");
    request.count = countOption(parser, "count");
    readRange(parser.value("range"), request);
    // The step has a limit of its own, 10000 kHz, in place of khzOption's 1000000.
    request.stepKhz = khzOption(parser, "step", request.stepKhz, 10'000);
    // 0 % 5 is 0, so zero needs a test of its own, and it has to be refused before pointCount gets
    // it as the step. 12 is refused; 25 and 125 pass.
    if (request.stepKhz == 0 || request.stepKhz % 5 != 0)
        throw UsageError("--step takes a multiple of 5 kHz (the units' grid), not " +
                         std::to_string(request.stepKhz) + ".");
    // The range 470-608 is 138000 kHz wide, about 5520 steps at 25 kHz and 27600 at 5 kHz, so the
    // step decides as much as the range whether the search is allowed.
    const std::size_t points =
        FrequencyGrid::pointCount(request.lowKhz, request.highKhz, request.stepKhz);
    // Refused while the command line is read, so a search that is too large ends as a usage error
    // before any work starts.
    if (points > kMaxSearchGridPoints)
        throw UsageError(
            "frequencies find searches at most " + std::to_string(kMaxSearchGridPoints) +
            " frequencies of the --step grid; " + rangeText({request.lowKhz, request.highKhz}) +
            " at " + std::to_string(request.stepKhz) + " kHz holds " + std::to_string(points) +
            ": narrow the --range or take a larger --step.");
}

// The option must be set, because front of an empty list is not allowed; every caller tests isSet
// first. The name is returned as typed. A blank one is refused, so that callers may take an empty
// string as not given.
QString fileOption(const QCommandLineParser &parser, const char *name)
{
    const QStringList values = parser.values(QString::fromLatin1(name));
    if (values.size() > 1)
        throw UsageError(std::string("--") + name + " can be given once.");
    if (values.front().trimmed().isEmpty())
        throw UsageError(std::string("--") + name + " needs a file name, not \"" +
                         text(values.front()) + "\".");
    return values.front();
}

// coordinate stands apart: it takes its files from options and no further word, while save, verify
// and write take exactly one file name.
void readRigRequest(const QCommandLineParser &parser, const QStringList &rest, CliRequest &request)
{
    const QString what = rest.isEmpty() ? QString() : rest.front();
    if (what == "coordinate") {
        request.command = CliCommand::RigCoordinate;
        // "coordinate" itself is the first of rest, so it is cut off before the words are counted.
        expectArguments(rest.mid(1), 0, 0,
                        "rig coordinate [--rig FILE] [--fixed FILE] [--all] --out FILE");
        if (!parser.isSet("out"))
            throw UsageError("rig coordinate needs --out FILE for the plan.");
        request.outFile = fileOption(parser, "out");
        if (parser.isSet("rig"))
            request.rigFile = fileOption(parser, "rig");
        if (parser.isSet("fixed"))
            request.fixedFile = fileOption(parser, "fixed");
        request.coordinateAll = parser.isSet("all");
        // Without --spares the field is left alone, so that keeping the rig file's spares can be
        // told from planning new ones.
        if (parser.isSet("spares"))
            request.spareCount = countOption(parser, "spares");
        readRules(parser, request);
        readAirInputs(parser, request);
        return;
    }
    // Only the command is set in this chain; the file name is read below for all three alike.
    if (what == "save")
        request.command = CliCommand::RigSave;
    else if (what == "verify")
        request.command = CliCommand::RigVerify;
    else if (what == "write")
        request.command = CliCommand::RigWrite;
    else if (what.isEmpty())
        throw UsageError("rig needs save, verify, write or coordinate.");
    else
        throw UsageError("Unknown rig command \"" + text(what) +
                         "\": use save, verify, write or coordinate.");
    // Has to come before rest[1] is read: it makes sure that exactly one word follows the
    // command's name.
    expectArguments(rest.mid(1), 1, 1,
                    "rig " + text(what) + " FILE" + (what == "write" ? " [--dry-run]" : ""));
    if (rest[1].trimmed().isEmpty())
        throw UsageError("rig " + text(what) + " needs a file name, not \"" + text(rest[1]) +
                         "\".");
    request.rigFile = rest[1];
    // parseCommandLine has already refused --fixed, --scan and --scan-threshold for rig save, so
    // only ranges and TV channels can be filled in.
    if (what == "save")
        readAirInputs(parser, request); // the excluded ranges and TV channels kept with the rig
    request.dryRun = what == "write" && parser.isSet("dry-run");
}

} // namespace

// The limits and defaults in this text are written out by hand, such as 200-8000 for --width and
// 25 for --step; a change in the code that applies them has to be repeated here.
std::string cliHelpText()
{
    // The raw string needs its delimiter: the text has a closing bracket right before a quote, in
    // "NAME (2)", which would end a plain one. It begins directly after the program's name, hence
    // its leading space.
    return std::string("Usage: ") + kProgram + R"help( [options] COMMAND [arguments]

Lists, reads and writes the connected Morvel KTL units and manages the presets, without a window.

Commands:
  units                         the connected units: number, uuid, name, serial, version and
                                whether their settings were read
  read UNIT                     the unit's settings (with --json: the presets file's "ktl" object)
  write UNIT | --all            writes settings to one unit or to every unit and waits until each
                                confirms; the values come from the unit's own settings (with
                                --all: the first unit's by uuid), changed by, in this order:
      --preset NAME             a stored preset, or factory_defaults
      --file FILE               a JSON object in the presets file's "ktl" form, or a whole presets
                                file together with --preset NAME
      --set KEY=VALUE           one setting, any number of times: delayMs=20, led=OFF,
                                bootAnnounce=on, encryption=A1B2C3, name=Drums (one unit only),
                                channels.3.frequency=486.125 (MHz; also 486,125 or
                                486.125MHz; kHz only with the unit: 486125kHz),
                                channels.3.channelEnable=on
      --dry-run                 shows what would change on each unit and warns of what would
                                be wrong after it (channels in frequency conflict, refused or
                                not written), makes every check the tool can make itself,
                                writes nothing and ends as the write would
      --allow-dropped-channels  writes although a unit has fewer channels than the values and
                                some of its missing channels are enabled (they are left out);
                                without it such a write is not made (exit 1)
  presets list                  the stored presets
  presets show NAME             a preset's values (factory_defaults: the built-in preset)
  presets export FILE [NAME...] writes the named presets (all by default) to FILE in the presets
                                file's form
  presets import FILE           adds the presets of another presets file; a name that exists
      [--replace]               already is imported as "NAME (2)" unless --replace is given
  rig save FILE                 saves every connected unit to a rig file: serial number, uuid,
      [--exclude LOW-HIGH]...   name, channel count, tuning range and settings (the presets
      [--tv-region REGION]      file's "ktl" form), as read from the unit, and the excluded
      [--exclude-tv LIST]...    ranges and TV channels given, which rig coordinate --rig keeps
                                out of; saved over a rig file, it keeps the file's ones unless
                                others are given, and always its spares (those no longer clean
                                are named)
  rig verify FILE               compares the connected units with a rig file, unit by unit (by
                                serial number, else by uuid): "matches", or "differs" with
                                what a write of the rig would change; entries whose unit is not
                                connected and units not in the rig are named. Exit 0 when every
                                unit of the rig is connected and matches, else 1 (also for a
                                file that is not a rig file, or an entry that cannot be used)
  rig write FILE [--dry-run]    writes each unit of the rig its own settings and name (the units
                                paired as verify pairs them), one write per unit, and waits until
                                each confirms; one unit refusing or lost does not stop the others.
                                Units that already match are left as they are; an entry whose
                                unit is not connected, or whose values the unit cannot take
                                (channels, tuning range), is named and not written (exit 1);
                                an entry that cannot be used stops the write (exit 2). --dry-run
                                shows each unit's changes and the frequency conflicts after it
  rig coordinate --out FILE     new clean frequencies for the enabled channels in conflict (with
      [--rig FILE] [--all]      --all: for every enabled channel) of the connected units, or of
      [--fixed FILE]            the units of a rig file, each inside its unit's tuning range:
      [--exclude LOW-HIGH]...   clean channels stay, channels of several units on one frequency
      [--tv-region REGION]      move together, the frequencies of FIXED (a frequency list: other
      [--exclude-tv LIST]...    systems) are avoided and never moved, a channel inside an
      [--scan FILE]             excluded range or TV channel moves out of it; the frequency
      [--scan-threshold DBM]    rules below apply. The plan goes to --out as a rig file, for rig
                                write; exit 1 when some channel could not be placed (named; it
                                keeps its frequency in the plan); the rig file's excluded ranges
                                and TV channels hold beside --exclude and --exclude-tv (of the
                                same --tv-region), and the plan keeps them all
      [--spares N]              also plans N spares clean against the plan, in the units' common
                                range, and writes them in it (exit 1 when fewer fit); without
                                it the plan keeps the rig file's spares, naming each that the
                                plan leaves no longer clean
  frequencies check             checks every enabled channel of every connected unit, or the
      [--file FILE]             frequencies of FILE, for channels too close together and for
                                intermodulation products (2·f1 − f2, 3·f1 − 2·f2, f1 + f2 − f3);
                                channels of different units on one frequency listen to one
                                transmitter, one carrier labelled with all of them (as is a
                                frequency listed twice), and a unit's channel on the frequency of
                                an earlier one is named as a repeat ("Channel 3 repeats channel
                                1's frequency")
  frequencies find --count N    finds N clean frequencies in LOW-HIGH MHz (e.g. 470-608) on the
      --range LOW-HIGH          --step grid (kHz, default 25), free of conflict with each other
      [--fixed FILE]            and with the frequencies of FIXED (--file FIXED is the same)
      [--step KHZ]
  frequencies spares --count N  names N spares: frequencies kept ready for a channel that is
      [--rig FILE]              hit, clean against every enabled channel of the connected units
      [--range LOW-HIGH]        (or of the units of a rig file), against the frequencies of
      [--fixed FILE]            FIXED and against each other, on the 25 kHz grid inside
                                LOW-HIGH MHz (default: the range every unit tunes), one a line
                                in MHz; exit 1 when fewer than N fit (named) or the units have
                                no range in common. The spares a rig file keeps that are no
                                longer clean are named on standard error
  frequencies plot --out FILE   draws the spectrum into FILE, a PNG picture: the enabled channels
      [--file FILE]             of the connected units (or the frequencies of FILE, or the units
      [--rig FILE]              of a rig file) as lines in their unit's colour over --range (by
      [--range LOW-HIGH]        default the units' tuning ranges), channels in conflict marked,
      [--width PIXELS]          the third- and fifth-order products under the axis, excluded
      [--height PIXELS]         ranges and the scan's kept-clear ranges shaded, other systems in
                                grey and a scan as a trace with its threshold; 1600 x 600 pixels
                                unless --width (200-8000) and --height (150-4000) say otherwise.
                                Conflicts do not fail it: exit 0 once the picture is saved
    what is already on the air, for check, find, spares, plot and rig coordinate:
      --fixed FILE              other systems' frequencies (a frequency list): counted by the
                                check and avoided, never written to a unit; check fails when a
                                channel conflicts with one of them
      --exclude LOW-HIGH        a range in MHz never to use (e.g. 482-488), repeatable; check
                                fails when a channel lies inside one
      --tv-region REGION        the table of --exclude-tv's numbers: us (6 MHz, channels 14-36,
                                14 at 470-476 MHz), eu (8 MHz, 21-69, 21 at 470-478 MHz) or jp
                                (6 MHz, 13-52, 13 at 470-476 MHz)
      --exclude-tv LIST         TV channels never to use, by number: 30, 21-24 or "21-24, 30",
                                repeatable; a channel is excluded with both its ends, as a range
                                is, and check fails when a channel lies inside one. A number
                                outside the table is refused (exit 2)
      --scan FILE               a scanner's file of frequency (MHz) and level (dBm) a line; the
                                readings above --scan-threshold are kept clear of by the spacing
                                rule, as excluded ranges are; what was read and how much it
                                keeps clear is told on standard error
      --scan-threshold DBM      the level above which a reading of --scan is kept clear of
                                (default -80)
    rules of both, in kHz (0 turns one off):
      --spacing KHZ             two channels closer than this conflict (default 350)
      --im3 KHZ                 near 2·f1 − f2 (default 100)
      --im5 KHZ                 near 3·f1 − 2·f2 (default 50)
      --im3x3 KHZ               near f1 + f2 − f3 (default 50)
      --separate-units          every unit's channels (every line of a FILE) are transmitters
                                of their own: channels of different units on one frequency
                                conflict
    A frequency FILE holds one frequency a line in MHz (486.125 or 486,125; kHz only with the
    unit: 486125 kHz), optionally after a label and a ",", ";" or tab; "#" starts a comment, and a
    first line without any digit is a header. A number outside 1-10,000 MHz, a file without any
    frequency, one over 1 MB or with more than 2,000 frequencies is refused (exit 2).

A UNIT is a uuid, a serial number, a unit name, or the number that "units" shows.

Options:
  --simulate                    starts the device library with simulated units
  --timeout SECONDS             the longest wait for units, settings or confirmations (default 30)
  --json                        machine-readable output on standard output: one JSON document
  -h, --help                    shows this help
  --version                     shows the version

Values of --file, --preset and presets import are taken as they are written: an unknown key, a
value of the wrong type or outside its range, or a channel out of its place is named
("channels.3.frequency: not a whole number of kHz") and nothing is written.

Exit codes: 0 when everything asked was done (for a write: every unit confirmed; for a check: no
conflict or repeat; for find and spares: all N found; for plot: the picture saved). 1 when what the
command was given was refused by the units or by files: a write was refused, failed, not confirmed
in time or would leave out enabled channels, an import refused a preset or could not be saved, the
unit list or the presets file was not complete within --timeout, the output could not be written, a
check found conflicts or repeats, or find or spares found fewer than N. 2 for a usage error:
anything given to the command (an option, a unit, a preset, a --set value or a value of a --file or
preset) that is not acceptable, wherever it is found, and nothing was written. 3 when the device
library cannot be started. 130 after Ctrl-C and 143 after SIGTERM (while a write waits for its
confirmations, the first one ends the wait with 1, naming the units that had not confirmed).
)help";
}

// True for plot alone, which paints an image with text in it. A further command that paints
// belongs in this test.
bool commandDraws(CliCommand command) { return command == CliCommand::FrequenciesPlot; }

// Gives either a request or a text; main prints the text when there is no request. The steps go
// from the general to the particular: syntax, help and version, options common to all commands,
// options that do not go with the command, and last the command's own arguments. The first refusal
// ends it, so a command line with several mistakes names one of them.
CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // In this mode "-json" is read as --json and not as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // An entry with a third value takes an argument, the others are switches. The descriptions are
    // empty because cliHelpText is written by hand and the parser's own help is not used. A new
    // option has to be listed here and also refused below for the commands that do not take it.
    parser.addOptions({
        {"simulate", ""},
        {"timeout", "", "SECONDS"},
        {"json", ""},
        {{"h", "help"}, ""},
        {"version", ""},
        {"all", ""},
        {"preset", "", "NAME"},
        {"file", "", "FILE"},
        {"set", "", "KEY=VALUE"},
        {"dry-run", ""},
        {"allow-dropped-channels", ""},
        {"replace", ""},
        {"spacing", "", "KHZ"},
        {"im3", "", "KHZ"},
        {"im5", "", "KHZ"},
        {"im3x3", "", "KHZ"},
        {"separate-units", ""},
        {"count", "", "N"},
        {"range", "", "LOW-HIGH"},
        {"step", "", "KHZ"},
        {"rig", "", "FILE"},
        {"fixed", "", "FILE"},
        {"out", "", "FILE"},
        {"exclude", "", "LOW-HIGH"},
        {"tv-region", "", "REGION"},
        {"exclude-tv", "", "LIST"},
        {"scan", "", "FILE"},
        {"scan-threshold", "", "DBM"},
        {"width", "", "PIXELS"},
        {"height", "", "PIXELS"},
        {"spares", "", "N"},
    });
    // parse expects the program's name first, which main has cut from the arguments. Unlike
    // process, it tells a failure by its result and does not end the program itself.
    if (!parser.parse(QStringList{kProgram} + arguments))
        throw UsageError(text(parser.errorText()) + ". See " + kProgram + " --help.");
    // Tested before the command is looked at, so --help works without a command or with a wrong
    // one. An option that the parser does not know has already been refused above.
    if (parser.isSet("help"))
        return {std::nullopt, cliHelpText()};
    if (parser.isSet("version"))
        return {std::nullopt, std::string(kProgram) + " " + KTL_VERSION + "\n"};

    // Fields that neither an option nor an argument sets keep the defaults of CliRequest.
    CliRequest request;
    request.simulate = parser.isSet("simulate");
    request.json = parser.isSet("json");
    if (parser.isSet("timeout")) {
        // parser.value would take the last one without a word.
        if (parser.values("timeout").size() > 1)
            throw UsageError("--timeout is given more than once.");
        request.timeoutMs = timeoutMsOf(parser.value("timeout"));
    }

    // Options may stand anywhere among the words: "--json units" and "units --json" leave the same
    // list, with the command first.
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        throw UsageError(std::string("No command given. See ") + kProgram + " --help.");
    const QString command = positional.front();
    const QStringList rest = positional.mid(1);

    // The rig commands differ in the options they take, so the command alone does not decide. The
    // refusals run before the arguments are counted, hence the test for an empty rest.
    const auto isRig = [&](const char *what) {
        return command == "rig" && !rest.isEmpty() && rest.front() == what;
    };
    // write takes all five of these options. --dry-run and --all have a second home each, rig
    // write and rig coordinate, so "rig save --dry-run" is refused here.
    if (command != "write") {
        for (const char *option : {"preset", "set", "allow-dropped-channels"})
            refuseOption(parser, option, "write");
        if (!isRig("write"))
            refuseOption(parser, "dry-run", "write and rig write");
        if (!isRig("coordinate"))
            refuseOption(parser, "all", "write and rig coordinate");
    }
    // Allowed for the frequencies group as a whole; spares refuses --file later on its own.
    if (command != "write" && command != "frequencies")
        refuseOption(parser, "file", "write and frequencies");
    const bool isFind = command == "frequencies" && !rest.isEmpty() && rest.front() == "find";
    const bool isSpares = command == "frequencies" && !rest.isEmpty() && rest.front() == "spares";
    if (command != "frequencies" && !isRig("coordinate")) {
        for (const char *option : {"spacing", "im3", "im5", "im3x3", "separate-units"})
            refuseOption(parser, option, "frequencies and rig coordinate");
    }
    const bool isPlot = command == "frequencies" && !rest.isEmpty() && rest.front() == "plot";
    // The option --spares and the command spares are different things: the option belongs to rig
    // coordinate, while isSpares below opens --rig and not --spares.
    if (!isRig("coordinate")) {
        refuseOption(parser, "spares", "rig coordinate");
        if (!isPlot)
            refuseOption(parser, "out", "rig coordinate and frequencies plot");
        if (!isSpares && !isPlot)
            refuseOption(parser, "rig", "rig coordinate, frequencies spares and frequencies plot");
    }
    if (!isPlot) {
        for (const char *option : {"width", "height"})
            refuseOption(parser, option, "frequencies plot");
    }
    // Split in two because rig save shares part of this group: it takes --exclude and the TV
    // options to keep them in its file, but neither --fixed nor the scan.
    if (command != "frequencies" && !isRig("coordinate")) {
        for (const char *option : {"fixed", "scan", "scan-threshold"})
            refuseOption(parser, option, "frequencies and rig coordinate");
        if (!isRig("save"))
            for (const char *option : {"exclude", "tv-region", "exclude-tv"})
                refuseOption(parser, option, "frequencies, rig coordinate and rig save");
    }
    // --step is for find alone, --count also for spares, and --range also for plot, so each
    // refusal tests one command more than the one before.
    if (!isFind) {
        refuseOption(parser, "step", "frequencies find");
        if (!isSpares)
            refuseOption(parser, "count", "frequencies find and spares");
        if (!isSpares && !isPlot)
            refuseOption(parser, "range", "frequencies find, spares and plot");
    }
    const bool isImport = command == "presets" && !rest.isEmpty() && rest.front() == "import";
    if (!isImport)
        refuseOption(parser, "replace", "presets import");

    // Options that do not go with the command are gone by now. Names are compared exactly, so
    // "Units" is unknown, and each branch checks the number of its words before it reads one.
    if (command == "units") {
        expectArguments(rest, 0, 0, "units");
        request.command = CliCommand::Units;
    } else if (command == "read") {
        expectArguments(rest, 1, 1, "read UNIT");
        request.command = CliCommand::Read;
        request.unit = text(rest.front());
    } else if (command == "write") {
        request.command = CliCommand::Write;
        // Read first because the number of words depends on it: with --all no UNIT may be given,
        // and without it exactly one is needed.
        request.allUnits = parser.isSet("all");
        expectArguments(rest, request.allUnits ? 0 : 1, request.allUnits ? 0 : 1,
                        "write UNIT | --all [--preset NAME] [--file FILE] [--set KEY=VALUE]... "
                        "[--dry-run] [--allow-dropped-channels]");
        // With --all there is no word to read, and unit is left as it was made.
        if (!request.allUnits)
            request.unit = text(rest.front());
        if (parser.values("preset").size() > 1 || parser.values("file").size() > 1)
            throw UsageError("--preset and --file can each be given once.");
        if (parser.isSet("preset"))
            request.preset = text(parser.value("preset"));
        if (parser.isSet("file"))
            request.file = parser.value("file");
        // Passed on in the order typed and as a whole; nothing here looks for the "=" or checks
        // the key.
        for (const QString &assignment : parser.values("set"))
            request.assignments.push_back(text(assignment));
        request.dryRun = parser.isSet("dry-run");
        request.allowDroppedChannels = parser.isSet("allow-dropped-channels");
    } else if (command == "presets") {
        const QString what = rest.isEmpty() ? QString() : rest.front();
        // mid gives an empty list when rest is empty, so this line needs no test of its own.
        const QStringList args = rest.mid(1);
        if (what == "list") {
            expectArguments(args, 0, 0, "presets list");
            request.command = CliCommand::PresetsList;
        } else if (what == "show") {
            expectArguments(args, 1, 1, "presets show NAME");
            request.command = CliCommand::PresetsShow;
            request.presetName = text(args.front());
        } else if (what == "export") {
            // The first word is the file and any further ones are preset names, so there is no
            // upper limit. With the file alone presetNames stays empty, and exportPresets passes
            // it on like that.
            expectArguments(args, 1, std::numeric_limits<qsizetype>::max(),
                            "presets export FILE [NAME...]");
            request.command = CliCommand::PresetsExport;
            request.presetsFile = presetsFileArgument(args.front(), "export");
            for (const QString &name : args.mid(1))
                request.presetNames.push_back(text(name));
        } else if (what == "import") {
            expectArguments(args, 1, 1, "presets import FILE [--replace]");
            request.command = CliCommand::PresetsImport;
            request.presetsFile = presetsFileArgument(args.front(), "import");
            request.replace = parser.isSet("replace");
        } else if (what.isEmpty()) {
            // The empty name comes from a missing word and gets a message of its own instead of an
            // unknown command "".
            throw UsageError("presets needs list, show, export or import.");
        } else {
            throw UsageError("Unknown presets command \"" + text(what) +
                             "\": use list, show, export or import.");
        }
    } else if (command == "rig") {
        readRigRequest(parser, rest, request);
    } else if (command == "frequencies") {
        readFrequencyRequest(parser, rest, request);
    } else {
        throw UsageError("Unknown command \"" + text(command) + "\". See " + kProgram + " --help.");
    }
    // The text stays empty beside a request; main prints it only when there is no request.
    return {request, {}};
}

} // namespace ktl
