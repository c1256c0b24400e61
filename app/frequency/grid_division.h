// Division that rounds down or up whatever the signs, for mapping frequency ranges onto a grid
// whose products and offsets may lie below zero.
#pragma once

#include <cstdint>

namespace ktl {

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

} // namespace ktl
