/*
 * Maps the stored light-theme value to a dark, light or absent request.
 */
#include "title_bar_theme.h"

namespace ktl {

std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

} // namespace ktl
