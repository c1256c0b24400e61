// What the end of a write batch announces: every line of the batch and whether all units took it.
#pragma once

#include <string>
#include <vector>

namespace ktl {

struct WriteBatchResult {
    std::vector<std::string> lines;
    bool allOk = true;

    bool operator==(const WriteBatchResult &) const = default;
};

} // namespace ktl
