/*
 * Turns rig entries into JSON text and back, and reads and saves that text as files. decodeRigFile
 * checks from the outside in: format and version first, then the members that hold for the whole
 * rig, then the units one by one. A fault in the document or in a shared member throws, while a
 * faulty unit is set aside with its reasons and the others stay usable. For a save over an
 * existing file, rigFileToKeep and sparesToKeep give what that file holds beside its units, and
 * encodeRigFile takes it as arguments.
 */
#include "rig_file.h"

#include "preset_document.h"
#include "preset_mapping.h"
#include "regular_file.h"
#include "rig_file_error.h"
#include "safe_file_writer.h"
#include "strict_preset_values.h"
#include "typed_frequency.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <map>

namespace ktl {

namespace {

// The reader and the writer share these names, and some also open the problem texts. Changing one
// makes files saved earlier unreadable or drops a member from them without a word.
constexpr const char *kFormatKey = "format";
constexpr const char *kVersionKey = "version";
constexpr const char *kUnitsKey = "units";
constexpr const char *kSavedAtKey = "savedAt";
constexpr const char *kExcludedKey = "excluded";
constexpr const char *kSparesKey = "spares";
constexpr const char *kFrequencyKey = "frequency";
// The grid the units tune on: a spare off it could not be taken by a channel.
constexpr std::uint32_t kTuningStepKhz = 5;
constexpr const char *kTvKey = "tv";
constexpr const char *kRegionKey = "region";
constexpr const char *kChannelsKey = "channels";
constexpr const char *kSerialKey = "serial";
constexpr const char *kUuidKey = "uuid";
constexpr const char *kNameKey = "name";
constexpr const char *kChannelCountKey = "channelCount";
constexpr const char *kFrequencyMinKey = "frequencyMin";
constexpr const char *kFrequencyMaxKey = "frequencyMax";
constexpr const char *kValuesKey = "ktl";

std::string nativePath(const QString &path) { return QDir::toNativeSeparators(path).toStdString(); }

// A JSON integer that fits 32 bits unsigned; 100.0 and "100" are not.
std::optional<std::uint32_t> wholeNumber(const PresetValues &value)
{
    // The parser keeps integers as signed or unsigned, and each kind has its own branch so that no
    // value is converted before its range is checked. 4294967295 passes, while 4294967296 and -1
    // give nothing.
    if (!value.is_number_integer())
        return std::nullopt;
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= std::numeric_limits<std::uint32_t>::max())
            return static_cast<std::uint32_t>(number);
        return std::nullopt;
    }
    const auto number = value.get<std::int64_t>();
    if (number >= 0 && number <= std::numeric_limits<std::uint32_t>::max())
        return static_cast<std::uint32_t>(number);
    return std::nullopt;
}

// What a frequency of the file may be: what the tool reads as a frequency anywhere. A tuning
// range beyond it would stretch every plan made with the entry past any unit's reach.
std::optional<std::string> outsideFrequencies(std::uint32_t khz)
{
    // Both limits are themselves allowed. The result is the problem's text, and no value means
    // that the frequency is fine.
    if (khz >= kLowestTypedKhz && khz <= kHighestTypedKhz)
        return std::nullopt;
    return std::to_string(khz) + " is outside " + std::to_string(kLowestTypedKhz) + "–" +
           std::to_string(kHighestTypedKhz) + " kHz";
}

// Being noreturn, it lets the callers use an iterator or an optional right after the check without
// an else branch.
[[noreturn]] void notARigFile(const std::string &source, const std::string &why)
{
    throw RigFileError(source + " is not a rig file: " + why + ".");
}

// A type of its own, though the wording is that of notARigFile: rigFileToKeep has to tell ranges
// that cannot be read from a file that is no rig at all.
[[noreturn]] void unreadableExcluded(const std::string &source, const std::string &why)
{
    throw RigExcludedRangeError(source + " is not a rig file: " + why + ".");
}

