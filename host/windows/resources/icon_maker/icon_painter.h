// Draws the program's icon: a dark rounded tile with "MORVEL" in white capitals above "KTL" in
// large light-blue capitals, at any size, with smooth (anti-aliased) edges.
#pragma once

#include <cstdint>
#include <vector>

namespace ktl::icon {

inline constexpr std::uint32_t kTileColour = 0x1C2128;
inline constexpr std::uint32_t kMakerColour = 0xFFFFFF;
inline constexpr std::uint32_t kProductColour = 0x6CC7FF;

// A square picture, row by row from the top, each pixel 0xAARRGGBB with straight alpha.
struct IconImage {
    int size = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * size + x]; }
};

IconImage paintIcon(int size);

} // namespace ktl::icon
