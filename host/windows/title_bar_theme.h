// The title bar follows the user's choice between light and dark applications.
#pragma once

#include <cstdint>
#include <optional>

namespace ktl {

// Where the user's choice is kept, under the current user's registry hive.
inline constexpr const wchar_t *kThemeSettingsKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr const wchar_t *kLightThemeValueName = L"AppsUseLightTheme";
// The Desktop Window Manager's immersive dark mode attribute.
inline constexpr std::uint32_t kDarkModeAttribute = 20;

// Whether to ask for a dark title bar, given "AppsUseLightTheme" when it could be read: dark
// for 0, light for any other value, and no request at all without a value, which leaves the
// title bar as the system draws it.
std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme);

} // namespace ktl
