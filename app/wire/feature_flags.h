// Features the device library switches on for this application.
#pragma once

#include "hash_combine.h"

namespace ktl {

struct FeatureFlags {
    bool showRfMode = false;

    bool operator==(const FeatureFlags &) const = default;
};

} // namespace ktl

template <> struct std::hash<ktl::FeatureFlags> {
    std::size_t operator()(const ktl::FeatureFlags &f) const
    {
        return ktl::hashFields(f.showRfMode);
    }
};
