// One connected unit as the device library lists it.
#pragma once

#include "hash_combine.h"
#include "unit_settings.h"

#include <optional>
#include <string>

namespace ktl {

struct UnitInfo {
    std::string uuid;
    std::string port;
    std::optional<std::string> version;   // absent until the library knows it
    std::optional<UnitSettings> settings; // absent until the unit has been read
    std::string details;                  // carried on the wire, unused by the application

    bool operator==(const UnitInfo &) const = default;
};

} // namespace ktl

template <> struct std::hash<ktl::UnitInfo> {
    std::size_t operator()(const ktl::UnitInfo &u) const
    {
        return ktl::hashFields(u.uuid, u.port, u.version, u.settings, u.details);
    }
};
