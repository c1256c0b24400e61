/*
 * Gathers the complaints about unusable values into one UsageError; returning normally is the
 * caller's sign that it may go on.
 */
#include "value_refusal.h"

#include "cli_request.h"
#include "cli_support.h"
#include "strict_preset_values.h"

namespace ktl {

void refuseUnusableValues(const std::vector<std::string> &problems, const char *notDone)
{
    if (problems.empty())
        return;
    std::string text = std::string(notDone) + " These values cannot be used:";
    for (const std::string &problem : problems)
        text += "\n  " + printableText(problem);
    throw UsageError(text);
}

void refuseUnusablePresets(const std::vector<Preset> &presets)
{
    std::vector<std::string> problems;
    // All presets are gone through before refusing, so a single error lists every bad value.
    for (const Preset &preset : presets)
        for (const std::string &problem : unusablePresetValues(preset.values))
            problems.push_back("\"" + preset.name + "\": " + problem);
    refuseUnusableValues(problems, "Nothing was imported.");
}

} // namespace ktl