// Checks the members that say what the file is; gives the "units" list.
const PresetValues &checkedUnits(const PresetValues &document, const std::string &source)
{
    // The order matters, as each step relies on the one before: members can be looked up only in
    // an object, and the version means something only once the format is known. The reference
    // returned points into the document, which must outlive it.
    if (!document.is_object())
        notARigFile(source, "it is not a JSON object");
    const auto format = document.find(kFormatKey);
    if (format == document.end())
        notARigFile(source, document.contains("presets")
                                ? "it has no \"format\" member (it looks like a presets file)"
                                : "it has no \"format\" member");
    if (!format->is_string() || format->get<std::string>() != kRigFormat)
        notARigFile(source, "its \"format\" is " + format->dump() + ", not \"" + kRigFormat + "\"");
    const auto version = document.find(kVersionKey);
    // A missing version and one that is not a whole number, such as "1" or 1.0, both end up as no
    // number, and 0 is refused along with them.
    const std::optional<std::uint32_t> number =
        version == document.end() ? std::nullopt : wholeNumber(*version);
    if (!number || *number < 1)
        notARigFile(source, "it has no \"version\" number from 1");
    // A newer file gets its own message, since it is a rig file and only its version is the
    // problem. Older versions from 1 on are accepted.
    if (*number > static_cast<std::uint32_t>(kRigVersion))
        throw RigFileError(source + " is a rig file of version " + std::to_string(*number) +
                           ", which this version of the tool cannot read (it reads version " +
                           std::to_string(kRigVersion) + ").");
    const auto units = document.find(kUnitsKey);
    if (units == document.end() || !units->is_array())
        notARigFile(source, "it has no \"units\" list");
    return *units;
}

std::vector<FrequencyRange> excludedRanges(const PresetValues &document, const std::string &source)
{
    // A file without the member has no excluded ranges, which is not an error; encodeRigFile
    // leaves the member out in that case.
    const auto excluded = document.find(kExcludedKey);
    if (excluded == document.end())
        return {};
    if (!excluded->is_array())
        unreadableExcluded(source, "its \"excluded\" member is not a list");
    std::vector<FrequencyRange> ranges;
    for (std::size_t i = 0; i < excluded->size(); ++i) {
        const PresetValues &range = (*excluded)[i];
        std::optional<std::uint32_t> low;
        std::optional<std::uint32_t> high;
        // The members are checked before they are read, because indexing a constant JSON object by
        // a key it lacks is undefined. What is missing or not an object leaves both limits empty
        // for the check below.
        if (range.is_object() && range.contains(kFrequencyMinKey) &&
            range.contains(kFrequencyMaxKey)) {
            low = wholeNumber(range[kFrequencyMinKey]);
            high = wholeNumber(range[kFrequencyMaxKey]);
        }
        const std::string which = "excluded range " + std::to_string(i + 1);
        // Equal limits are allowed and exclude a single frequency. Ranges are counted from 1 in
        // the messages, so index 0 is "excluded range 1".
        if (!low || !high || *low > *high)
            unreadableExcluded(source, which + " needs whole kHz \"" + kFrequencyMinKey +
                                           "\" not above \"" + kFrequencyMaxKey + "\"");
        for (const auto &[key, khz] :
             {std::pair(kFrequencyMinKey, *low), {kFrequencyMaxKey, *high}})
            if (const std::optional<std::string> outside = outsideFrequencies(khz))
                unreadableExcluded(source, which + ": " + key + " " + *outside);
        ranges.push_back({*low, *high});
    }
    // The writer passes its ranges through mergedRanges as well, so reading and saving treat them
    // alike.
    return mergedRanges(std::move(ranges));
}

[[noreturn]] void unreadableSpare(const std::string &source, const std::string &why)
{
    // Its own type as well, which lets rigFileToKeep pass it on rather than take the file for
    // something other than a rig.
    throw RigSpareError(source + " cannot be used: " + why + ".");
}

