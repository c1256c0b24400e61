/*
 * Writes presets to a file and merges the presets of another file into an existing list. An import
 * has two stages: reading sorts the elements of the file into usable presets and refused ones with
 * a reason, without touching an existing preset; merging then replaces or adds, and reports what
 * became of them. A text that is no presets document ends in an exception, while a single bad
 * element only lands among the refused. Presets are matched by exact name, byte for byte.
 */
#include "preset_exchange.h"

#include "preset_document.h"
#include "preset_exchange_error.h"
#include "preset_mapping.h"
#include "preset_store.h"
#include "preset_store_error.h"
#include "regular_file.h"
#include "safe_file_writer.h"
#include "user_characters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace ktl {

namespace {

constexpr const char *kNameKey = "name";
constexpr const char *kValuesKey = "ktl";

QString fromUtf8(std::string_view text)
{
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string nativePath(const QString &path) { return QDir::toNativeSeparators(path).toStdString(); }

std::string joined(const std::vector<std::string> &texts)
{
    std::string result;
    for (const std::string &text : texts)
        result += (result.empty() ? "" : ", ") + text;
    return result;
}

bool holdsName(const std::vector<Preset> &presets, const std::string &name)
{
    return std::any_of(presets.begin(), presets.end(),
                       [&](const Preset &preset) { return preset.name == name; });
}

// "NAME (2)", "NAME (3)", …: the first that the list does not hold, with the name shortened as
// far as needed to stay within the length limit.
std::string freeNumberedName(const std::vector<Preset> &presets, const std::string &name)
{
    const QString base = fromUtf8(name);
    // Ends because the list is finite and each number gives a different name.
    for (int number = 2;; ++number) {
        const QString suffix = QStringLiteral(" (%1)").arg(number);
        // The suffix is plain ASCII, so its size is its character count: " (2)" takes four
        // characters from the limit, " (10)" five. Trimming after the cut avoids a doubled blank
        // before the bracket when the cut falls just behind a space.
        const QString shortened =
            firstCharacters(base, kMaxPresetNameLength - static_cast<int>(suffix.size())).trimmed();
        std::string candidate = (shortened + suffix).toStdString();
        if (!holdsName(presets, candidate))
            return candidate;
    }
}

// Why an element of the "presets" list cannot be imported, or nothing when it can.
std::optional<std::string> refusalOf(const PresetValues &element)
{
    if (!element.is_object())
        return "it is not an object";
    const auto name = element.find(kNameKey);
    if (name == element.end())
        return "it has no name";
    if (!name->is_string())
        return "its name is not text";
    const auto values = element.find(kValuesKey);
    if (values == element.end())
        return "it has no \"ktl\" values";
    if (!values->is_object())
        return "its \"ktl\" values are not an object";
    // get_ref throws on any other type, so the string check above has to come first.
    if (auto problem = presetNameProblem(name->get_ref<const std::string &>()))
        return problem;
    // The same check as a recall, on settings that show every setting there is.
    WorkingSettings scratch{};
    scratch.includeRfMode = true;
    // The scratch settings are thrown away; only the list of values that could not be applied
    // counts.
    const std::vector<std::string> unusable = applyPresetValues(scratch, *values);
    if (!unusable.empty())
        return "these values are not usable: " + joined(unusable);
    return std::nullopt;
}

// What a report calls a refused element: its own name if it has a non-empty one, otherwise its
// place in the list, so a nameless third element becomes "preset 3".
std::string refusedName(const PresetValues &element, std::size_t position)
{
    if (element.is_object()) {
        const auto name = element.find(kNameKey);
        if (name != element.end() && name->is_string() &&
            !name->get_ref<const std::string &>().empty())
            return name->get<std::string>();
    }
    return "preset " + std::to_string(position);
}

} // namespace

std::optional<std::string> presetNameProblem(std::string_view name)
{
    // Stateless makes a sequence cut off at the end of the name an error, instead of being kept
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text =
        decoder.decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    if (decoder.hasError())
        return "the name is not valid UTF-8 text";
    // Emptiness is tested on the trimmed text, so a name of blanks only is reported as empty and
    // not as having blanks at its ends.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return "the name is empty";
    if (PresetStore::isReservedName(name))
        return "the name " + trimmed.toStdString() + " is reserved";
    if (trimmed != text)
        return "the name has blanks at its start or end";
    if (characterCount(text) > kMaxPresetNameLength)
        return "the name has more than " + std::to_string(kMaxPresetNameLength) + " characters";
    return std::nullopt;
}

std::vector<Preset> presetsNamed(const std::vector<Preset> &all,
                                 const std::vector<std::string> &names)
{
    if (names.empty())
        return all;
    // All names are checked before anything is chosen, so one unknown name refuses the whole
    // request.
    for (const std::string &name : names) {
        if (!holdsName(all, name))
            throw PresetExchangeError("No preset named \"" + name + "\".");
    }
    std::vector<Preset> chosen;
    // Walks the presets and not the names: the result keeps list order, a name given twice has no
    // further effect, and presets sharing a name are all taken.
    std::copy_if(all.begin(), all.end(), std::back_inserter(chosen), [&](const Preset &preset) {
        return std::find(names.begin(), names.end(), preset.name) != names.end();
    });
    return chosen;
}

void exportPresets(const QString &path, const std::vector<Preset> &presets)
{
    if (path.isEmpty())
        throw PresetStoreError("No file to export the presets to");
    SafeFileWriter::saveUserFile(path, encodePresetsDocument(presets, lastUpdatedNow()));
}

PresetFileContent readPresetsForImport(const QString &path)
{
    const RegularFileText file = readRegularFile(path);
    if (file.state == RegularFileText::State::Missing)
        throw PresetExchangeError("Could not read " + nativePath(path) +
                                  ": No such file or directory");
    if (file.state == RegularFileText::State::Unreadable)
        throw PresetExchangeError("Could not read " + nativePath(path) + ": " +
                                  file.reason.toStdString());
    // The view points into file.bytes, which outlives the call; the returned content holds copies.
    return presetsForImport(std::string_view(file.bytes.constData(), file.bytes.size()),
                            nativePath(path));
}

PresetFileContent presetsForImport(std::string_view text, std::string_view source)
{
    const PresetsList list = presetsListOf(text);
    // The text "[]" is JSON but no object, so it is reported as not a presets file; a lone "{" is
    // not JSON and is reported as unreadable.
    if (!list.elements) {
        // The parser's reason quotes what it read, which need not be UTF-8.
        const std::string why = fromUtf8(list.problem).toStdString();
        throw PresetExchangeError(list.json ? std::string(source) + " is not a presets file: " + why
                                            : unreadableFileText(source, why));
    }
    PresetFileContent content;
    std::size_t position = 0;
    for (const PresetValues &element : *list.elements) {
        // Refused elements count too, so the number matches the place in the file, starting at 1.
        ++position;
        if (std::optional<std::string> reason = refusalOf(element))
            content.refused.push_back({refusedName(element, position), std::move(*reason)});
        else
            content.usable.push_back(
                {element.at(kNameKey).get<std::string>(), element.at(kValuesKey)});
    }
    return content;
}

PresetImportReport importPresets(std::vector<Preset> &into, const PresetFileContent &content,
                                 bool replace)
{
    PresetImportReport report;
    report.refused = content.refused;
    // Entries from this index on were added by this import. It is an index because push_back may
    // invalidate iterators.
    const auto firstImported = static_cast<std::ptrdiff_t>(into.size());
    std::vector<bool> replacedAlready(into.size(), false);
    for (const Preset &preset : content.usable) {
        if (replace) {
            const auto end = into.begin() + firstImported;
            const auto same = std::find_if(into.begin(), end, [&](const Preset &existing) {
                return existing.name == preset.name;
            });
            const auto index = static_cast<std::size_t>(same - into.begin());
            // Each existing preset is replaced once at most. With "A" in the list and two presets
            // "A" in the file, the first replaces it and the second is added as "A (2)". The end
            // test must come first: without a match, index is one past replacedAlready.
            if (same != end && !replacedAlready[index]) {
                *same = preset;
                replacedAlready[index] = true;
                report.replaced.push_back(preset.name);
                continue;
            }
        }
        // The list searched includes what this import has added, so equal names within the file
        // get different numbers.
        std::string name =
            holdsName(into, preset.name) ? freeNumberedName(into, preset.name) : preset.name;
        if (name != preset.name)
            report.renamed.push_back({preset.name, name});
        // Copied into the report before the next statement moves the name away.
        report.added.push_back(name);
        into.push_back({std::move(name), preset.values});
    }
    return report;
}

PresetImportReport importPresets(PresetsDocument &into, const PresetFileContent &content,
                                 bool replace)
{
    // The import works on the list; the document then takes over what changed, so the rest of
    // the file stays as it is and a replaced preset keeps its other members.
    const std::vector<Preset> &before = into.presets();
    // A copy, because before refers to the document's own list, which must change only through
    // append and replace.
    std::vector<Preset> after = before;
    PresetImportReport report = importPresets(after, content, replace);
    const std::size_t kept = before.size();
    // The import neither removes nor reorders, so entries below kept still match by index. Each
    // replace changes only the entry just compared, leaving later comparisons valid.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i >= kept)
            into.append(std::move(after[i]));
        else if (!(after[i] == before[i]))
            into.replace(i, std::move(after[i]));
    }
    return report;
}

} // namespace ktl
