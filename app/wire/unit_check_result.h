// One unit that cannot take the settings of a write to all units, with its reasons.
#pragma once

#include "hash_combine.h"

#include <string>
#include <vector>

namespace ktl {

struct UnitCheckResult {
    std::string uuid;
    std::string name; // may be empty; the unit is then named by its uuid
    std::vector<std::string> problems;

    bool operator==(const UnitCheckResult &) const = default;
};

} // namespace ktl

template <> struct std::hash<ktl::UnitCheckResult> {
    std::size_t operator()(const ktl::UnitCheckResult &r) const
    {
        return ktl::hashFields(r.uuid, r.name, r.problems);
    }
};