std::vector<std::uint32_t> spareFrequencies(const PresetValues &document, const std::string &source)
{
    const auto spares = document.find(kSparesKey);
    if (spares == document.end())
        return {};
    // One bad spare refuses the whole list, and with it the file, rather than being skipped.
    // Spares that pass keep the file's order and any duplicates.
    if (!spares->is_array())
        unreadableSpare(source, "its \"spares\" member is not a list");
    std::vector<std::uint32_t> kHz;
    for (std::size_t i = 0; i < spares->size(); ++i) {
        const PresetValues &spare = (*spares)[i];
        const std::string which = "spare " + std::to_string(i + 1);
        const std::optional<std::uint32_t> frequency =
            spare.is_object() && spare.contains(kFrequencyKey) ? wholeNumber(spare[kFrequencyKey])
                                                               : std::nullopt;
        if (!frequency)
            unreadableSpare(source, which + " needs a whole number of kHz as its \"" +
                                        kFrequencyKey + "\"");
        if (const std::optional<std::string> outside = outsideFrequencies(*frequency))
            unreadableSpare(source, which + ": " + *outside);
        // The remainder must be 0: 518005 is on the grid, while 518003 leaves 3 and is refused.
        if (*frequency % kTuningStepKhz != 0)
            unreadableSpare(source, which + ": " + std::to_string(*frequency) +
                                        " kHz is not on the " + std::to_string(kTuningStepKhz) +
                                        " kHz grid");
        kHz.push_back(*frequency);
    }
    return kHz;
}

// "tv": {"region": "eu", "channels": [21, 22, 23]}.
TvExclusion tvExclusion(const PresetValues &document, const std::string &source)
{
    const auto tv = document.find(kTvKey);
    if (tv == document.end())
        return {};
    if (!tv->is_object())
        unreadableExcluded(source, "its \"tv\" member is not an object");
    const auto region = tv->find(kRegionKey);
    // A region that is missing, not a text or not known gives the same empty result, so one
    // message covers all three.
    const std::optional<TvRegion> named = region != tv->end() && region->is_string()
                                              ? tvRegionNamed(region->get<std::string>())
                                              : std::nullopt;
    if (!named)
        unreadableExcluded(source, "its \"tv\" member needs a \"region\" of \"us\", \"eu\" or "
                                   "\"jp\"");
    const auto channels = tv->find(kChannelsKey);
    if (channels == tv->end() || !channels->is_array())
        unreadableExcluded(source, "its \"tv\" member needs a \"channels\" list");
    TvExclusion read{*named, {}};
    for (const PresetValues &channel : *channels) {
        const std::optional<std::uint32_t> number = wholeNumber(channel);
        // The number is checked first, as tvChannel needs it. A channel counts only in the table
        // of the named region, so a number may be right for one region and refused for another.
        if (!number || !tvChannel(*named, *number)) {
            const TvTable table = tvTable(*named);
            unreadableExcluded(source, "its \"tv\" channels list " + channel.dump() +
                                           ", which is no channel of the " + tvRegionName(*named) +
                                           " table (" + std::to_string(table.firstNumber) + "–" +
                                           std::to_string(table.lastNumber) + ")");
        }
        read.numbers.push_back(*number);
    }
    // std::unique drops only equal neighbours, so the sort has to come first: 23, 21, 23 becomes
    // 21, 23, 23 and then 21, 23.
    std::sort(read.numbers.begin(), read.numbers.end());
    read.numbers.erase(std::unique(read.numbers.begin(), read.numbers.end()), read.numbers.end());
    return read;
}

// A member that must be a whole number when present; a problem is added when it is not.
std::optional<std::uint32_t> optionalNumber(const PresetValues &element, const char *key,
                                            std::vector<std::string> &problems)
{
    // A missing member and an unusable one both return no value; only the added problem tells them
    // apart, so callers must look at the list before they trust the entry.
    const auto found = element.find(key);
    if (found == element.end())
        return std::nullopt;
    const std::optional<std::uint32_t> number = wholeNumber(*found);
    if (!number)
        problems.push_back(std::string(key) + ": not a whole number from 0 to 4294967295");
    return number;
}

