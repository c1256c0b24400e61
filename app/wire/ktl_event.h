// The events the device library sends on its event stream, as a closed union whose alternative
// index is the tag on the wire.
#pragma once

#include "hash_combine.h"
#include "unit_settings.h"

#include <string>
#include <variant>
#include <vector>

namespace ktl {

// Equality is memberwise here and in the events below. The std::hash specialisations at the end of
// the file must use no member that equality ignores, or equal events could hash differently.
struct ConnectedEvent {
    std::string uuid;
    std::string port;
    bool operator==(const ConnectedEvent &) const = default;
};

struct DisconnectedEvent {
    std::string uuid;
    std::string reason;
    bool operator==(const DisconnectedEvent &) const = default;
};

struct SettingsEvent {
    std::string uuid;
    UnitSettings settings;
    bool operator==(const SettingsEvent &) const = default;
};

struct VersionEvent {
    std::string uuid;
    std::string text;
    bool operator==(const VersionEvent &) const = default;
};

struct WriteFinishedEvent {
    std::string uuid;
    // False until set, so a default-made event reads as a failed write.
    bool ok = false;
    std::string message;
    bool operator==(const WriteFinishedEvent &) const = default;
};

// Carries no uuid, unlike the other alternatives, so code that handles events generically cannot
// count on one.
struct OpenProblemsEvent {
    std::vector<std::string> problems;
    bool operator==(const OpenProblemsEvent &) const = default;
};

using KtlEvent = std::variant<ConnectedEvent, DisconnectedEvent, SettingsEvent, VersionEvent,
                              WriteFinishedEvent, OpenProblemsEvent>;

// Taken from the variant's own list: six alternatives give the tags 0 to 5. Inserting or
// reordering alternatives shifts the tags after that point, so both ends of the wire must change
// together.
inline constexpr int kKtlEventTagCount = static_cast<int>(std::variant_size_v<KtlEvent>);

// Diagnostic text, e.g. "KtlEvent.connected(uuid: U1, port: COM3)".
std::string toString(const KtlEvent &event);

} // namespace ktl

// The standard library enables std::hash for a variant only when each alternative can be hashed,
// so these specialisations together make KtlEvent itself usable as a hash key.
template <> struct std::hash<ktl::ConnectedEvent> {
    std::size_t operator()(const ktl::ConnectedEvent &e) const
    {
        return ktl::hashFields(e.uuid, e.port);
    }
};
template <> struct std::hash<ktl::DisconnectedEvent> {
    std::size_t operator()(const ktl::DisconnectedEvent &e) const
    {
        return ktl::hashFields(e.uuid, e.reason);
    }
};
template <> struct std::hash<ktl::SettingsEvent> {
    std::size_t operator()(const ktl::SettingsEvent &e) const
    {
        return ktl::hashFields(e.uuid, e.settings);
    }
};
template <> struct std::hash<ktl::VersionEvent> {
    std::size_t operator()(const ktl::VersionEvent &e) const
    {
        return ktl::hashFields(e.uuid, e.text);
    }
};
template <> struct std::hash<ktl::WriteFinishedEvent> {
    std::size_t operator()(const ktl::WriteFinishedEvent &e) const
    {
        // ok is hashed too, so a success and a failure with the same uuid and message normally
        // differ.
        return ktl::hashFields(e.uuid, e.ok, e.message);
    }
};
template <> struct std::hash<ktl::OpenProblemsEvent> {
    std::size_t operator()(const ktl::OpenProblemsEvent &e) const
    {
        return ktl::hashFields(e.problems);
    }
};
