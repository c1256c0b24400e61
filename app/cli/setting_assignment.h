// One "--set KEY=VALUE" of the command line: KEY is a key of the presets file ("delayMs",
// "channels.3.frequency") or "name"; VALUE is typed as the window shows it (an option value or
// its label, on/off, a whole number, MHz or kHz for a frequency).
#pragma once

#include "setting_options.h"
#include "working_settings.h"

#include <optional>
#include <string>

namespace ktl {

struct SettingAssignment {
    std::string key;
    std::string value;
};

// Throws UsageError when the text has no "=" or an empty key.
SettingAssignment parseAssignment(const std::string &text);

// Sets the value in the working settings; the name is not set here (it is a rename, which only
// the caller knows how to make). Throws UsageError naming the assignment when the key is unknown
// or the value cannot be read. A number outside the setting's range is set as it is: the checks
// of the write report it like the window does.
void applyAssignment(WorkingSettings &working, const SettingOptions &options,
                     const SettingAssignment &assignment);

// The key of a rename.
inline constexpr char kNameKey[] = "name";

} // namespace ktl