// The entry of one element, with every problem that keeps it from being used.
RigEntry entryOf(const PresetValues &element, std::size_t position, bool rfModeShown,
                 std::vector<std::string> &problems, bool &serialRead)
{
    // Problems are collected rather than thrown, so the user sees all of a unit's faults at once.
    // serialRead tells a serial number found in the file from the one a new entry starts with.
    serialRead = false;
    RigEntry entry;
    // Set before anything can fail, since label() needs it to name even an element that is not an
    // object.
    entry.position = position;
    if (!element.is_object()) {
        problems.emplace_back("not a unit object");
        return entry;
    }
    if (const auto name = element.find(kNameKey); name != element.end()) {
        if (name->is_string())
            entry.name = name->get<std::string>();
        else
            problems.push_back(std::string(kNameKey) + ": not a text");
    }
    if (const auto serial = element.find(kSerialKey); serial == element.end())
        problems.push_back(std::string(kSerialKey) + ": missing");
    else if (const auto number = wholeNumber(*serial)) {
        entry.serial = *number;
        serialRead = true;
    } else
        problems.push_back(std::string(kSerialKey) + ": not a whole number from 0 to 4294967295");
    if (const auto uuid = element.find(kUuidKey); uuid == element.end())
        problems.push_back(std::string(kUuidKey) + ": missing");
    else if (!uuid->is_string() || uuid->get<std::string>().empty())
        problems.push_back(std::string(kUuidKey) + ": not a text that names a unit");
    else
        entry.uuid = uuid->get<std::string>();
    if (const auto count = optionalNumber(element, kChannelCountKey, problems))
        entry.channelCount = *count;
    entry.frequencyMin = optionalNumber(element, kFrequencyMinKey, problems);
    entry.frequencyMax = optionalNumber(element, kFrequencyMaxKey, problems);
    // Only limits that were given are checked; a missing one is no problem here, though rigUnitOf
    // needs both later.
    for (const auto &[key, khz] :
         {std::pair(kFrequencyMinKey, entry.frequencyMin), {kFrequencyMaxKey, entry.frequencyMax}})
        if (const std::optional<std::string> outside =
                khz ? outsideFrequencies(*khz) : std::nullopt)
            problems.push_back(std::string(key) + ": " + *outside);
    // Equal limits pass. The comparison needs both values, so a range with one limit is left
    // alone.
    if (entry.frequencyMin && entry.frequencyMax && *entry.frequencyMin > *entry.frequencyMax)
        problems.push_back(std::string(kFrequencyMinKey) + ": above " + kFrequencyMaxKey);

    const auto values = element.find(kValuesKey);
    if (values == element.end()) {
        problems.push_back(std::string(kValuesKey) + ": missing");
    } else if (!values->is_object()) {
        problems.push_back(std::string(kValuesKey) + ": not a JSON object");
    } else {
        // The values are checked against the channel count the entry itself gives, with 0 passed
        // where it gives none or an unusable one.
        for (std::string &reason :
             unusablePresetValues(*values, {rfModeShown, entry.channelCount.value_or(0)}))
            problems.push_back(std::move(reason));
        entry.ktl = *values;
    }
    return entry;
}

} // namespace

// The position comes first because names may be missing or the same: "Unit 3 (Bass)", or just
// "Unit 3" without a name.
std::string RigEntry::label() const
{
    std::string text = "Unit " + std::to_string(position);
    if (!name.empty())
        text += " (" + name + ")";
    return text;
}

RigEntry rigEntryOf(const UnitInfo &unit, bool showRfMode)
{
    RigEntry entry;
    entry.uuid = unit.uuid;
    // A unit whose settings have not been read gives an entry with nothing but its uuid. The
    // position is not set here in either case, as it belongs to a place in a file.
    if (!unit.settings)
        return entry;
    const UnitSettings &settings = *unit.settings;
    entry.serial = settings.serial;
    entry.name = settings.name;
    entry.channelCount = settings.channels.size();
    entry.frequencyMin = settings.frequencyMin;
    entry.frequencyMax = settings.frequencyMax;
    entry.ktl = unitPresetValues(settings, showRfMode);
    return entry;
}

std::string encodeRigFile(const std::vector<RigEntry> &entries, std::string_view savedAt,
                          const std::vector<FrequencyRange> &excluded, const TvExclusion &tv,
                          const std::vector<std::uint32_t> &spares)
{
    PresetValues units = PresetValues::array();
    for (const RigEntry &entry : entries) {
        PresetValues unit = PresetValues::object();
        unit[kSerialKey] = entry.serial;
        unit[kUuidKey] = entry.uuid;
        unit[kNameKey] = entry.name;
        // Optional members are left out when unknown. A null in their place would be refused on
        // reading as not a whole number.
        if (entry.channelCount)
            unit[kChannelCountKey] = *entry.channelCount;
        if (entry.frequencyMin)
            unit[kFrequencyMinKey] = *entry.frequencyMin;
        if (entry.frequencyMax)
            unit[kFrequencyMaxKey] = *entry.frequencyMax;
        // The reader refuses a unit whose "ktl" is missing or not an object, so an entry without
        // values is written with an empty object.
        unit[kValuesKey] = entry.ktl.is_object() ? entry.ktl : PresetValues::object();
        units.push_back(std::move(unit));
    }
    PresetValues document = PresetValues::object();
    document[kFormatKey] = kRigFormat;
    document[kVersionKey] = kRigVersion;
    document[kUnitsKey] = std::move(units);
    document[kSavedAtKey] = std::string(savedAt);
    // This and the next two members are written only when they hold something; the readers take a
    // missing member as an empty one.
    if (!excluded.empty()) {
        PresetValues ranges = PresetValues::array();
        for (const FrequencyRange &range : mergedRanges(excluded))
            ranges.push_back({{kFrequencyMinKey, range.lowKhz}, {kFrequencyMaxKey, range.highKhz}});
        document[kExcludedKey] = std::move(ranges);
    }
    if (!tv.empty())
        document[kTvKey] = {{kRegionKey, tvRegionName(tv.region)}, {kChannelsKey, tv.numbers}};
    if (!spares.empty()) {
        PresetValues list = PresetValues::array();
        // Each spare becomes an object such as {"frequency": 518000}, the form spareFrequencies
        // asks for, and not a bare number.
        for (const std::uint32_t kHz : spares)
            list.push_back({{kFrequencyKey, kHz}});
        document[kSparesKey] = std::move(list);
    }
    // Names come from units and need not be UTF-8; they are written with replacement characters
    // rather than failing the save.
    return document.dump(2, ' ', false, PresetValues::error_handler_t::replace) + "\n";
}

RigFile decodeRigFile(std::string_view text, const std::string &source, bool rfModeShown)
{
    std::string problem;
    // Only text that parses goes further; otherwise the parser's reason ends up in the message
    // together with the source.
    const std::optional<PresetValues> document = parseJsonText(text, problem);
    if (!document)
        throw RigFileError(unreadableFileText(source, problem) + ".");
    const PresetValues &units = checkedUnits(*document, source);

    RigFile rig;
    // These three are read before any unit and throw on a fault, so a file with a bad range, TV
    // channel or spare gives no entries at all.
    rig.excluded = excludedRanges(*document, source);
    rig.tv = tvExclusion(*document, source);
    rig.spares = spareFrequencies(*document, source);
    // The time of saving is for information only: when it is missing or not a text it stays unset,
    // and the file is still read.
    if (const auto savedAt = document->find(kSavedAtKey);
        savedAt != document->end() && savedAt->is_string())
        rig.savedAt = savedAt->get<std::string>();
    std::map<std::uint32_t, std::size_t> serials; // serial → position of its entry
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::vector<std::string> problems;
        bool serialRead = false;
        RigEntry entry = entryOf(units[i], i + 1, rfModeShown, problems, serialRead);
        // Only units without other problems claim their serial number, so a refused unit never
        // blocks a good one. If units 1 and 3 both have serial 77, emplace keeps unit 1's
        // position, and unit 3 is refused with "serial: 77 is unit 1's serial too".
        if (problems.empty()) {
            const auto [taken, added] = serials.emplace(entry.serial, entry.position);
            if (!added)
                problems.push_back(std::string(kSerialKey) + ": " + std::to_string(entry.serial) +
                                   " is unit " + std::to_string(taken->second) + "'s serial too");
        }
        if (problems.empty()) {
            rig.entries.push_back(std::move(entry));
            continue;
        }
        // The lines for display are made first, because the problems are then moved into the
        // record of the unusable unit. That record holds the serial number only if it was really
        // read, so a default is not taken for a unit's number.
        for (const std::string &line : problems)
            rig.refused.push_back(entry.label() + ": " + line);
        rig.unusable.push_back({entry.position,
                                serialRead ? std::optional(entry.serial) : std::nullopt, entry.uuid,
                                std::move(problems)});
    }
    return rig;
}

RigFile readRigFile(const QString &path, bool rfModeShown)
{
    // The bytes stay in this local while they are decoded, as decodeRigFile gets only a view of
    // them. The length is passed along, so the text does not have to end in a zero byte.
    const RegularFileText file = readRegularFile(path);
    if (file.state == RegularFileText::State::Missing)
        throw RigFileError("Could not read " + nativePath(path) + ": No such file or directory.");
    if (file.state == RegularFileText::State::Unreadable)
        throw RigFileError("Could not read " + nativePath(path) + ": " + file.reason.toStdString() +
                           ".");
    return decodeRigFile(
        std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())),
        nativePath(path), rfModeShown);
}

RigFile rigFileToKeep(const QString &path)
{
    const RegularFileText file = readRegularFile(path);
    // No file means nothing to keep. A file that exists but cannot be read throws instead, since
    // an empty answer would let the save drop its ranges unnoticed.
    if (file.state == RegularFileText::State::Missing)
        return {};
    if (file.state == RegularFileText::State::Unreadable)
        throw RigFileError("Could not read " + nativePath(path) +
                           " for the excluded ranges and TV channels a save over it keeps: " +
                           file.reason.toStdString() + ".");
    // The first clause that fits is taken, so the two special errors must stand before
    // RigFileError. They reach the caller and stop it from treating unreadable ranges or spares as
    // none.
    try {
        return decodeRigFile(
            std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())),
            nativePath(path), true);
    } catch (const RigExcludedRangeError &) {
        throw;
    } catch (const RigSpareError &) {
        throw;
    } catch (const RigFileError &) {
        return {}; // no rig file: it holds no ranges of a rig
    }
}

std::vector<std::uint32_t> sparesToKeep(const QString &path)
{
    const RegularFileText file = readRegularFile(path);
    if (file.state == RegularFileText::State::Missing)
        return {};
    if (file.state == RegularFileText::State::Unreadable)
        throw RigFileError("Could not read " + nativePath(path) +
                           " for the spares a save over it keeps: " + file.reason.toStdString() +
                           ".");
    std::string problem;
    const std::optional<PresetValues> document = parseJsonText(
        std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())),
        problem);
    // Text that is not JSON holds no spares, so unlike in decodeRigFile this is no error.
    if (!document)
        return {};
    try {
        // Called only for its checks; the list of units it returns is not needed. The spares are
        // read outside the try block, so a bad spare still throws to the caller.
        checkedUnits(*document, nativePath(path));
    } catch (const RigFileError &) {
        return {}; // no rig file: it holds no spares of a rig
    }
    // Read apart from the rest, so that a save that replaces the excluded ranges keeps the
    // spares whatever those ranges held.
    return spareFrequencies(*document, nativePath(path));
}

void writeRigFile(const QString &path, const std::vector<RigEntry> &entries,
                  const std::vector<FrequencyRange> &excluded, const TvExclusion &tv,
                  const std::vector<std::uint32_t> &spares)
{
    // An empty path is reported as a PresetStoreError, not a RigFileError, so callers that handle
    // only the latter will miss it.
    if (path.isEmpty())
        throw PresetStoreError("No file to save the rig to");
    // The whole text is made before saveUserFile is entered, so if encoding throws, an existing
    // file has not been touched. The time of saving is taken here and not from the caller.
    SafeFileWriter::saveUserFile(path,
                                 encodeRigFile(entries, lastUpdatedNow(), excluded, tv, spares));
}

} // namespace ktl
